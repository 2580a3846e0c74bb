#pragma once

#include "platform/report/ReportLayout.h"

namespace hv {

// TqrNaplo ("Zustande Journal"): the configured windows of the journal
// naplo.db, one line each.
ReportDefinition buildJournalReport();

ReportLayoutOptions journalReportOptions();

} // namespace hv
