/*
 * Passes a master-data report on to the shared preview-or-print routine and adds the common
 * options from masterReportOptions(), so callers need not supply them.
 */
#include "masterdata/gui/MasterPrinting.h"

#include "masterdata/MasterReports.h"
#include "platform/Prompter.h"
#include "ui/ReportPreview.h"

namespace hv {

void printMasterReport(QWidget* parent, Prompter& prompter, const ReportDefinition& definition,
                       const ReportDataSource& data, bool preview) {
    previewOrPrintReport(parent, prompter, definition, data, masterReportOptions(), preview);
}

} // namespace hv
