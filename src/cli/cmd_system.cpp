/*
 * Registers the commands for backup, restore, emptying the working tables, resetting grid layouts
 * and exporting master tables. Each checks its arguments and hands withCommands() a function that
 * calls one method of SystemCommands. withCommands() opens the data set, tests the lock where
 * tables are replaced, runs the function and prints the result. Restore and rebuild first need
 * --yes, and that is settled before the data set is opened.
 */
#include "cli/CliData.h"
#include "cli/CliRefuse.h"
#include "platform/ConfigPaths.h"
#include "platform/DataSetLock.h"
#include "shell/SystemCommands.h"

#include <QFileInfo>

namespace hv::cli {

namespace {

// Runs one system command on the data set the alias points at.
// Commands that replace table contents wait until the program has let go of the data set.
int withCommands(Context& ctx, const std::function<bool(SystemCommands&)>& run,
                 const std::function<QJsonObject(SystemCommands&)>& report = {}, bool replacesTables = false) {
    auto dm = openData(ctx);
    if (!dm)
        return refuse(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    QString holder;
    // The lock is asked about only for commands that replace tables; the others run while the
    // program is open. isHeld() fills holder, which the message shows to tell who has the data
    // set. The test is made once, before the command starts.
    if (replacesTables && DataSetLock::isHeld(dm->folders().dataFolder(), &holder))
        return refuse(ctx, QStringLiteral("Der Datenbestand %1 wird vom Programm benutzt (%2). Beenden Sie es zuerst.")
                               .arg(dm->folders().dataFolder(), holder));
    SystemCommands cmds(*dm, ctx.prompter, localAppDataFolder(), dm->folders().utvonal);
    // No text is passed on failure, since the SystemCommands object was given the prompter for its
    // own messages.
    if (!run(cmds))
        return refuse(ctx, {});
    QJsonObject doc{{"ok", true}};
    // The report runs only after the command has succeeded, so it can ask for results such as the
    // backup file. Its keys are merged into the answer: {"file": F} gives {"ok": true, "file": F},
    // and an equal key would replace the one already there.
    if (report) {
        const QJsonObject extra = report(cmds);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            doc.insert(it.key(), it.value());
    }
    if (ctx.json)
        ctx.printJson(doc);
    else if (doc.contains("file"))
        ctx.print(doc.value("file").toString());
    return Ok;
}

// Commands that throw data away need the user's word on the command line.
bool confirmed(Context& ctx, const Args& a, const QString& question) {
    // No answer is read from the terminal. Without --yes the question is shown as a warning and
    // the caller refuses, so a script cannot hang here.
    if (a.has("yes"))
        return true;
    ctx.prompter.message(question + QStringLiteral("\n\n(--yes bestätigt die Frage)"), Prompter::Kind::Warning);
    return false;
}

Registrar backupCmd({"backup",
                     "backup [--json]  (the tables named in filenev and the rabat folder into the user's backup)",
                     {},
                     [](Context& ctx, const Args& a) -> int {
                         if (!a.positional().isEmpty())
                             return Usage;
                         return withCommands(
                             ctx, [](SystemCommands& c) { return c.backup(); },
                             [](SystemCommands& c) {
                                 return QJsonObject{{"file", c.backupFile()}};
                             });
                     }});

Registrar restoreCmd({"restore",
                      "restore [--yes] [--json]  (the last backup replaces the backed-up tables)",
                      {yesOption()},
                      [](Context& ctx, const Args& a) -> int {
                          if (!a.positional().isEmpty())
                              return Usage;
                          // The refusal carries no text because confirmed() has already shown the
                          // question.
                          if (!confirmed(ctx, a, SystemCommands::restoreQuestion()))
                              return refuse(ctx, {});
                          return withCommands(
                              ctx, [](SystemCommands& c) { return c.restore(); }, {}, true);
                      }});

Registrar rebuildCmd({"rebuild-working",
                      "rebuild-working [--yes] [--json]  (empties the order list, the partial summary and the journal)",
                      {yesOption()},
                      [](Context& ctx, const Args& a) -> int {
                          if (!a.positional().isEmpty())
                              return Usage;
                          if (!confirmed(ctx, a, SystemCommands::rebuildQuestion()))
                              return refuse(ctx, {});
                          return withCommands(
                              ctx, [](SystemCommands& c) { return c.rebuildWorkingTables(); }, {}, true);
                      }});

// This command has no report function, so success prints nothing in text mode and {"ok": true}
// with --json.
Registrar resetCmd({"reset-layouts",
                    "reset-layouts [--json]  (deletes the grid layout files; built-in columns at next start)",
                    {},
                    [](Context& ctx, const Args& a) -> int {
                        if (!a.positional().isEmpty())
                            return Usage;
                        return withCommands(ctx, [](SystemCommands& c) { return c.resetGridLayouts(); });
                    }});

Registrar exportCmd({"export-master",
                     "export-master FILE [--json]  (one sheet per master table into an .xlsx workbook)",
                     {},
                     [](Context& ctx, const Args& a) -> int {
                         if (a.positional().size() != 1)
                             return Usage;
                         // The path is made absolute against the current folder before anything
                         // else runs: "out.xlsx" called in /home/u becomes /home/u/out.xlsx. Both
                         // functions hold a copy, so the file written and the file reported are
                         // the same.
                         const QString file = QFileInfo(a.positional().first()).absoluteFilePath();
                         return withCommands(
                             ctx, [file](SystemCommands& c) { return c.exportMasterTables(file); },
                             [file](SystemCommands&) {
                                 return QJsonObject{{"file", file}};
                             });
                     }});

} // namespace

} // namespace hv::cli
