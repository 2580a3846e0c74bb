/*
 * Prepares a printer for a report, lays the report out for that printer's paper, and prints or
 * previews it. A report's choice is looked up by name, first in a map held for the run and then in
 * the stored settings, and is applied to a new QPrinter. When a dialog has changed the printer,
 * its state is read back into a choice and remembered in both places. Layout follows once the
 * printer is settled, because the orientation decides how the pages break; painting then takes
 * those pages and a page range.
 */
#include "ui/ReportPreview.h"

#include "platform/Prompter.h"
#include "platform/SettingsKey.h"
#include "render/ReportPainter.h"
#include "render/ReportTextMeasurer.h"

#include <QAction>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QScreen>
#include <map>

namespace hv {

namespace {

const QString kPrintersKey = QStringLiteral("printers");

// Returned by reference, so that lookups, remember() and forget() work on one map, which is
// created on first use.
std::map<QString, PrinterChoice>& choices() {
    static std::map<QString, PrinterChoice> map;
    return map;
}

// The reports share one settings key, so the name goes in front: report "Order" and "copies" give
// "Order.copies".
QString valueName(const QString& report, const char* what) {
    return report + u'.' + QLatin1String(what);
}

// The presence of the "printer" value marks a stored choice. Its text cannot serve for that, since
// an empty name is a valid choice: the default printer.
std::optional<PrinterChoice> readStored(const QString& report) {
    const auto key = SettingsKey::open(false, kPrintersKey);
    if (!key || !key->valueExists(valueName(report, "printer")))
        return std::nullopt;
    PrinterChoice c;
    c.printerName = key->readString(valueName(report, "printer")).value_or(QString());
    c.outputFileName = key->readString(valueName(report, "file")).value_or(QString());
    // Anything but 0 and 1, a missing value included, leaves the orientation unset, so
    // applyChoice() falls back to the report's own.
    const int orientation = key->readInteger(valueName(report, "orientation")).value_or(-1);
    if (orientation == 0 || orientation == 1)
        c.orientation = orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    c.copies = std::max(1, key->readInteger(valueName(report, "copies")).value_or(1));
    c.colorMode = key->readInteger(valueName(report, "color")).value_or(1) == 0 ? QPrinter::GrayScale : QPrinter::Color;
    // Checked against the enum's range before the cast: a stored 7 becomes DuplexNone instead of
    // an invalid mode.
    const int duplex = key->readInteger(valueName(report, "duplex")).value_or(0);
    c.duplex = duplex >= QPrinter::DuplexNone && duplex <= QPrinter::DuplexShortSide ? QPrinter::DuplexMode(duplex)
                                                                                     : QPrinter::DuplexNone;
    return c;
}

// The counterpart of readStored(); names and number codes must stay the same in both. If the key
// cannot be opened, the choice lasts only for the run, in the map.
void writeStored(const QString& report, const PrinterChoice& c) {
    const auto key = SettingsKey::open(true, kPrintersKey);
    if (!key)
        return;
    key->writeString(valueName(report, "printer"), c.printerName);
    key->writeString(valueName(report, "file"), c.outputFileName);
    // -1 stands for "unset" and is read back as such; portrait is 0 and landscape 1.
    key->writeInteger(valueName(report, "orientation"),
                      !c.orientation ? -1 : (*c.orientation == QPageLayout::Landscape ? 1 : 0));
    key->writeInteger(valueName(report, "copies"), c.copies);
    key->writeInteger(valueName(report, "color"), c.colorMode == QPrinter::GrayScale ? 0 : 1);
    key->writeInteger(valueName(report, "duplex"), int(c.duplex));
    key->sync();
}

// A field added to PrinterChoice must be compared here too, or previewReport() will not notice a
// change in it and will not remember it.
bool sameChoice(const PrinterChoice& a, const PrinterChoice& b) {
    return a.printerName == b.printerName && a.outputFileName == b.outputFileName && a.orientation == b.orientation &&
           a.copies == b.copies && a.colorMode == b.colorMode && a.duplex == b.duplex;
}

// Pages chosen in the print dialog, or all of them.
std::pair<int, int> chosenRange(const QPrinter& printer) {
    // QPrinter reports page 0 when no range was set, so a PageRange without a start page counts as
    // all pages.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        return {printer.fromPage(), printer.toPage()};
    // An end below the start, 1 to 0, is the mark for all pages.
    return {1, 0};
}

} // namespace

PrinterChoice ReportPrinters::choiceFor(const QString& reportName) {
    auto& map = choices();
    const auto it = map.find(reportName);
    if (it != map.end())
        return it->second;
    if (auto stored = readStored(reportName)) {
        // A stored choice is copied into the map, so later calls skip the settings. A miss is not
        // noted, and the next call looks there again.
        map[reportName] = *stored;
        return *stored;
    }
    return {};
}

// The map is set first, so the choice holds for this run even when it cannot be stored.
void ReportPrinters::remember(const QString& reportName, const PrinterChoice& choice) {
    choices()[reportName] = choice;
    writeStored(reportName, choice);
}

bool ReportPrinters::has(const QString& reportName) {
    return choices().count(reportName) > 0 || readStored(reportName).has_value();
}

// Both places must be cleared: with only the map entry gone, the next choiceFor() would bring the
// choice back from the settings.
void ReportPrinters::forget(const QString& reportName) {
    choices().erase(reportName);
    if (const auto key = SettingsKey::open(false, kPrintersKey)) {
        // The same six names that writeStored() writes. A "printer" value left behind would still
        // count as a stored choice.
        for (const char* what : {"printer", "file", "orientation", "copies", "color", "duplex"})
            key->deleteValue(valueName(reportName, what));
        key->sync();
    }
}

void ReportPrinters::applyChoice(QPrinter& printer, const ReportDefinition& definition, const PrinterChoice& choice) {
    // The PDF file wins over a printer name if a choice holds both.
    if (!choice.outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFileName);
    } else if (!choice.printerName.isEmpty() && !QPrinterInfo::printerInfo(choice.printerName).isNull()) {
        printer.setPrinterName(choice.printerName);
    } // a printer that is gone: the default one
    // The paper is fixed here; PrinterChoice has no size, so one picked in a dialog is not
    // remembered.
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QPageLayout::Orientation own =
        definition.orientation() == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // A landscape report with an unset choice prints landscape; a choice of portrait overrides it.
    printer.setPageOrientation(choice.orientation.value_or(own));
    printer.setCopyCount(std::max(1, choice.copies));
    printer.setColorMode(choice.colorMode);
    printer.setDuplex(choice.duplex);
    // Puts the origin at the corner of the paper rather than of the printable area.
    printer.setFullPage(true);
    printer.setDocName(definition.title());
}

