/*
 * Copies the rows of every catalogue table from one store into another, on a server or in a data
 * folder. Both entry points obtain the target and hand it to copyTables, which does the work
 * inside one transaction on the target. Table by table it reads the rows, writes them by COPY or
 * by a prepared INSERT, and compares both sides before going on. The commit follows after the last
 * table, so an exception on the way leaves the function before anything is committed.
 */
#include "data/DataSetMove.h"

#include "data/ServerConnection.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>

namespace hv {

namespace {

// Rows and the sum of their identities: equal on both sides means every row arrived once.
struct Tally {
    qint64 rows = 0;
    // Catches what the count misses: identities 1, 2, 3 give 3 rows and sum 6, while 1, 2, 4 also
    // give 3 rows but sum 7.
    qint64 idSum = 0;
};

Tally tallyOf(Store& s, const TableDef& t) {
    // sum() over no rows is NULL, so coalesce makes an empty table tally as 0 and 0. SQLite
    // provides rowid itself; on the server it is an ordinary column that writeToServer fills.
    const QString sql = QStringLiteral("SELECT count(*), coalesce(sum(rowid), 0) FROM %1").arg(quoteIdent(t.sqlName));
    if (s.onServer()) {
        const ServerResult r = s.server().exec(sql, {}, t.sqlName);
        return {r.integer(0, 0), r.integer(0, 1)};
    }
    SQLite::Statement q(s.db(), sql.toStdString());
    q.executeStep();
    return {q.getColumn(0).getInt64(), q.getColumn(1).getInt64()};
}

void writeToServer(Store& to, const TableDef& t, const QList<Row>& rows) {
    // The column order given here must be the order in which the values are appended below: rowid
    // first, then the fields as the table definition lists them.
    QStringList cols{QStringLiteral("rowid")};
    for (const FieldDef& f : t.fields)
        cols << f.name;
    ServerConnection& c = to.server();
    c.copyInBegin(t.sqlName, cols);
    QByteArray chunk;
    for (const Row& r : rows) {
        chunk += QByteArray::number(r.rowid);
        for (const FieldDef& f : t.fields) {
            chunk += '\t';
            // A missing text means NULL and is written as \N, which COPY keeps apart from an empty
            // string.
            const auto text = serverFieldText(r.value(f.name), f.type);
            if (text)
                appendCopyValue(chunk, *text);
            else
                chunk += "\\N";
        }
        chunk += '\n';
        // The size is checked after a complete row, so a chunk ends at a row boundary and may
        // exceed 1 MiB (1,048,576 bytes) by part of a row.
        if (chunk.size() > (1 << 20)) {
            c.copyInPut(chunk);
            chunk.clear();
        }
    }
    if (!chunk.isEmpty())
        c.copyInPut(chunk);
    // The COPY has to be ended before the connection accepts the setval. Copied identities do not
    // advance the sequence: with 57 as the highest, setval makes the next generated one 58.
    c.copyInEnd();
    // New rows continue after the highest identity moved.
    if (!rows.isEmpty())
        c.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'rowid'), (SELECT max(rowid) FROM %1))")
                   .arg(quoteIdent(t.sqlName)),
               {}, t.sqlName);
}

void writeToFolder(Store& to, const TableDef& t, const QList<Row>& rows) {
    // A counter field is the row's identity there already.
    const bool counter =
        std::any_of(t.fields.cbegin(), t.fields.cend(), [](const FieldDef& f) { return f.type == FieldType::AutoInc; });
    // SQL parameters count from 1. With a counter field, fields[3] binds at 4; otherwise rowid
    // takes place 1 and fields[3] binds at 5.
    const int first = counter ? 1 : 2;
    QStringList cols, marks;
    if (!counter) {
        cols << QStringLiteral("rowid");
        marks << QStringLiteral("?");
    }
    for (const FieldDef& f : t.fields) {
        cols << quoteIdent(f.name);
        marks << QStringLiteral("?");
    }
    SQLite::Statement ins(to.db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(quoteIdent(t.sqlName), cols.join(','), marks.join(','))
                                       .toStdString());
    for (const Row& r : rows) {
        ins.reset();
        // Null values are skipped below, so without clearing they would store the value of the row
        // before.
        ins.clearBindings();
        if (!counter)
            ins.bind(1, static_cast<int64_t>(r.rowid));
        for (int i = 0; i < t.fields.size(); ++i) {
            const QVariant v = r.value(t.fields[i].name);
            if (v.isNull())
                continue;
            switch (t.fields[i].type) {
            case FieldType::String:
                ins.bind(i + first, v.toString().toStdString());
                break;
            case FieldType::Date:
                ins.bind(i + first, v.toDate().toString(Qt::ISODate).toStdString());
                break;
            case FieldType::Float:
                ins.bind(i + first, v.toDouble());
                break;
            case FieldType::Boolean:
                ins.bind(i + first, v.toBool() ? 1 : 0);
                break;
            default:
                // Integers of the remaining types, the counter included, go in as 64 bits. A
                // counter carries the row's identity over as its own value.
                ins.bind(i + first, static_cast<int64_t>(v.toLongLong()));
                break;
            }
        }
        ins.exec();
    }
}

