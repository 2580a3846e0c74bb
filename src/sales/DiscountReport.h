#pragma once

#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayout.h"

namespace hv {

class Store;

// The discount report "Engedmény": the groups with a positive code and a
// discount that is not 0, one line each (alias, name, discount in percent).
ReportDefinition buildDiscountReport();
TableDataSource discountReportData(Store& store);
// Masks of the report ("##00" for numeric aliases, "### ##0.00" for discounts).
ReportLayoutOptions discountReportOptions(QChar decimal = QChar('.'));

} // namespace hv