// Fills either the file or the printer name, so choosing a real printer drops an earlier PDF file,
// which applyChoice() would otherwise prefer.
PrinterChoice ReportPrinters::choiceOf(const QPrinter& printer) {
    PrinterChoice c;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        c.outputFileName = printer.outputFileName();
    else
        c.printerName = printer.printerName();
    // Set in each case, so once such a choice is remembered, the report's own orientation no
    // longer counts until forget().
    c.orientation = printer.pageLayout().orientation();
    c.copies = std::max(1, printer.copyCount());
    c.colorMode = printer.colorMode();
    c.duplex = printer.duplex();
    return c;
}

std::unique_ptr<QPrinter> ReportPrinters::makePrinter(const ReportDefinition& definition) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    applyChoice(*printer, definition, choiceFor(definition.name()));
    return printer;
}

bool setupReportPrinter(QWidget* parent, const ReportDefinition& definition) {
    const auto printer = ReportPrinters::makePrinter(definition);
    QPrintDialog dialog(printer.get(), parent);
    dialog.setWindowTitle(QStringLiteral("Drucker"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ReportPrinters::remember(definition.name(), ReportPrinters::choiceOf(*printer));
    return true;
}

ReportPages layoutForPrinter(const ReportDefinition& definition, const ReportDataSource& data,
                             const ReportLayoutOptions& options, const QPrinter& printer) {
    // A copy is turned to the printer's orientation; the caller's definition keeps its own.
    ReportDefinition oriented = definition;
    oriented.setOrientation(printer.pageLayout().orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                                         : PageOrientation::Portrait);
    // The options hold only a pointer to this local, so it has to live until layoutReport()
    // returns. A measurer given by the caller takes precedence.
    const QtTextMeasurer measurer;
    ReportLayoutOptions withMetrics = options;
    if (!withMetrics.measurer)
        withMetrics.measurer = &measurer;
    return layoutReport(oriented, data, withMetrics);
}

bool printReport(QWidget* parent, const ReportDefinition& definition, const ReportDataSource& data,
                 const ReportLayoutOptions& options, bool askPrinter, QString* error) {
    // Cleared first, because false with an empty text is how callers recognise a cancelled print.
    if (error)
        error->clear();
    const auto printer = ReportPrinters::makePrinter(definition);
    if (askPrinter) {
        QPrintDialog dialog(printer.get(), parent);
        // This first layout serves only to give the dialog its highest page number.
        dialog.setMinMax(1, layoutForPrinter(definition, data, options, *printer).pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Remembered before painting, so the choice stays even if the print then fails.
        ReportPrinters::remember(definition.name(), ReportPrinters::choiceOf(*printer));
    }
    // Laid out again: the dialog may have turned the paper.
    const ReportPages pages = layoutForPrinter(definition, data, options, *printer);
    const auto [from, to] = chosenRange(*printer);
    return paintReport(*printer, pages, error, from, to);
}

void presentPreviewLarge(QPrintPreviewDialog& dialog) {
    const QWidget* anchor = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    QScreen* screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Nine tenths of the free area, but at least 800 by 600: 1920 x 1040 gives 1728 x 936.
        dialog.resize(std::max(800, area.width() * 9 / 10), std::max(600, area.height() * 9 / 10));
        // Needs the new size, so it follows resize(). In the same example the centres 959,519 and
        // 863,467 put the dialog at 96,52.
        dialog.move(area.center() - dialog.rect().center());
    }
    // A line must be readable without zooming first. The dialog's own action
    // keeps its tool bar in step; the widget call is the fallback.
    for (QAction* a : dialog.findChildren<QAction*>()) {
        if (a->objectName() == QLatin1String("fitWidthAction")) {
            a->trigger();
            return;
        }
    }
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
        preview->fitToWidth();
}

void previewReport(QWidget* parent, const ReportDefinition& definition, const ReportDataSource& data,
                   const ReportLayoutOptions& options) {
    const auto printer = ReportPrinters::makePrinter(definition);
    // Read from the printer, not from choiceFor(): the printer has already replaced an unset
    // orientation or a vanished printer by real values, which would otherwise look like a change
    // made by the user.
    const PrinterChoice before = ReportPrinters::choiceOf(*printer);
    QPrintPreviewDialog dialog(printer.get(), parent);
    dialog.setWindowTitle(definition.title());
    // Requested for the preview and again for printing from it, so the layout is redone for the
    // target's current orientation. Capturing by reference works because the signal comes while
    // exec() runs and the locals still exist.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        target->setFullPage(true);
        const ReportPages pages = layoutForPrinter(definition, data, options, *target);
        const auto [from, to] = chosenRange(*target);
        QString ignored; // the preview shows whatever could be drawn
        paintReport(*target, pages, &ignored, from, to);
    });
    presentPreviewLarge(dialog);
    dialog.exec();
    // A printer chosen from the preview's print button is kept as well.
    const PrinterChoice after = ReportPrinters::choiceOf(*printer);
    if (!sameChoice(before, after))
        ReportPrinters::remember(definition.name(), after);
}

bool previewOrPrintReport(QWidget* parent, Prompter& prompter, const ReportDefinition& definition,
                          const ReportDataSource& data, const ReportLayoutOptions& options, bool preview) {
    if (preview) {
        previewReport(parent, definition, data, options);
        return true;
    }
    QString error;
    // Prints without a dialog. Only a false result with an error text counts as a failure and is
    // shown.
    if (printReport(parent, definition, data, options, false, &error) || error.isEmpty())
        return true;
    prompter.message(error, Prompter::Kind::Error);
    return false;
}

} // namespace hv
