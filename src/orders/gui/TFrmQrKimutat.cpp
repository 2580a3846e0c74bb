/*
 * Builds the stock list report from the given lines and sends it to preview or printer with
 * default layout options, returning that call's result.
 */
#include "orders/gui/TFrmQrKimutat.h"

#include "orders/StockReports.h"
#include "platform/Prompter.h"
#include "ui/ReportPreview.h"

namespace hv {

bool TFrmQrKimutat::show(QWidget* parent, const QList<StockLine>& lines, Availability a, bool preview,
                         Prompter& prompter) {
    return previewOrPrintReport(parent, prompter, buildStockListReport(StockBooking::reportTitle(a)),
                                stockListData(lines), {}, preview);
}

} // namespace hv
