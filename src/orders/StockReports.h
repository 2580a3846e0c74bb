#pragma once

#include "orders/StockBooking.h"
#include "orders/Warehouse.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayout.h"

namespace hv {

// Stock list TFrmQrKimutat ("Qrkeszlet"): the order lines against the stock,
// titled by the availability choice.
ReportDefinition buildStockListReport(const QString& title);
TableDataSource stockListData(const QList<StockLine>& lines);

// Warehouse list TFrmqrkezlet ("Lager Bestand"): the filtered stock.
ReportDefinition buildWarehouseReport();
TableDataSource warehouseData(const QList<WarehouseLine>& lines);

} // namespace hv
