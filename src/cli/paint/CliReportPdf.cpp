// Painting reports: the part of "print" that needs the GUI library.
#include "cli/CliReport.h"
#include "render/ReportPainter.h"
#include "render/ReportTextMeasurer.h"

#include <QDir>
#include <QGuiApplication>

namespace hv::cli {

// Succeeds at once if a GUI application exists. A plain QCoreApplication cannot be turned into one
// and Qt allows a single application object, so that case gives false.
bool ensureGuiApplication() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    if (QCoreApplication::instance())
        return false;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv for its whole life, so they are static and
    // not locals of this call.
    static int argc = 1;
    static char name[] = "viradadoz-cli";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives until the process ends
    return true;
}

int writeReportPdf(Context& ctx, const QString& kind, const ReportDefinition& definition,
                   const ReportDataSource& data, ReportLayoutOptions options, const QString& path) {
    const QtTextMeasurer measurer;
    // The options hold only a pointer, so the measurer has to live until layoutReport() is done.
    // Options came by value, and the caller's copy stays unchanged.
    options.measurer = &measurer;
    const ReportPages pages = layoutReport(definition, data, options);
    QString error;
    if (!saveReportPdf(pages, path, &error))
        return refuse(
            ctx,
            error.isEmpty()
                ? QStringLiteral("Die PDF-Datei %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(path))
                : error);
    // Counts the rows of the data source, not the lines printed on the pages.
    const int lines = data.rowCount();
    if (ctx.json)
        ctx.printJson({{"ok", true}, {"report", kind}, {"file", path}, {"pages", pages.pageCount()}, {"lines", lines}});
    else
        ctx.print(QStringLiteral("%1: %2 (%3 Seiten, %4 Zeilen)")
                      .arg(definition.title(), QDir::toNativeSeparators(path))
                      .arg(pages.pageCount())
                      .arg(lines));
    return Ok;
}

} // namespace hv::cli
