// Rows of the program's own SQL on either engine, and its own writes.
#include "data/ServerConnection.h"
#include "data/Store.h"

#include <QDate>
#include <SQLiteCpp/SQLiteCpp.h>
#include <charconv>
#include <sqlite3.h>

namespace hv {

// On a server the whole result is fetched here and next() walks through it; on the embedded engine
// the statement is only prepared and bound, and next() steps it. Failures on either path leave as
// a StoreError that names no table.
Store::Query::Query(Store& s, const QString& sql, const QVariantList& binds) : m_s(s), m_sql(sql) {
    try {
        if (s.m_server) {
            m_result = std::make_unique<ServerResult>(s.m_server->exec(sql, binds));
            return;
        }
        m_st = s.preparedRaw(sql);
        // The same SQL still being read further up: this one gets a statement of its own.
        if (sqlite3_stmt_busy(m_st)) {
            // Binding or stepping the statement an outer reader is still on would disturb that
            // reader's position. The copy lives in m_own, which also tells the destructor that the
            // shared statement is not ours to reset.
            m_own = prepareEngineStatement(s.m_db->getHandle(), sql.toUtf8());
            m_st = m_own.get();
        }
        // SQLite counts parameters from 1 and the list counts from 0, so binds[0] goes to
        // parameter 1.
        for (int i = 0; i < binds.size(); ++i)
            bindAnyValue(m_st, i + 1, binds[i]);
    } catch (const std::exception& e) {
        // No destructor runs for an object whose constructor threw, so the reset and unbinding
        // have to happen here as well.
        if (m_st && !m_own) {
            sqlite3_reset(m_st);
            sqlite3_clear_bindings(m_st);
        }
        rethrowAsStoreError(e, {});
    }
}

// The shared statement goes back reset and unbound, so the next query with the same SQL finds it
// neither busy nor holding old values.
Store::Query::~Query() {
    if (m_st && !m_own) {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
}

bool Store::Query::next() {
    if (m_result)
        return ++m_row < m_result->rows();
    try {
        return stepRow(m_st);
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, {});
    }
}

bool Store::Query::isNull(int c) const {
    return m_result ? m_result->isNull(m_row, c) : sqlite3_column_type(m_st, c) == SQLITE_NULL;
}

// A server value with a decimal point is cut toward zero: "12.75" goes through real() and comes
// back as 12. Whole numbers skip that detour, because a double cannot hold large 64-bit integers
// exactly.
qint64 Store::Query::int64(int c) const {
    if (!m_result)
        return sqlite3_column_int64(m_st, c);
    // Sums and averages may come back with decimals.
    if (m_result->bytes(m_row, c).contains('.'))
        return qint64(real(c));
    return m_result->integer(m_row, c);
}

double Store::Query::real(int c) const {
    if (!m_result)
        return sqlite3_column_double(m_st, c);
    const QByteArrayView b = m_result->bytes(m_row, c);
    double d = 0;
    // from_chars ignores the locale, so the point is the decimal sign on any system. Text it
    // cannot read leaves d at 0.
    std::from_chars(b.data(), b.data() + b.size(), d);
    return d;
}

QString Store::Query::text(int c) const {
    if (!m_result)
        return columnText(m_st, c);
    return m_result->isNull(m_row, c) ? QString() : m_result->text(m_row, c);
}

QVariant Store::Query::value(int c, FieldType t) const {
    if (!m_result)
        return storedValue(m_st, c, t);
    // NULL leaves as an invalid QVariant before any conversion, which keeps it distinct from 0,
    // false or an empty text.
    if (isNull(c))
        return {};
    switch (t) {
    case FieldType::String:
        return text(c);
    case FieldType::Date:
        return QDate::fromString(text(c), Qt::ISODate);
    case FieldType::Float:
        return real(c);
    case FieldType::Boolean:
        return int64(c) != 0;
    default:
        return int(int64(c));
    }
}

qint64 Store::execute(const QString& sql, const QVariantList& binds, const QString& table) {
    if (m_server) {
        const ServerResult r = serverGuarded(table, [&] { return m_server->exec(sql, binds, table); });
        if (!table.isEmpty())
            touch(table);
        return r.affected();
    }
    try {
        sqlite3_stmt* st = preparedRaw(sql);
        // Runs on each way out, including a bind or step that throws, so the prepared statement
        // can be used again.
        const std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> done(st, [](sqlite3_stmt* q) {
            sqlite3_reset(q);
            sqlite3_clear_bindings(q);
        });
        for (int i = 0; i < binds.size(); ++i)
            bindAnyValue(st, i + 1, binds[i]);
        // Returned rows are dropped, but the statement still has to be stepped to its end for all
        // of its work to be done.
        while (stepRow(st)) {
        }
        if (!table.isEmpty())
            touch(table);
        return sqlite3_changes(m_db->getHandle());
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, table);
    }
}

// Asked of the embedded database itself, so a data set made without the index
// keeps the first-row reading; the server's tables are always made from the catalogue.
bool Store::uniqueColumn(const QString& table, const QString& column) {
    if (m_server) {
        const TableDef* t = findTable(table);
        if (!t)
            return false;
        // An index over two columns says nothing about either one alone, and a case-insensitive
        // one does not follow the plain comparison a join makes.
        for (const IndexDef& i : t->indexes)
            if (i.unique && !i.caseInsensitive && i.fields.size() == 1 &&
                i.fields.first().compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    try {
        SQLite::Statement list(*m_db, QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdent(table)).toStdString());
        while (list.executeStep()) {
            if (list.getColumn(2).getInt() != 1 || list.getColumn(4).getInt() != 0)
                continue; // not unique, or partial
            SQLite::Statement info(*m_db, QStringLiteral("PRAGMA index_info(%1)")
                                              .arg(quoteIdent(QString::fromUtf8(list.getColumn(1).getText())))
                                              .toStdString());
            int columns = 0;
            bool matches = false;
            while (info.executeStep()) {
                ++columns;
                matches = QString::fromUtf8(info.getColumn(2).getText()).compare(column, Qt::CaseInsensitive) == 0;
            }
            if (columns == 1 && matches)
                return true;
        }
    } catch (const std::exception&) {
    }
    // An error also ends here as "not unique". That answer costs only speed: lookupSql then writes
    // a subquery, which gives the right row for unique keys too.
    return false;
}

} // namespace hv
