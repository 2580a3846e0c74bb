/*
 * Pairs the warehouse report layout with the given lines and passes both on to be previewed or
 * printed.
 */
#include "orders/gui/TFrmqrkezlet.h"

#include "orders/StockReports.h"
#include "platform/Prompter.h"
#include "ui/ReportPreview.h"

namespace hv {

bool TFrmqrkezlet::show(QWidget* parent, const QList<WarehouseLine>& lines, bool preview, Prompter& prompter) {
    return previewOrPrintReport(parent, prompter, buildWarehouseReport(), warehouseData(lines), {}, preview);
}

} // namespace hv
