/*
 * Copies the data set from where it lives now, the data folder or a server, to a server database
 * or into the folder's own store. run rules out unsuitable targets first, then opens the source,
 * moves the tables and, with --use, switches the alias. That order keeps the alias from pointing
 * at a copy that failed. The report gives the rows of each moved table and their total. Opening a
 * server source and moving to a server target share one hidden password prompt.
 */
#include "cli/CliPassword.h"
#include "cli/CliRefuse.h"
#include "data/DataSetMove.h"
#include "data/ServerConnection.h"
#include "platform/Aliases.h"
#include "platform/DataSetLock.h"

#include <QJsonArray>

namespace hv::cli {

namespace {

// Copies the data set into an empty server database (--to ADDRESS) or into the
// data folder's tables.sqlite (--to sqlite); --use then points the alias at it.
int run(Context& ctx, const Args& a) {
    const QString to = a.value("to").trimmed();
    if (!a.positional().isEmpty() || to.isEmpty())
        return ctx.usage(QStringLiteral("--to nennt das Ziel: eine Serveradresse oder \"sqlite\""));
    QString error;
    const auto folders = deriveProgramFolders(&error);
    if (!folders)
        return refuse(ctx, error);
    const bool toFolder = to.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0;
    // An empty server means that the data already lives in the folder, so source and target would
    // be the same store.
    if (toFolder && folders->server.isEmpty())
        return refuse(ctx,
                      QStringLiteral("Der Datenbestand liegt schon im Datenordner %1.").arg(folders->dataFolder()));
    // The settings file holds no password in the clear: it comes from ~/.pgpass, PGPASSWORD or the prompt.
    if (!toFolder && a.has("use") && ServerConnection::carriesPassword(to))
        return refuse(ctx, QStringLiteral("Die Adresse enthält ein Passwort; es wird nicht in die Einstellungen "
                                          "geschrieben. Geben Sie die Adresse ohne Passwort an und legen Sie es in "
                                          "~/.pgpass ab (oder PGPASSWORD)."));
    QString holder;
    if (DataSetLock::isHeld(folders->dataFolder(), &holder))
        return refuse(ctx, QStringLiteral("Der Datenbestand %1 wird vom Programm benutzt (%2). Beenden Sie es zuerst.")
                               .arg(folders->dataFolder(), holder));
    const Store::PasswordAsk ask = [](const QString& prompt) { return askHidden(prompt); };
    QList<MovedTable> moved;
    QString target;
    try {
        const auto from =
            folders->server.isEmpty() ? Store::open(folders->dataFolder()) : Store::openServer(folders->server, ask);
        moved = toFolder ? moveToFolder(*from, folders->dataFolder(), ctx.prompter)
                         : moveToServer(*from, to, ctx.prompter, ask);
        // Without --use the address may carry a password, so the report takes the form from
        // shownAddress and not the argument itself.
        target = toFolder ? folders->dataFolder() : ServerConnection::shownAddress(to);
    } catch (const StoreError& e) {
        return refuse(ctx, e.message());
    }
    // Reached after a successful move. A null string as the server stands for the data folder,
    // matching the isEmpty tests on folders->server above. If the alias cannot be written the
    // command is refused, but the copied data is not taken back.
    if (a.has("use") && !Aliases::setServer(QStringLiteral("diploma"), toFolder ? QString() : to))
        return refuse(
            ctx, QStringLiteral("Die Alias-Konfiguration %1 kann nicht geschrieben werden.").arg(Aliases::filePath()));
    qint64 total = 0;
    QJsonArray tables;
    QStringList lines;
    for (const MovedTable& m : moved) {
        total += m.rows;
        tables.append(QJsonObject{{"table", m.table}, {"rows", m.rows}});
        lines << QStringLiteral("%1\t%2").arg(m.table).arg(m.rows);
    }
    // The last arg call fills two markers at once, so a percent sequence in the target, which a
    // server address may hold, is not taken for the marker of the alias text.
    lines << QStringLiteral("%1 Tabellen, %2 Zeilen nach %3 übertragen und geprüft%4.")
                 .arg(moved.size())
                 .arg(total)
                 .arg(target, a.has("use") ? QStringLiteral("; der Alias \"diploma\" benutzt ihn jetzt") : QString());
    if (ctx.json)
        ctx.printJson({{"ok", true}, {"to", target}, {"tables", tables}, {"rows", total}, {"use", a.has("use")}});
    else
        ctx.print(lines.join('\n'));
    return Ok;
}

Registrar reg({"migrate",
               "migrate --to postgresql://USER@HOST:PORT/DB | --to sqlite [--use] [--json]  (the data set into an "
               "empty server database or into the data folder; --use switches the alias to it)",
               {{"to", "ADDRESS", "postgresql://USER@HOST:PORT/DB (an empty database), or \"sqlite\""},
                {"use", {}, "then keep the data set there (SERVER= of the alias \"diploma\")"}},
               run});

} // namespace

} // namespace hv::cli
