#include "masterdata/gui/TQrprofil.h"

#include "masterdata/ProfileReport.h"
#include "platform/Prompter.h"
#include "ui/ReportPreview.h"

namespace hv {

bool TQrprofil::print(QWidget* parent, const QString& profileName, const QList<SheetRow>& rows, Prompter& prompter) {
    QString error;
    if (printReport(parent, buildProfileReport(profileName), profileReportData(rows), {}, false, &error) ||
        error.isEmpty())
        return true;
    prompter.message(error, Prompter::Kind::Error);
    return false;
}

} // namespace hv
