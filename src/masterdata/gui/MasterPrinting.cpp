#include "masterdata/gui/MasterPrinting.h"

#include "masterdata/MasterReports.h"
#include "platform/Prompter.h"
#include "ui/ReportPreview.h"

namespace hv {

void printMasterReport(QWidget* parent, Prompter& prompter, const ReportDefinition& definition,
                       const ReportDataSource& data, bool preview) {
    const ReportLayoutOptions options = masterReportOptions();
    if (preview) {
        previewReport(parent, definition, data, options);
        return;
    }
    QString error;
    if (!printReport(parent, definition, data, options, false, &error) && !error.isEmpty())
        prompter.message(error, Prompter::Kind::Error);
}

} // namespace hv
