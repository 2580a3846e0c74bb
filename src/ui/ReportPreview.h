#pragma once

#include "platform/report/ReportLayout.h"

class QPrinter;
class QWidget;

namespace hv {

// The printer set-up of each report, kept from its first use until the
// program ends ("Drucker..." changes it; print and preview use it).
class ReportPrinters {
public:
    // The report's printer, keyed by the definition's name; a new one starts
    // on the default printer with the report's orientation.
    static QPrinter& printerFor(const ReportDefinition& definition);
    static bool has(const QString& reportName);
    static void forget(const QString& reportName);
};

// "Drucker...": choose printer and orientation for the report. Nothing is
// printed. False when the user cancelled.
bool setupReportPrinter(QWidget* parent, const ReportDefinition& definition);

// Layout for that printer: its orientation and real font metrics.
ReportPages layoutForPrinter(const ReportDefinition& definition, const ReportDataSource& data,
                             const ReportLayoutOptions& options, const QPrinter& printer);

// Prints on the report's printer; with askPrinter the print dialog comes
// first. False with an empty error when the user cancelled.
bool printReport(QWidget* parent, const ReportDefinition& definition, const ReportDataSource& data,
                 const ReportLayoutOptions& options, bool askPrinter, QString* error);

// Modal print preview; printing from it uses (and keeps) the report's printer.
void previewReport(QWidget* parent, const ReportDefinition& definition, const ReportDataSource& data,
                   const ReportLayoutOptions& options);

} // namespace hv
