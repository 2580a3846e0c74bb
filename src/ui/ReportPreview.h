#pragma once

#include "platform/report/ReportLayout.h"

#include <QPageLayout>
#include <QPrinter>
#include <memory>
#include <optional>

class QPrintPreviewDialog;
class QWidget;

namespace hv {

// What the user chose in a report's print dialog. Only the choice is kept:
// every print and preview gets a fresh QPrinter made from it, so a failed
// print (no printer, unwritable file) cannot leave a broken printer behind.
struct PrinterChoice {
    QString printerName;                                 // empty: the system's default printer
    QString outputFileName;                              // not empty: print into this PDF file
    std::optional<QPageLayout::Orientation> orientation; // unset: the report's own
    int copies = 1;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};

// The printer choice of each report: kept for the run and in the settings
// (key "printers"), so that the next start prints where the user chose.
class ReportPrinters {
public:
    // The remembered choice, or the default one.
    static PrinterChoice choiceFor(const QString& reportName);
    static void remember(const QString& reportName, const PrinterChoice& choice);
    static bool has(const QString& reportName);
    static void forget(const QString& reportName);

    // A new printer for the report, set up from its choice.
    static std::unique_ptr<QPrinter> makePrinter(const ReportDefinition& definition);
    static void applyChoice(QPrinter& printer, const ReportDefinition& definition, const PrinterChoice& choice);
    static PrinterChoice choiceOf(const QPrinter& printer);
};

// "Drucker...": choose printer and orientation for the report. Nothing is
// printed. False when the user cancelled.
bool setupReportPrinter(QWidget* parent, const ReportDefinition& definition);

// Layout for that printer: its orientation and real font metrics.
ReportPages layoutForPrinter(const ReportDefinition& definition, const ReportDataSource& data,
                             const ReportLayoutOptions& options, const QPrinter& printer);

// Prints on a fresh printer of the report's choice; with askPrinter the print
// dialog comes first (and its choice is remembered). False with an empty
// error when the user cancelled.
bool printReport(QWidget* parent, const ReportDefinition& definition, const ReportDataSource& data,
                 const ReportLayoutOptions& options, bool askPrinter, QString* error);

// Modal print preview, opened large and fitted to the page width; printing
// from it uses (and remembers) the report's printer choice.
void previewReport(QWidget* parent, const ReportDefinition& definition, const ReportDataSource& data,
                   const ReportLayoutOptions& options);

// The preview, or the print on the report's printer at once; a failed print is
// shown through the prompter (false), a cancelled one is not.
class Prompter;
bool previewOrPrintReport(QWidget* parent, Prompter& prompter, const ReportDefinition& definition,
                          const ReportDataSource& data, const ReportLayoutOptions& options, bool preview);

// Size and zoom of a preview window: most of the screen it opens on, the
// page fitted to the width. Call before showing it.
void presentPreviewLarge(QPrintPreviewDialog& dialog);

} // namespace hv
