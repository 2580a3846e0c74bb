#pragma once

#include "masterdata/ProfileSheets.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayout.h"

namespace hv {

// TQrprofil: one profile's data sheet, a line per position.
ReportDefinition buildProfileReport(const QString& profileName);
TableDataSource profileReportData(const QList<SheetRow>& rows);

} // namespace hv
