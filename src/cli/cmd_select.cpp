// "select": the article group selection, and its print with the order report's layout.
#include "cli/CliData.h"
#include "cli/CliOrder.h"
#include "cli/CliReport.h"
#include "data/TableIO.h"
#include "orders/OrderPrintInputs.h"
#include "platform/NumberFormat.h"
#include "platform/SettingsKey.h"
#include "sales/GroupSelection.h"
#include "session/SettingsModel.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <cstdio>

namespace hv::cli {

namespace {

const char* kUsage = "select [--where FIELD OP VALUE [--and|--or --where FIELD OP VALUE]...] [--print --pdf FILE] "
                     "[--json]   (FIELD: bsnr, artikel, bezeichn, nemet, szerb, grupp, wg; "
                     "OP: like, \"not like\", =, <>, <, >, <=, >=)";

// The options of every command, read here too.
const QStringList kGlobalSwitches{"--json", "--quiet", "--verbose", "-q", "-v"};

// logic[i] joins rows[i] and rows[i + 1], hence two joins for three conditions. For two conditions
// with --or between them logic[0] is Or and logic[1] stays None.
struct Parsed {
    SelectionConditions rows;
    SelectionLogics logic{SelectionLogic::None, SelectionLogic::None};
    bool print = false;
    QString pdf;
};

// The words after "select", read in order: --where takes exactly the next
// three words, whatever they look like (a value may start with "--").
std::optional<Parsed> parse(QString* error) {
    // The raw arguments are used because the position of --and and --or between the conditions
    // matters and --where repeats. mid(1) drops the program name.
    QStringList words = QCoreApplication::arguments().mid(1);
    const int cfg = words.indexOf(QStringLiteral("--config"));
    // Taken out together with its value before "select" is looked for, so a configuration path of
    // that name isn't mistaken for the command. The minimum covers --config as the very last word,
    // where just one word is left to remove.
    if (cfg >= 0)
        words.remove(cfg, std::min<qsizetype>(2, words.size() - cfg));
    const int at = words.indexOf(QStringLiteral("select"));
    words = words.mid(at + 1);
    Parsed p;
    int n = 0;
    SelectionLogic pending = SelectionLogic::And;
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w == QLatin1String("--where")) {
            // n counts the conditions read so far and is the next index into rows, which has room
            // for three.
            if (n >= 3) {
                *error = QStringLiteral("At most three conditions.");
                return std::nullopt;
            }
            // Three words have to follow: with --where at index 0 and 4 words in all, i + 3 is 3
            // and passes; with 3 words it is refused before the accesses below.
            if (i + 3 >= words.size()) {
                *error = QStringLiteral("--where needs FIELD OP VALUE");
                return std::nullopt;
            }
            const auto field = selectionFieldFrom(words[i + 1]);
            const auto op = selectionOpFrom(words[i + 2]);
            // None is a possible field value but no usable condition, so it is refused like an
            // unknown name.
            if (!field || *field == SelectionField::None) {
                *error = QStringLiteral("Unknown field: %1").arg(words[i + 1]);
                return std::nullopt;
            }
            if (!op) {
                *error = QStringLiteral("Unknown comparison: %1").arg(words[i + 2]);
                return std::nullopt;
            }
            p.rows[size_t(n)] = {*field, op, words[i + 3]};
            // The join belongs between the previous condition and this one. The first has no
            // predecessor, so an --and or --or ahead of it has no effect.
            if (n > 0)
                p.logic[size_t(n - 1)] = pending;
            // Back to And, so that an --or applies to one join only: in "A --or B C" A and B are
            // joined by Or, B and C by And.
            pending = SelectionLogic::And;
            ++n;
            // Skips the three words just used; the loop's own step passes --where itself.
            i += 3;
        } else if (w == QLatin1String("--and") || w == QLatin1String("--or")) {
            // If several stand between two conditions, the last one counts.
            pending = w == QLatin1String("--or") ? SelectionLogic::Or : SelectionLogic::And;
        } else if (w == QLatin1String("--print")) {
            p.print = true;
        } else if (w == QLatin1String("--pdf") && i + 1 < words.size()) {
            p.pdf = words[++i];
        } else if (!kGlobalSwitches.contains(w)) {
            *error = QStringLiteral("Unexpected: %1").arg(w);
            return std::nullopt;
        }
    }
    // Either both are given or neither: --print without a file and --pdf without --print end in
    // the same message.
    if (p.print != !p.pdf.isEmpty()) {
        *error = QStringLiteral("--print needs --pdf FILE");
        return std::nullopt;
    }
    return p;
}

