#pragma once

// Printing and preview of the master-data reports from their dialogs.

#include "platform/report/ReportLayout.h"

class QWidget;

namespace hv {

class Prompter;

// Preview, or print on the report's printer at once; a failure is shown.
void printMasterReport(QWidget* parent, Prompter& prompter, const ReportDefinition& definition,
                       const ReportDataSource& data, bool preview);

} // namespace hv
