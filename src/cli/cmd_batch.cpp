// batch: a job list of windows through the set selection dialog, the
// expansion and "&Zusammen", with a result per row.
#include "cli/CliData.h"
#include "data/TDM.h"
#include "orders/JobListRun.h"
#include "orders/OrderCollection.h"

#include <QJsonArray>

namespace hv::cli {

namespace {

// The articles become an array of objects, not an object keyed by BSNR, so they keep the order in
// which the result lists them.
QJsonObject rowJson(const JobResult& r) {
    QJsonArray articles;
    for (const auto& [bsnr, pieces] : r.articles)
        articles.append(QJsonObject{{"BSNR", bsnr}, {"Darab", pieces}});
    QJsonObject o{{"line", r.line},         {"label", r.label},     {"window", r.window},
                  {"accepted", r.accepted}, {"articles", articles}, {"notes", QJsonArray::fromStringList(r.notes)}};
    // The key is present for refused rows only, as the usage text promises to JSON readers.
    if (!r.accepted)
        o.insert("message", r.message);
    return o;
}

// Builds tab-separated line, window and result. Row 3 with label "Bad" and window "W1" starts "3",
// tab, "Bad W1", tab; without a label the joining space is left out too. Label and window go into
// one arg() call, so a "%1" inside a label is not taken for a placeholder.
QString rowText(const JobResult& r) {
    QString head =
        QStringLiteral("%1\t%2%3\t").arg(r.line).arg(r.label.isEmpty() ? QString() : r.label + u' ', r.window);
    if (!r.accepted)
        return head + QStringLiteral("abgelehnt: ") + r.message;
    QStringList parts;
    for (const auto& [bsnr, pieces] : r.articles)
        parts << QStringLiteral("%1 %2").arg(bsnr).arg(pieces);
    QString text = head + QStringLiteral("angenommen (%1)").arg(parts.join(QStringLiteral(", ")));
    // Notes follow on lines of their own, indented by two tabs so that they stand under the result
    // column.
    for (const QString& n : r.notes)
        text += QStringLiteral("\n\t\tHinweis: ") + n;
    return text;
}

// Reads the job list, runs it against the order collection and reports the outcome twice: as
// messages through the prompter, and as JSON or a text table. Usage is returned only for a wrong
// number of operands; later failures return Refused.
int run(Context& ctx, const Args& a) {
    if (a.positional().size() != 1)
        return Usage;
    const QString path = a.positional().first();
    QString error;
    // The list is read before the data is opened, so an unreadable file is refused without
    // touching the database.
    const std::optional<JobList> list = readJobList(path, &error);
    if (!list) {
        ctx.prompter.message(error, Prompter::Kind::Error);
        if (ctx.json)
            ctx.printJson({{"ok", false}, {"file", path}});
        return Refused;
    }
    auto dm = openData(ctx);
    if (!dm) {
        if (ctx.json)
            ctx.printJson({{"ok", false}, {"file", path}});
        return Refused;
    }
    JobRunOptions options;
    options.merge = a.has("merge");
    options.allOrNothing = a.has("all-or-nothing");
    // The dialog choices and handle settings are read once here and apply to the whole run, so all
    // rows start from the same stored state.
    options.start = DialogStart::fromSettingsKey();
    options.handle = HandleSettings::fromSettingsKey();
    // The data module gets the language of the same stored choices before the collection and the
    // runner are built on it.
    dm->setLanguage(options.start.language);
    OrderCollection orders(*dm, ctx.prompter, dm->folders().utvonal);
    JobListRunner runner(*dm, orders);
    ctx.prompter.progressBegin(QStringLiteral("Fenster"), int(list->rows.size()));
    // The callback only moves the progress display and returns true for each row, so this command
    // never asks the runner to stop.
    const JobRunResult result = runner.run(*list, options, [&ctx](int done, int, const JobResult&) {
        ctx.prompter.progressStep(done);
        return true;
    });
    ctx.prompter.progressEnd();
    if (!result.error.isEmpty())
        ctx.prompter.message(result.error, Prompter::Kind::Error);

    // A merge can succeed and the command still fail: with 9 rows accepted and merged and 1
    // refused, merged is true while ok is false and the exit code is Refused.
    const bool ok = result.error.isEmpty() && result.refused == 0;
    // Names the refused rows by their line value, the same number that rowJson() and rowText()
    // show, so the warning can be matched with the output.
    if (result.refused > 0) {
        QStringList refusedLines;
        for (const JobResult& r : result.rows)
            if (!r.accepted)
                refusedLines << QString::number(r.line);
        ctx.prompter.message(
            QStringLiteral("Fensterliste %1: abgelehnt in Zeile %2").arg(path, refusedLines.join(QStringLiteral(", "))),
            Prompter::Kind::Warning);
    }
    if (ctx.json) {
        QJsonArray rows;
        for (const JobResult& r : result.rows)
            rows.append(rowJson(r));
        ctx.printJson({{"ok", ok},
                       {"file", path},
                       {"merge", options.merge},
                       {"allOrNothing", options.allOrNothing},
                       {"merged", result.merged},
                       {"accepted", result.accepted},
                       {"refused", result.refused},
                       {"rows", rows}});
    } else {
        QStringList lines{QStringLiteral("Zeile\tFenster\tErgebnis")};
        for (const JobResult& r : result.rows)
            lines << rowText(r);
        QString verdict;
        // The order of the cases matters. A real merge is reported first, even if some rows were
        // refused. Next comes a merge held back by --all-or-nothing, for example 2 refused rows
        // giving "Nichts übernommen: 2 Fenster abgelehnt". Any other merge that took nothing over
        // follows. What remains is a run without --merge, where --all-or-nothing does not change
        // the verdict.
        if (result.merged)
            verdict = QStringLiteral("%1 Fenster in die Bestellliste übernommen, %2 abgelehnt.")
                          .arg(result.accepted)
                          .arg(result.refused);
        else if (options.merge && options.allOrNothing && result.refused > 0)
            verdict =
                QStringLiteral("Nichts übernommen: %1 Fenster abgelehnt (alles oder nichts).").arg(result.refused);
        else if (options.merge)
            verdict = QStringLiteral("Nichts übernommen.");
        else
            verdict =
                QStringLiteral("Geprüft: %1 Fenster zulässig, %2 abgelehnt; nichts übernommen (--merge übernimmt).")
                    .arg(result.accepted)
                    .arg(result.refused);
        lines << verdict;
        ctx.print(lines.join(u'\n'));
    }
    return ok ? Ok : Refused;
}

} // namespace

static Registrar
    reg({"batch",
         "batch FILE.csv|FILE.xlsx|FILE.xls [--merge] [--all-or-nothing] [--json]\n"
         "      Runs every window of a job list through the set selection dialog and the expansion, as \"Weiter..\"\n"
         "      does, starting each from the stored dialog choices. Without --merge every row is only checked.\n"
         "      --merge adds the accepted rows' articles to the order list and writes their journal rows, all in one\n"
         "      transaction; --all-or-nothing keeps none when any row is refused. Columns: see the README.\n"
         "      Exit 0 when no row was refused, 1 otherwise. JSON: {ok, file, merge, allOrNothing, merged, accepted,\n"
         "      refused, rows: [{line, label, window, accepted, message (refused rows), notes, articles: [{BSNR,\n"
         "      Darab}]}], messages}",
         {{"merge", {}, "add the accepted rows to the order list"},
          {"all-or-nothing", {}, "with --merge: keep none when a row is refused"}},
         run});

} // namespace hv::cli
