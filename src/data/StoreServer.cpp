// The store's operations on a PostgreSQL server: the same rows, values and
// errors as on the embedded engine.
#include "data/ServerConnection.h"
#include "data/ServerSchema.h"
#include "data/Store.h"

#include <QDate>
#include <SQLiteCpp/SQLiteCpp.h>
#include <charconv>

namespace hv {

// Counts user tables in all schemas of the database, leaving out PostgreSQL's own two.
static qint64 tablesOf(ServerConnection& c) {
    return c
        .exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname NOT IN "
                             "('pg_catalog', 'information_schema')"))
        .integer(0, 0);
}

// Opens a database that must already hold a data set: the schema table has to exist and its
// highest version must not exceed SchemaVersion. An older version is accepted without being
// changed here.
std::unique_ptr<Store> Store::openServer(const QString& uri, const PasswordAsk& askPassword) {
    std::unique_ptr<Store> s(new Store);
    s->m_server = ServerConnection::connect(uri, askPassword);
    s->m_path = s->m_server->address();
    ServerConnection& c = *s->m_server;
    const ServerResult has = c.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE tablename = ?"),
                                    {QString::fromLatin1(kServerSchemaTable)});
    // Checked before the version is read, because selecting from a missing table would give a bare
    // server error instead of this explanation.
    if (has.integer(0, 0) == 0)
        throw StoreError(OtherError, QStringLiteral("Die Datenbank %1 enthält keinen Datenbestand dieses Programms.\n"
                                                    "Übertragen Sie einen mit \"migrate\" dorthin.")
                                         .arg(s->m_path));
    const int version =
        int(c.exec(QStringLiteral("SELECT max(version) FROM %1").arg(kServerSchemaTable)).integer(0, 0));
    if (version > SchemaVersion)
        throw StoreError(OtherError, QStringLiteral("Der Datenbestand stammt von einer neueren Programmversion "
                                                    "(Schema %1, dieses Programm kennt %2).")
                                         .arg(version)
                                         .arg(SchemaVersion));
    return s;
}

// Accepts only a database without user tables and creates nothing itself. createServer builds on
// it, and a transfer can fill the store it returns.
std::unique_ptr<Store> Store::openEmptyServer(const QString& uri, const PasswordAsk& askPassword) {
    std::unique_ptr<Store> s(new Store);
    s->m_server = ServerConnection::connect(uri, askPassword);
    s->m_path = s->m_server->address();
    if (tablesOf(*s->m_server) != 0)
        throw StoreError(OtherError,
                         QStringLiteral("Die Datenbank %1 enthält schon Tabellen. Ein Datenbestand wird nur "
                                        "in eine leere Datenbank übertragen; sie bleibt, wie sie ist.")
                             .arg(s->m_path));
    return s;
}

std::unique_ptr<Store> Store::createServer(const QString& uri, const PasswordAsk& askPassword) {
    std::unique_ptr<Store> s = openEmptyServer(uri, askPassword);
    // PostgreSQL runs CREATE TABLE inside transactions, so the tables appear together at the
    // commit and not one by one.
    Transaction tx(*s);
    s->createTables();
    tx.commit();
    return s;
}

void Store::createTables() {
    if (!m_server)
        return; // the embedded store makes its tables when it is opened
    for (const QString& sql : serverSchemaStatements())
        m_server->exec(sql);
}

// Gate for code that talks to SQLite directly: with a server there is no embedded database behind
// m_db, so the caller gets an error it can show instead of a null dereference.
SQLite::Database& Store::db() {
    if (m_server)
        throw StoreError(OtherError,
                         QStringLiteral("Diese Funktion gibt es für einen Datenbestand auf dem Datenbankserver (%1) "
                                        "noch nicht. Sie steht für einen Datenbestand im Datenordner zur Verfügung.")
                             .arg(m_path));
    return *m_db;
}

