#pragma once

#include "platform/report/ReportLayout.h"

#include <optional>

namespace hv {

class TDM;

// TQrpmodul ("Modul riport"): the module rows, one group per module code.
ReportDefinition buildModuleReport();
// Rows of one module, or of every module in code order.
TableDataSource moduleReportData(TDM& dm, const std::optional<QString>& modulkod);
// Every module the sets of a type use (a set code's type is its last two digits).
TableDataSource moduleReportDataForType(TDM& dm, int typeCode);

// TQrgarnitura: the rows of a set, one group per set code.
ReportDefinition buildSetReport();
// Rows of one set code; the group header shows the dialog's material and hinge texts.
TableDataSource setReportData(TDM& dm, int setCode, const QString& materialText, const QString& hingeText);
// Every set, the sets of one type or one set code, in set-code order; the
// material and hinge texts follow from each code.
TableDataSource setReportDataAll(TDM& dm, std::optional<int> typeCode, std::optional<int> setCode = std::nullopt);

// Masks of the two reports ("## ###").
ReportLayoutOptions masterReportOptions();

} // namespace hv
