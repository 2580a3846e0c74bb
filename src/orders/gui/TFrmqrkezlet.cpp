#include "orders/gui/TFrmqrkezlet.h"

#include "orders/StockReports.h"
#include "platform/Prompter.h"
#include "ui/ReportPreview.h"

namespace hv {

bool TFrmqrkezlet::show(QWidget* parent, const QList<WarehouseLine>& lines, bool preview, Prompter& prompter) {
    const ReportDefinition def = buildWarehouseReport();
    const TableDataSource data = warehouseData(lines);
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