QList<MovedTable> copyTables(Store& from, Store& to, Prompter& prompter) {
    const QList<TableDef>& tables = tableCatalog();
    QList<MovedTable> moved;
    prompter.progressBegin(QStringLiteral("Der Datenbestand wird nach %1 übertragen").arg(to.path()),
                           int(tables.size()));
    // Opened before createTables so that the new tables belong to the same transaction as the
    // rows.
    Store::Transaction tx(to);
    try {
        to.createTables();
        for (int i = 0; i < tables.size(); ++i) {
            const TableDef& t = tables[i];
            const QList<Row> rows = from.select(t);
            if (to.onServer())
                writeToServer(to, t, rows);
            else
                writeToFolder(to, t, rows);
            // Both tallies are taken before the commit, while a mismatch can still stop the whole
            // move. Comparing with rows.size() also shows whether the select returned as many rows
            // as the source counts.
            const Tally source = tallyOf(from, t), target = tallyOf(to, t);
            if (source.rows != target.rows || source.idSum != target.idSum || target.rows != rows.size())
                throw StoreError(OtherError,
                                 QStringLiteral("Die Tabelle %1 ist nicht vollständig angekommen (%2 von %3 Zeilen); "
                                                "es wurde nichts übertragen.")
                                     .arg(t.sqlName)
                                     .arg(target.rows)
                                     .arg(source.rows),
                                 t.sqlName);
            moved.append({t.sqlName, target.rows});
            prompter.progressStep(i + 1);
        }
        tx.commit();
    } catch (const StoreError&) {
        prompter.progressEnd();
        throw;
    } catch (const std::exception& e) {
        // Other exceptions, such as those of SQLiteCpp, are turned into a StoreError, so callers
        // have one type to catch. The progress display is closed on this path too.
        prompter.progressEnd();
        rethrowAsStoreError(e, {});
    }
    prompter.progressEnd();
    return moved;
}

} // namespace

QList<MovedTable> moveToServer(Store& from, const QString& uri, Prompter& prompter,
                               const Store::PasswordAsk& askPassword) {
    // An empty askPassword falls back to asking through the prompter.
    const auto to = Store::openEmptyServer(
        uri, askPassword ? askPassword : [&](const QString& p) { return prompter.askPassword(p); });
    return copyTables(from, *to, prompter);
}

QList<MovedTable> moveToFolder(Store& from, const QString& dataFolder, Prompter& prompter) {
    const QString file = QDir(dataFolder).filePath(Store::fileName());
    // Must be determined before Store::create makes the file. A file of zero length counts as not
    // there.
    const bool existed = QFileInfo(file).exists() && QFileInfo(file).size() > 0;
    QList<MovedTable> moved;
    try {
        // The store lives inside the try block, so it is destroyed before the handler below
        // deletes its files.
        const auto to = Store::create(dataFolder);
        for (const TableDef& t : tableCatalog())
            if (to->count(t.sqlName) != 0)
                throw StoreError(OtherError, QStringLiteral("Der Datenbestand %1 enthält schon Daten (Tabelle %2); er "
                                                            "wird nicht überschrieben.")
                                                 .arg(to->path(), t.sqlName));
        moved = copyTables(from, *to, prompter);
    } catch (...) {
        // A file made here goes again: the folder stays as it was.
        if (!existed)
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(file + suffix);
        throw;
    }
    return moved;
}

} // namespace hv