// Turns one cell of a server result into the field's type. NULL is settled first and becomes an
// invalid QVariant; types not listed in the switch are read as int.
static QVariant serverValue(const ServerResult& r, int row, int c, FieldType t) {
    if (r.isNull(row, c))
        return {};
    const QByteArrayView b = r.bytes(row, c);
    switch (t) {
    case FieldType::String:
        return r.text(row, c);
    case FieldType::Date:
        return QDate::fromString(r.text(row, c), Qt::ISODate);
    case FieldType::Float: {
        double d = 0;
        std::from_chars(b.data(), b.data() + b.size(), d);
        return d;
    }
    case FieldType::Boolean:
        return r.integer(row, c) != 0;
    default:
        return int(r.integer(row, c));
    }
}

// The SQL must select the rowid first and then the fields in the order of t.fields: column 0
// becomes the row's id and column i + 1 fills field i. Another order would put values under the
// wrong names without an error. The layout is fetched once and shared by all rows.
QList<Row> Store::serverSelect(const TableDef& t, const QString& sql, const QVariantList& binds) const {
    const ServerResult r = m_server->exec(sql, binds.isEmpty() ? QVariantList{} : binds, t.sqlName);
    const std::shared_ptr<const RowLayout> layout = layoutOf(t);
    const int n = int(t.fields.size());
    QList<Row> out;
    out.reserve(r.rows());
    for (int row = 0; row < r.rows(); ++row) {
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values.append(serverValue(r, row, i + 1, t.fields[i].type));
        out.append(Row(layout, std::move(values), r.integer(row, 0)));
    }
    return out;
}

int Store::serverCount(const TableDef& t) const {
    return int(m_server->exec(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdent(t.sqlName)), {}, t.sqlName)
                   .integer(0, 0));
}

// Runs an insert or update whose values stand parallel to fields, with the rowid as the last
// parameter. With three values and a rowid, the rowid is parameter 4, so the SQL must have its
// rowid placeholder at the end. The result is the first column of the first returned row, or 0
// when no row comes back.
qint64 Store::serverWrite(const TableDef& t, const QString& sql, const QList<const FieldDef*>& fields,
                          const QVariantList& values, const std::optional<qint64>& rowid) {
    QList<std::optional<QByteArray>> params;
    for (int i = 0; i < values.size(); ++i)
        params << serverFieldText(values[i], fields[i]->type);
    if (rowid)
        params << QByteArray::number(*rowid);
    const ServerResult r = serverGuarded(t.sqlName, [&] {
        return m_server->execPrepared(ServerConnection::numberedPlaceholders(sql), params, t.sqlName);
    });
    // Reached only after the write succeeded; a refused one throws past it and leaves the table
    // unmarked.
    touch(t.sqlName);
    return r.rows() > 0 ? r.integer(0, 0) : 0;
}

// Runs a write and, inside a transaction, puts a savepoint around it. On success the savepoint is
// released; on a StoreError the work since it is undone and the error goes on to the caller, who
// can then continue the transaction or give it up.
ServerResult Store::serverGuarded(const QString& table, const std::function<ServerResult()>& write) {
    Q_UNUSED(table);
    // A refused statement inside a transaction leaves the rest of it usable, as
    // on the embedded engine: the server would otherwise refuse everything after it.
    const bool guarded = m_txDepth > 0;
    if (guarded)
        m_server->exec(QStringLiteral("SAVEPOINT hv_write"));
    try {
        ServerResult r = write();
        if (guarded)
            m_server->exec(QStringLiteral("RELEASE SAVEPOINT hv_write"));
        return r;
    } catch (const StoreError&) {
        if (guarded && m_server->inTransaction()) {
            // A failure of the rollback itself is swallowed so that the caller sees why the write
            // was refused, not the follow-up error.
            try {
                m_server->exec(QStringLiteral("ROLLBACK TO SAVEPOINT hv_write"));
            } catch (...) {
            }
        }
        throw;
    }
}

// Sends one row through the prepared insert. Parameters follow m_fields, so normalised must have a
// value at each of those positions; filled() has its say on each value before it becomes text. The
// statement has to return the new rowid as its first column.
qint64 Store::BulkInserter::serverInsert(const QVariantList& normalised) {
    QList<std::optional<QByteArray>> params;
    for (int i = 0; i < m_fields.size(); ++i)
        params << serverFieldText(filled(i, normalised[i]), m_fields[i]->type);
    const ServerResult r = m_s.m_server->execPrepared(m_serverSql, params, m_table->sqlName);
    return r.integer(0, 0);
}

} // namespace hv
