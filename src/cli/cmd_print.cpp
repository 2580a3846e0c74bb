// The order report (order list or partial summary) and the journal report
// as PDF files, laid out exactly as the preview shows them.
#include "cli/CliData.h"
#include "orders/OrderPrintService.h"
#include "platform/NumberFormat.h"
#include "platform/SettingsKey.h"
#include "render/ReportPainter.h"
#include "render/ReportTextMeasurer.h"
#include "shell/SettingsModel.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>

namespace hv::cli {

namespace {

const char* const kUsage = "print order|partial|journal --pdf FILE [--json]  (order report or journal as PDF)";

int fail(Context& ctx, const QString& message) {
    ctx.prompter.message(message, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

// Fonts and PDF output need a QGuiApplication; the tool starts one for this
// command, but a caller without any application gets one here.
bool ensureGuiApplication() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    if (QCoreApplication::instance())
        return false;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "viradadoz-cli";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives until the process ends
    return true;
}

QString installDateText() {
    const auto key = SettingsKey::open(false);
    const auto date = key ? key->readDate(QStringLiteral("inst")) : std::nullopt;
    return date ? QLocale::system().toString(*date, QLocale::ShortFormat) : QString();
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    const QString kind = p.value(0);
    if (p.size() != 1 || (kind != "order" && kind != "partial" && kind != "journal") || !a.has("pdf") ||
        a.value("pdf").isEmpty()) {
        std::fprintf(stderr, "usage: viradadoz-cli %s\n", kUsage);
        return Usage;
    }
    const QString path = a.value("pdf");
    if (!ensureGuiApplication())
        return fail(ctx, QStringLiteral("Die PDF-Ausgabe braucht die grafische Bibliothek (QGuiApplication)."));

    auto dm = openData(ctx);
    if (!dm)
        return fail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));

    OrderPrintService service(dm.get(), ctx.prompter, dm->folders().utvonal);
    std::optional<PreparedReport> report;
    if (kind == "journal") {
        report = service.prepareJournal();
    } else {
        // As the main window prints: no window description, no notes.
        SettingsModel settings(*dm, ctx.prompter);
        settings.restoreFromRegistry();
        settings.restoreStartupChoices();
        settings.loadFootersQuietly();
        OrderPrintInputs inputs;
        inputs.report = storedOrderReportSettings(settings, *dm, localeDecimalSeparator());
        service.setInstallDate(installDateText());
        OrderPrintPlan plan = planMainWindowPrint(2);
        plan.list = kind == "partial" ? OrderList::Partial : OrderList::Order;
        report = service.prepare(plan, inputs, {});
    }
    if (!report)
        return fail(ctx, QStringLiteral("Der Bericht kann nicht erstellt werden."));

    const QtTextMeasurer measurer;
    ReportLayoutOptions options = report->options;
    options.measurer = &measurer;
    const ReportPages pages = layoutReport(report->definition, report->data, options);
    QString error;
    if (!saveReportPdf(pages, path, &error))
        return fail(
            ctx,
            error.isEmpty()
                ? QStringLiteral("Die PDF-Datei %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(path))
                : error);

    const int lines = report->data.rowCount();
    if (ctx.json)
        ctx.printJson({{"ok", true}, {"report", kind}, {"file", path}, {"pages", pages.pageCount()}, {"lines", lines}});
    else
        ctx.print(QStringLiteral("%1: %2 (%3 Seiten, %4 Zeilen)")
                      .arg(report->definition.title(), QDir::toNativeSeparators(path))
                      .arg(pages.pageCount())
                      .arg(lines));
    return Ok;
}

} // namespace

static Registrar reg({"print", kUsage, {"pdf"}, run, true});

} // namespace hv::cli
