#include "orders/gui/TFrmQrKimutat.h"

#include "orders/StockReports.h"
#include "platform/Prompter.h"
#include "ui/ReportPreview.h"

namespace hv {

bool TFrmQrKimutat::show(QWidget* parent, const QList<StockLine>& lines, Availability a, bool preview,
                         Prompter& prompter) {
    const ReportDefinition def = buildStockListReport(StockBooking::reportTitle(a));
    const TableDataSource data = stockListData(lines);
    if (preview) {
        previewReport(parent, def, data, {});
        return true;
    }
    QString error;
    if (printReport(parent, def, data, {}, false, &error) || error.isEmpty())
        return true;
    prompter.message(error, Prompter::Kind::Error);
    return false;
}

} // namespace hv