// The settings are restored in full before the report settings are derived from them. Other fields
// of the inputs keep their defaults.
OrderPrintInputs printInputs(TDM& dm, Prompter& prompter) {
    SettingsModel settings(dm, prompter);
    settings.restoreFromRegistry();
    settings.restoreStartupChoices();
    settings.loadFootersQuietly();
    OrderPrintInputs inputs;
    inputs.report = storedOrderReportSettings(settings, dm, localeDecimalSeparator());
    return inputs;
}

// Args stays unused since parse reads the command line itself. The selection runs once; its result
// is then either printed to a PDF or listed. An empty selection isn't an error in the listing,
// which simply shows a count of 0.
int run(Context& ctx, const Args&) {
    QString error;
    const auto parsed = parse(&error);
    if (!parsed)
        return ctx.usage(error);
    auto dm = openData(ctx);
    if (!dm)
        return orderFail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    GroupSelection sel(*dm, ctx.prompter);
    const auto result = sel.select(parsed->rows, parsed->logic);
    if (!result)
        return orderFail(ctx);

    // Checked before the partial summary is filled, so that a run without the graphics library
    // leaves the summary as it was.
    if (parsed->print) {
        if (!ensureGuiApplication())
            return refuse(ctx, QStringLiteral("Die PDF-Ausgabe braucht die grafische Bibliothek (QGuiApplication)."));
        // Must come before prepareReport, which isn't given the selection; the articles reach the
        // report through the partial summary. The print therefore changes stored data, the plain
        // listing doesn't.
        if (!sel.fillPartialSummary(*result))
            return orderFail(ctx);
        OrderPrintService service(dm.get(), ctx.prompter, dm->folders().utvonal);
        const auto report = GroupSelection::prepareReport(service, printInputs(*dm, ctx.prompter));
        if (!report)
            return refuse(ctx, QStringLiteral("Der Bericht kann nicht erstellt werden."));
        return writeReportPdf(ctx, QStringLiteral("selection"), report->definition, report->data, report->options,
                              parsed->pdf);
    }

    QJsonArray rows;
    // Column order matters: the plain "Bezeichnung" is nemet and the Hungarian one bezeichn, so
    // nemet comes first in the rows below.
    QStringList text{QStringLiteral("BSNR\tArtikel Nr.\tBezeichnung\tBezeichnung Ung.\tBezeichnung Serbish\tPG\tWG")};
    for (const SelectedArticle& s : *result) {
        rows.append(QJsonObject{{"bsnr", s.bsnr},
                                {"artikel", s.artikel},
                                {"nemet", s.nemet},
                                {"Bezeichn", s.bezeichn},
                                {"szerb", s.szerb},
                                {"grupp", jsonValue(s.grupp)},
                                {"wg", jsonValue(s.wg)}});
        text << QStringList{s.bsnr, s.artikel, s.nemet, s.bezeichn, s.szerb, valueText(s.grupp), valueText(s.wg)}.join(
            '\t');
    }
    if (ctx.json) {
        ctx.printJson({{"ok", true}, {"count", int(result->size())}, {"articles", rows}});
    } else {
        // The blank line and the count sentence belong to the text form; JSON has the number in
        // "count".
        text << QString() << GroupSelection::countText(int(result->size()));
        ctx.print(text.join('\n'));
    }
    return Ok;
}

// A function, because needsGui is set after the brace initialisation and the registrar below takes
// the finished Command. The options listed here describe the command, while parse decides what is
// accepted, so a new one has to be added in both places.
Command command() {
    Command c{"select",
              kUsage,
              {{"where", "FIELD OP VALUE", "a condition (at most three)"},
               {"and", {}, "the next condition and this one"},
               {"or", {}, "the next condition or this one"},
               {"print", {}, "print the selection"},
               {"pdf", "FILE", "the PDF file to write"}},
              run};
    c.needsGui = true; // the print writes a PDF
    return c;
}

Registrar reg(command());

} // namespace

} // namespace hv::cli
