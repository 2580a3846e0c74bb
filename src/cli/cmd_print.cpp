// The "print" command: every kind of report as a PDF file, laid out exactly as
// the preview shows it. Kinds register themselves (PrintKindRegistrar); the
// order and journal reports are here.
#include "cli/CliData.h"
#include "cli/CliReport.h"
#include "orders/OrderPrintService.h"
#include "platform/NumberFormat.h"
#include "platform/SettingsKey.h"
#include "session/SettingsModel.h"

#include <QDir>
#include <QLocale>
#include <cstdio>

namespace hv::cli {

namespace {

// A static inside the function is created on first use. Registrars in other files can therefore
// append during static initialisation in whatever order it runs; a plain global list might not
// exist yet when the first of them registers.
QList<PrintKind>& kinds() {
    static QList<PrintKind> k;
    return k;
}

} // namespace

PrintKindRegistrar::PrintKindRegistrar(PrintKind k) {
    kinds().append(std::move(k));
}

// Pointers into this list, such as the one run keeps, hold only while nothing is appended.
// Registrars append when they are constructed, so kinds should be added only as static objects.
const QList<PrintKind>& printKinds() {
    return kinds();
}

int refuse(Context& ctx, const QString& message) {
    ctx.prompter.message(message, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

namespace {

// A missing settings key and a missing date both give an empty text, so the report can be prepared
// without an installation date.
QString installDateText() {
    const auto key = SettingsKey::open(false);
    const auto date = key ? key->readDate(QStringLiteral("inst")) : std::nullopt;
    return date ? QLocale::system().toString(*date, QLocale::ShortFormat) : QString();
}

// Prepares one of the three reports and hands it to the PDF writer. The journal needs only the
// service; the two order lists first rebuild the settings the main window would have in memory.
int printOrder(Context& ctx, const QString& kind, const QString& path) {
    auto dm = openData(ctx);
    if (!dm)
        return refuse(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));

    // The service gets a plain pointer to the data, so dm has to outlive it; both live until this
    // function returns, after the PDF is written.
    OrderPrintService service(dm.get(), ctx.prompter, dm->folders().utvonal);
    std::optional<PreparedReport> report;
    if (kind == "journal") {
        report = service.prepareJournal();
    } else {
        // As the main window prints: no window description, no notes.
        SettingsModel settings(*dm, ctx.prompter);
        // The stored values must be loaded before storedOrderReportSettings reads them from the
        // model, otherwise the report would be set up from a freshly constructed one.
        settings.restoreFromRegistry();
        settings.restoreStartupChoices();
        settings.loadFootersQuietly();
        OrderPrintInputs inputs;
        inputs.report = storedOrderReportSettings(settings, *dm, localeDecimalSeparator());
        service.setInstallDate(installDateText());
        OrderPrintPlan plan = planMainWindowPrint(2);
        // One main window plan serves both lists, only its list is replaced: "partial" selects the
        // partial summary, "order" the order list.
        plan.list = kind == "partial" ? OrderList::Partial : OrderList::Order;
        report = service.prepare(plan, inputs, {});
    }
    if (!report)
        return refuse(ctx, QStringLiteral("Der Bericht kann nicht erstellt werden."));
    return writeReportPdf(ctx, kind, report->definition, report->data, report->options, path);
}

// These three registrars differ only in the kind name they pass on. They take no options of their
// own, so the parsed arguments go unused.
PrintKindRegistrar order({"order", "order", {}, [](Context& c, const Args&, const QString& pdf) {
                              return printOrder(c, "order", pdf);
                          }});
PrintKindRegistrar partial({"partial", "partial", {}, [](Context& c, const Args&, const QString& pdf) {
                                return printOrder(c, "partial", pdf);
                            }});
PrintKindRegistrar journal({"journal", "journal", {}, [](Context& c, const Args&, const QString& pdf) {
                                return printOrder(c, "journal", pdf);
                            }});

QString usageText() {
    QStringList k;
    for (const PrintKind& p : printKinds())
        k << QString::fromLatin1(p.usage);
    return QStringLiteral("print %1 --pdf FILE [--json]").arg(k.join('|'));
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    const PrintKind* kind = nullptr;
    // The loop has no break, so if two kinds shared a name the one registered later would be used.
    for (const PrintKind& k : printKinds())
        if (!p.isEmpty() && p.first() == QLatin1String(k.name))
            kind = &k;
    if (!kind)
        return ctx.usage(p.isEmpty() ? QStringLiteral("print: the kind of report is missing")
                                     : QStringLiteral("print: no report kind \"%1\"").arg(p.first()));
    if (a.value("pdf").isEmpty())
        return ctx.usage(QStringLiteral("print: --pdf FILE is missing"));
    // Done after the usage checks, so that a wrong call is reported without starting the graphical
    // library, and before the kind runs, since its PDF output needs it.
    if (!ensureGuiApplication())
        return refuse(ctx, QStringLiteral("Die PDF-Ausgabe braucht die grafische Bibliothek (QGuiApplication)."));
    return kind->run(ctx, a, a.value("pdf"));
}

// The kinds register from other files, maybe after this one: their options
// are asked for when the command runs.
Opts allOptions() {
    Opts o;
    // Options are merged by name and the first registration wins: two kinds that both declare
    // "from" yield one entry, with the help text of the earlier kind.
    for (const PrintKind& k : printKinds())
        for (const Opt& opt : k.options)
            if (std::none_of(o.cbegin(), o.cend(), [&](const Opt& x) { return x.name == opt.name; }))
                o.append(opt);
    return o;
}

} // namespace

static Registrar reg([] {
    Command c{"print",
              "print KIND --pdf FILE [--json]  (a report as PDF; \"print --help\" lists the kinds)",
              {{"pdf", "FILE", "the PDF file to write"}},
              run,
              true};
    // The function itself is stored, not its result; calling it here would freeze the options at
    // the kinds registered so far. moreHelp walks the list late for the same reason.
    c.moreOptions = allOptions;
    c.moreHelp = [] {
        QString s = QStringLiteral("kinds:\n");
        for (const PrintKind& k : printKinds())
            s += QStringLiteral("  %1\n").arg(QString::fromLatin1(k.usage));
        return s;
    };
    return c;
}());

} // namespace hv::cli
