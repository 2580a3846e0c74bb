// The backup of the tables `filenev` names and its restore. A backup is
// checked when it is written and again before it is read back; a restore is
// built in a new file next to the data set and checked there, so a damaged
// backup never reaches the live tables.
#include "data/Store.h"
#include "data/TDM.h"
#include "platform/ConfigPaths.h"
#include "platform/Prompter.h"
#include "shell/SystemCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <filesystem>

namespace hv {

namespace {

// Exists only in the backup file and describes it as key and value pairs. It is not among the
// recorded tables, so a restore does not copy it into the data set.
const char* kInfoTable = "mentes_info";

// Names the data set by its folder, with links and ".." resolved; the canonical path is empty when
// the folder does not exist, hence the fallback. backup() stores it and restore() compares it, so
// a backup is refused once the data set has moved to another folder. The cast is needed because
// folders() is called on a const module.
QString datasetIdentity(const TDM& dm) {
    const QString folder = const_cast<TDM&>(dm).folders().dataFolder();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

// Column 1 of table_info is the field name, and rows come in declaration order. restore() relies
// on that order, not just on the set of names. The schema goes into the SQL unquoted, so pass only
// fixed names such as "main".
QStringList columnsOf(SQLite::Database& db, const QString& schema, const QString& table) {
    QStringList cols;
    SQLite::Statement st(db, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, quoteIdent(table)).toStdString());
    while (st.executeStep())
        cols << QString::fromStdString(st.getColumn(1).getString());
    return cols;
}

// The comparison distinguishes upper and lower case, although SQLite itself does not when it
// resolves table names, so pass the exact stored spelling. Views do not count.
bool hasTable(SQLite::Database& db, const QString& schema, const QString& table) {
    SQLite::Statement st(
        db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type='table' AND name=?").arg(schema).toStdString());
    st.bind(1, table.toStdString());
    return st.executeStep();
}

// Throws when the table does not exist, so callers test with hasTable() first or have verified the
// list before.
qint64 rowCount(SQLite::Database& db, const QString& schema, const QString& table) {
    return db.execAndGet(QStringLiteral("SELECT count(*) FROM %1.%2").arg(schema, quoteIdent(table)).toStdString())
        .getInt64();
}

// SQLite's full check of every page and index; empty when the file is sound.
QString integrityProblems(SQLite::Database& db) {
    // Reports at most 20 problems. An exception during the check is returned as text too, so
    // callers have only one kind of result to handle.
    QStringList problems;
    try {
        SQLite::Statement st(db, "PRAGMA integrity_check(20)");
        while (st.executeStep())
            problems << QString::fromStdString(st.getColumn(0).getString());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    // Exactly one row reading "ok" means sound; no row at all is treated as a problem rather than
    // as success.
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    return problems.isEmpty() ? QStringLiteral("keine Antwort der Prüfung") : problems.join('\n');
}

// "vevo=12,rkapcs=3" <-> counts per table.
QString countsText(const QList<std::pair<QString, qint64>>& counts) {
    // The text can be read back only while table names contain neither a comma nor an equals sign.
    QStringList parts;
    for (const auto& [t, n] : counts)
        parts << QStringLiteral("%1=%2").arg(t).arg(n);
    return parts.join(',');
}

// For "vevo=12" the sign is at 4, giving "vevo" and 12. A part without a name or without the sign
// is dropped, and a number that cannot be read becomes 0.
QHash<QString, qint64> parseCounts(const QString& text) {
    QHash<QString, qint64> out;
    for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf('=');
        if (eq > 0)
            out.insert(part.left(eq), part.mid(eq + 1).toLongLong());
    }
    return out;
}

// What a written backup must hold: a sound file, the recorded tables with the
// recorded number of rows. Empty when it does.
QString backupProblems(SQLite::Database& bk, const QStringList& tables, const QHash<QString, qint64>& counts) {
    // The integrity check goes first, since table lookups in a damaged file prove nothing. The
    // first problem found ends the check. A table without a recorded count is only tested for
    // existence.
    if (QString p = integrityProblems(bk); !p.isEmpty())
        return QStringLiteral("Die Datei ist beschädigt:\n%1").arg(p);
    for (const QString& t : tables) {
        if (!hasTable(bk, QStringLiteral("main"), t))
            return QStringLiteral("Die Tabelle %1 fehlt in der Sicherung.").arg(t);
        const auto it = counts.constFind(t);
        if (it != counts.constEnd() && rowCount(bk, QStringLiteral("main"), t) != *it)
            return QStringLiteral("Die Tabelle %1 hat %2 Zeilen, gesichert wurden %3.")
                .arg(t)
                .arg(rowCount(bk, QStringLiteral("main"), t))
                .arg(*it);
    }
    return {};
}

// Removes a file and what SQLite may have left beside it.
void removeDatabaseFile(const QString& path) {
    // A journal or WAL left by an interrupted run could otherwise be taken by SQLite as belonging
    // to the next file of the same name. Files that do not exist are simply passed over.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

// Turns the names in "filenev" into the store's table names, without duplicates. Blank names are
// ignored; a name that has no definition or no table in the store goes once into `skipped`, which
// may be null.
QStringList SystemCommands::backupTables(QStringList* skipped) const {
    QStringList tables;
    for (const Row& r : m_dm.store().select(QStringLiteral("filenev"))) {
        const QString name = r.value(QStringLiteral("filenev")).toString().trimmed();
        if (name.isEmpty())
            continue;
        const TableDef* t = findTable(name);
        if (!t || !hasTable(m_dm.store().db(), QStringLiteral("main"), t->sqlName)) {
            if (skipped && !skipped->contains(name))
                *skipped << name;
        } else if (!tables.contains(t->sqlName)) {
            tables << t->sqlName;
        }
    }
    return tables;
}

// Works on a ".new" file: copy the whole data set, strip what is not to be saved, add the
// description, check the result, and only then rename it over the previous backup. Each exit after
// progressBegin() has to call progressEnd().
bool SystemCommands::backup() {
    QStringList skipped;
    const QStringList tables = backupTables(&skipped);
    // Created at every backup, as the old program did; the order folders live there.
    QDir().mkpath(joinPath(m_dm.folders().utvonal, QStringLiteral("rendel")));
    if (!QDir().mkpath(backupFolder()) || !QFileInfo(backupFolder()).isWritable())
        return fail(QStringLiteral("Die Sicherung wurde nicht erstellt.\nDer Ordner %1 kann nicht angelegt oder "
                                   "beschrieben werden.")
                        .arg(backupFolder()));
    // Lying beside the final file, it can be renamed within the same folder instead of being
    // copied.
    const QString tmp = backupFile() + QStringLiteral(".new");
    removeDatabaseFile(tmp);
    QString error;
    m_p.progressBegin(QStringLiteral("Sicherung"), 4);
    try {
        QList<std::pair<QString, qint64>> counts;
        {
            // The block ends the statements, the backup object and the connection, so the file is
            // closed before it is opened again for checking and later renamed.
            SQLite::Database dest(tmp.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // A consistent copy of the data set, even while it is being written.
            SQLite::Backup bk(dest, m_dm.store().db());
            bk.executeStep(-1);
            m_p.progressStep(1);
            // A copy of a data set in WAL mode carries that mode with it. Back in DELETE mode the
            // backup is one self-contained file, with no "-wal" beside it that the rename would
            // leave behind.
            dest.exec("PRAGMA journal_mode=DELETE");
            // With foreign keys on, DROP TABLE first deletes the rows and could fail or cascade
            // into tables that are kept. SQLite ignores this setting inside a transaction, so it
            // must come before BEGIN.
            dest.exec("PRAGMA foreign_keys=OFF");
            QStringList drop;
            {
                SQLite::Statement st(dest,
                                     "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
                // The names are collected first and dropped later, because SQLite refuses to drop
                // a table while a query is still reading.
                while (st.executeStep()) {
                    const QString name = QString::fromStdString(st.getColumn(0).getString());
                    if (!tables.contains(name))
                        drop << name;
                }
            }
            // Views go as well, since they may refer to tables that are about to be dropped.
            SQLite::Statement views(dest, "SELECT name FROM sqlite_master WHERE type='view'");
            QStringList viewNames;
            while (views.executeStep())
                viewNames << QString::fromStdString(views.getColumn(0).getString());
            views.reset();
            dest.exec("BEGIN");
            for (const QString& v : viewNames)
                dest.exec(QStringLiteral("DROP VIEW %1").arg(quoteIdent(v)).toStdString());
            for (const QString& t : drop)
                dest.exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(t)).toStdString());
            // Counted in the copy, not in the live store, so the numbers belong to the saved state
            // even if the live data has changed since.
            for (const QString& t : tables)
                counts.append({t, rowCount(dest, QStringLiteral("main"), t)});
            dest.exec(
                QStringLiteral("CREATE TABLE %1 (key TEXT PRIMARY KEY, value TEXT)").arg(kInfoTable).toStdString());
            SQLite::Statement ins(dest, QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(kInfoTable).toStdString());
            // restore() reads "dataset", "schema", "tables" and "rows" under these names;
            // "created" is only informative. A renamed key would make it refuse the backup or lose
            // a check.
            const QList<std::pair<QString, QString>> info{
                {"dataset", datasetIdentity(m_dm)},
                {"schema", QString::number(Store::SchemaVersion)},
                {"tables", tables.join(',')},
                {"rows", countsText(counts)},
                {"created", QDateTime::currentDateTime().toString(Qt::ISODate)}};
            for (const auto& [k, v] : info) {
                ins.bind(1, k.toStdString());
                ins.bind(2, v.toStdString());
                ins.exec();
                // A statement must be reset before it takes new values, and an unfinished one
                // would also block the VACUUM below.
                ins.reset();
            }
            dest.exec("COMMIT");
            // Gives back the space of the dropped tables. SQLite does not allow it inside a
            // transaction, so it follows the COMMIT.
            dest.exec("VACUUM");
        }
        m_p.progressStep(2);
        {
            // Read back from the disk before it may replace the previous backup.
            SQLite::Database written(tmp.toStdString(), SQLite::OPEN_READONLY);
            QHash<QString, qint64> expected;
            for (const auto& [t, n] : counts)
                expected.insert(t, n);
            error = backupProblems(written, tables, expected);
        }
        // Tested outside the block, when the checking connection is closed and the file can be
        // removed.
        if (!error.isEmpty()) {
            removeDatabaseFile(tmp);
            m_p.progressEnd();
            return fail(
                QStringLiteral("Die Sicherung wurde nicht erstellt, die vorige bleibt erhalten.\n%1").arg(error));
        }
        m_p.progressStep(3);
        // Done before the rename, so a failure here leaves the previous backup file in place.
        if (!copyRabatFolder(joinPath(m_dm.folders().utvonal, QStringLiteral("rabat")),
                             joinPath(backupFolder(), QStringLiteral("rabat")), &error)) {
            removeDatabaseFile(tmp);
            m_p.progressEnd();
            return fail(QStringLiteral("Die Sicherung wurde nicht erstellt.\nDer Ordner \"rabat\" kann nicht "
                                       "gesichert werden: %1")
                            .arg(error));
        }
        // Replaces an existing backup file, which QFile::rename() would refuse to do. A failure
        // throws and is handled below like the others.
        std::filesystem::rename(QFile::encodeName(tmp).toStdString(), QFile::encodeName(backupFile()).toStdString());
    } catch (const std::exception& e) {
        removeDatabaseFile(tmp);
        m_p.progressEnd();
        return fail(QStringLiteral("Die Sicherung wurde nicht erstellt.\n%1").arg(QString::fromUtf8(e.what())));
    }
    m_p.progressStep(4);
    m_p.progressEnd();
    // Skipped names only cause a warning; the backup of the other tables still counts as
    // successful.
    if (!skipped.isEmpty())
        m_p.message(QStringLiteral("filenev.db nennt Tabellen, die es im Datenbestand nicht gibt; sie wurden "
                                   "übersprungen: %1")
                        .arg(skipped.join(QStringLiteral(", "))),
                    Prompter::Kind::Warning);
    return true;
}

// Runs in three stages: check the backup against this data set, build and check a staged copy,
// then copy that over the live store. A refusal in the first two stages comes before anything is
// written to the live tables.
bool SystemCommands::restore() {
    const QString file = backupFile();
    const QString refused = QStringLiteral("Die Sicherung wurde nicht zurückgeladen.\n");
    if (!QFileInfo(file).isFile())
        return fail(refused + QStringLiteral("Es gibt keine Sicherung: %1").arg(file));

    // The whole backup is checked before anything is copied.
    QHash<QString, QString> info;
    QStringList tables;
    m_p.progressBegin(QStringLiteral("Wiederherstellung"), 4);
    // Closes the progress display before the message; use it for each exit between progressBegin()
    // and the replacement of the live data.
    auto refuse = [&](const QString& why) {
        m_p.progressEnd();
        return fail(refused + why);
    };
    try {
        SQLite::Database bk(file.toStdString(), SQLite::OPEN_READONLY);
        try {
            SQLite::Statement st(bk, QStringLiteral("SELECT key, value FROM %1").arg(kInfoTable).toStdString());
            while (st.executeStep())
                info.insert(QString::fromStdString(st.getColumn(0).getString()),
                            QString::fromStdString(st.getColumn(1).getString()));
        } catch (const std::exception& e) {
            // Tells two cases apart when the description cannot be read: a sound file is simply
            // not one of this program's backups, while a damaged one is thrown on to the outer
            // handler with its own message.
            if (!integrityProblems(bk).isEmpty())
                throw;
            return refuse(
                QStringLiteral("%1 ist keine Sicherung dieses Programms (%2).").arg(file, QString::fromUtf8(e.what())));
        }
        // A missing entry reads as empty text and does not match, so an incomplete description is
        // refused here or at the schema test.
        if (info.value("dataset") != datasetIdentity(m_dm))
            return refuse(QStringLiteral("Die Sicherung stammt aus einem anderen Datenbestand:\n%1\n"
                                         "Aktueller Datenbestand:\n%2")
                              .arg(info.value("dataset"), datasetIdentity(m_dm)));
        if (info.value("schema") != QString::number(Store::SchemaVersion))
            return refuse(QStringLiteral("Die Sicherung stammt aus einer anderen Programmversion "
                                         "(Tabellenversion %1, erwartet %2).")
                              .arg(info.value("schema"))
                              .arg(Store::SchemaVersion));
        tables = info.value("tables").split(',', Qt::SkipEmptyParts);
        if (QString p = backupProblems(bk, tables, parseCounts(info.value("rows"))); !p.isEmpty())
            return refuse(QStringLiteral("Die Sicherung %1 ist unbrauchbar. %2").arg(file, p));
        for (const QString& t : tables) {
            if (!findTable(t) || !hasTable(m_dm.store().db(), QStringLiteral("main"), t))
                return refuse(QStringLiteral("Die Sicherung enthält die unbekannte Tabelle %1.").arg(t));
            // Names and order must both agree, because the rows are later copied with SELECT *,
            // which matches fields by position. Fields (a, b) against (b, a) would swap values
            // without an error.
            if (columnsOf(bk, QStringLiteral("main"), t) != columnsOf(m_dm.store().db(), QStringLiteral("main"), t))
                return refuse(QStringLiteral("Die Felder der Tabelle %1 passen nicht zum Datenbestand.").arg(t));
        }
    } catch (const std::exception& e) {
        return refuse(QStringLiteral("Die Sicherung %1 ist beschädigt oder keine Sicherung dieses Programms (%2).")
                          .arg(file, QString::fromUtf8(e.what())));
    }
    m_p.progressStep(1);

    // The restored data set is built in a new file beside the live one.
    Store& store = m_dm.store();
    const QString staged = store.path() + QStringLiteral(".restore");
    removeDatabaseFile(staged);
    try {
        {
            SQLite::Database next(staged.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            {
                // Starts from a full copy of the live data set, so tables that the backup does not
                // contain keep their present rows. The inner block finishes the copy before the
                // connection is used for anything else.
                SQLite::Backup copy(next, store.db());
                copy.executeStep(-1);
            }
            next.exec("PRAGMA journal_mode=DELETE");
            // SQLite leaves foreign keys off by default for each connection and ignores the
            // setting inside a transaction. A broken reference now makes a statement or the commit
            // fail, which ends the restore with the live data unchanged.
            next.exec("PRAGMA foreign_keys=ON");
            SQLite::Statement attach(next, "ATTACH DATABASE ? AS mentes");
            // Bound as a parameter, so a quote in the path needs no escaping.
            attach.bind(1, QFile::encodeName(file).toStdString());
            attach.exec();
            next.exec("BEGIN");
            // Rules that guard single deletions would stop a whole table from
            // being replaced; they are put back before the commit.
            QStringList triggers;
            {
                QStringList names;
                for (const QString& t : tables)
                    names << QStringLiteral("'%1'").arg(t);
                SQLite::Statement st(next,
                                     QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type='trigger' "
                                                    "AND tbl_name IN (%1)")
                                         .arg(names.join(','))
                                         .toStdString());
                QStringList drop;
                while (st.executeStep()) {
                    // The SQL text must be saved before the drop, which also removes it from
                    // sqlite_master.
                    triggers << QString::fromStdString(st.getColumn(1).getString());
                    drop << QString::fromStdString(st.getColumn(0).getString());
                }
                // The query has to be finished before the schema it reads is changed.
                st.reset();
                for (const QString& name : drop)
                    next.exec(QStringLiteral("DROP TRIGGER main.%1").arg(quoteIdent(name)).toStdString());
            }
            for (const QString& t : tables) {
                // Old rows go first, so restored rows with the same keys do not collide with them.
                next.exec(QStringLiteral("DELETE FROM main.%1").arg(quoteIdent(t)).toStdString());
                next.exec(
                    QStringLiteral("INSERT INTO main.%1 SELECT * FROM mentes.%1").arg(quoteIdent(t)).toStdString());
            }
            // Recreated within the same transaction, so the staged file is never committed without
            // its triggers.
            for (const QString& sql : triggers)
                next.exec(sql.toStdString());
            next.exec("COMMIT");
            // DETACH fails inside a transaction, so it has to follow the COMMIT.
            next.exec("DETACH DATABASE mentes");
        }
        m_p.progressStep(2);
        // Checked again as it lies on the disk before it takes the live data's place.
        {
            SQLite::Database next(staged.toStdString(), SQLite::OPEN_READONLY);
            QString p = integrityProblems(next);
            if (p.isEmpty()) {
                SQLite::Database bk(file.toStdString(), SQLite::OPEN_READONLY);
                // Compares against the backup file itself, not the recorded counts. This also
                // notices rows lost through a cascade while another table was being replaced.
                for (const QString& t : tables)
                    if (rowCount(next, QStringLiteral("main"), t) != rowCount(bk, QStringLiteral("main"), t))
                        p = QStringLiteral("Die Tabelle %1 wurde nicht vollständig zurückgeladen.").arg(t);
            }
            if (!p.isEmpty())
                throw std::runtime_error(p.toStdString());
        }
        m_p.progressStep(3);
        // The checked file replaces the live data in one transaction of the live
        // connection: other connections to the data set see the old or the new state.
        {
            SQLite::Database next(staged.toStdString(), SQLite::OPEN_READONLY);
            // The destination comes first: the live store is overwritten from the staged file.
            // Swapping the arguments would go the wrong way.
            SQLite::Backup replace(store.db(), next);
            replace.executeStep(-1);
        }
    } catch (const std::exception& e) {
        removeDatabaseFile(staged);
        m_dm.invalidateCaches();
        return refuse(QString::fromUtf8(e.what()));
    }
    removeDatabaseFile(staged);
    // The pages were replaced beneath the store, so each restored table is marked as changed and
    // the cached rows are dropped before anything reads them again.
    for (const QString& t : tables)
        store.touch(t);
    m_dm.invalidateCaches();
    QString error;
    // Copied back only once the tables are in place. A failure here does not undo them; it is
    // reported separately, and the result is that of fail().
    const bool folderOk = copyRabatFolder(joinPath(backupFolder(), QStringLiteral("rabat")),
                                          joinPath(m_dm.folders().utvonal, QStringLiteral("rabat")), &error);
    m_p.progressStep(4);
    m_p.progressEnd();
    if (!folderOk)
        return fail(QStringLiteral("Die Tabellen wurden zurückgeladen, der Ordner \"rabat\" nicht:\n%1").arg(error));
    return true;
}

} // namespace hv
