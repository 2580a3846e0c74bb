#include "ui/ReportPreview.h"

#include "render/ReportPainter.h"
#include "render/ReportTextMeasurer.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <map>
#include <memory>

namespace hv {

namespace {

using PrinterMap = std::map<QString, std::unique_ptr<QPrinter>>;

PrinterMap& printers() {
    static PrinterMap* map = [] {
        auto* created = new PrinterMap;
        // Printers go before the application does, not at static destruction.
        qAddPostRoutine([] { printers().clear(); });
        return created;
    }();
    return *map;
}

void prepare(QPrinter& printer, const ReportDefinition& definition) {
    printer.setFullPage(true);
    printer.setDocName(definition.title());
}

// Pages chosen in the print dialog, or all of them.
std::pair<int, int> chosenRange(const QPrinter& printer) {
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        return {printer.fromPage(), printer.toPage()};
    return {1, 0};
}

} // namespace

QPrinter& ReportPrinters::printerFor(const ReportDefinition& definition) {
    std::unique_ptr<QPrinter>& printer = printers()[definition.name()];
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(definition.orientation() == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                           : QPageLayout::Portrait);
    }
    return *printer;
}

bool ReportPrinters::has(const QString& reportName) {
    return printers().count(reportName) > 0;
}

void ReportPrinters::forget(const QString& reportName) {
    printers().erase(reportName);
}

bool setupReportPrinter(QWidget* parent, const ReportDefinition& definition) {
    QPrinter& printer = ReportPrinters::printerFor(definition);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drucker"));
    return dialog.exec() == QDialog::Accepted;
}

ReportPages layoutForPrinter(const ReportDefinition& definition, const ReportDataSource& data,
                             const ReportLayoutOptions& options, const QPrinter& printer) {
    ReportDefinition oriented = definition;
    oriented.setOrientation(printer.pageLayout().orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                                         : PageOrientation::Portrait);
    const QtTextMeasurer measurer;
    ReportLayoutOptions withMetrics = options;
    if (!withMetrics.measurer)
        withMetrics.measurer = &measurer;
    return layoutReport(oriented, data, withMetrics);
}

bool printReport(QWidget* parent, const ReportDefinition& definition, const ReportDataSource& data,
                 const ReportLayoutOptions& options, bool askPrinter, QString* error) {
    if (error)
        error->clear();
    QPrinter& printer = ReportPrinters::printerFor(definition);
    prepare(printer, definition);
    if (askPrinter) {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, layoutForPrinter(definition, data, options, printer).pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // Laid out again: the dialog may have turned the paper.
    const ReportPages pages = layoutForPrinter(definition, data, options, printer);
    const auto [from, to] = chosenRange(printer);
    return paintReport(printer, pages, error, from, to);
}

void previewReport(QWidget* parent, const ReportDefinition& definition, const ReportDataSource& data,
                   const ReportLayoutOptions& options) {
    QPrinter& printer = ReportPrinters::printerFor(definition);
    prepare(printer, definition);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(definition.title());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        target->setFullPage(true);
        const ReportPages pages = layoutForPrinter(definition, data, options, *target);
        const auto [from, to] = chosenRange(*target);
        QString ignored; // the preview shows whatever could be drawn
        paintReport(*target, pages, &ignored, from, to);
    });
    dialog.exec();
}

} // namespace hv
