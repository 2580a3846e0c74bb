/*
 * Builds the profile report from the name and rows, hands it to the shared preview-or-print
 * routine and returns that routine's result.
 */
#include "masterdata/gui/TQrprofil.h"

#include "masterdata/ProfileReport.h"
#include "platform/Prompter.h"
#include "ui/ReportPreview.h"

namespace hv {

bool TQrprofil::print(QWidget* parent, const QString& profileName, const QList<SheetRow>& rows, Prompter& prompter) {
    return previewOrPrintReport(parent, prompter, buildProfileReport(profileName), profileReportData(rows), {}, false);
}

} // namespace hv
