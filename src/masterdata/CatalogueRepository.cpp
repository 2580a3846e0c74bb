/*
 * Reads and writes the table arlista through SQLite and hands out CatalogueArticle values.
 * Everything rests on one shared order: an Art value is at once the index into the table
 * definition's fields and into the article's values. Reads prepare their own statement, while
 * update and insert reuse cached ones. SQLite exceptions are passed to rethrowAsStoreError, so
 * callers handle StoreError only.
 */
#include "masterdata/CatalogueRepository.h"

#include "data/Store.h"

#include <QSet>
#include <SQLiteCpp/SQLiteCpp.h>

namespace hv {

namespace {

const TableDef& arlista() {
    return *findTable(QStringLiteral("arlista"));
}

// rowid comes first, so field i of the table is result column i + 1; readArticle counts on this.
QString columnList() {
    QStringList c{"rowid"};
    for (const FieldDef& f : arlista().fields)
        c << quoteIdent(f.name);
    return c.join(',');
}

// NULL becomes an invalid QVariant, the article's form of a blank field, and bind() turns it back
// into NULL. Types other than text and float are read as int.
QVariant readColumn(const SQLite::Column& c, FieldType t) {
    if (c.isNull())
        return {};
    switch (t) {
    case FieldType::String:
        return QString::fromUtf8(c.getText());
    case FieldType::Float:
        return c.getDouble();
    default:
        return int(c.getInt64());
    }
}

CatalogueArticle readArticle(SQLite::Statement& st) {
    const TableDef& t = arlista();
    CatalogueArticle a;
    a.rowid = st.getColumn(0).getInt64();
    for (int i = 0; i < kArticleFieldCount; ++i)
        a.v[size_t(i)] = readColumn(st.getColumn(i + 1), t.fields[i].type);
    return a;
}

void bind(SQLite::Statement& st, int index, const QVariant& v, FieldType t) {
    if (!v.isValid() || v.isNull())
        st.bind(index);
    else if (t == FieldType::String)
        st.bind(index, v.toString().toStdString());
    else if (t == FieldType::Float)
        st.bind(index, v.toDouble());
    else
        st.bind(index, static_cast<int64_t>(v.toLongLong()));
}

} // namespace

CatalogueRepository::CatalogueRepository(Store& store) : m_store(store) {}
// Defined here because destroying the cached unique_ptrs needs the complete type
// SQLite::Statement.
CatalogueRepository::~CatalogueRepository() = default;

// Prepares each SQL text once, so a loop that updates the same fields for thousands of articles
// reuses one statement. The reference stays owned by the cache, and a caller must be done with it
// before the same SQL is requested again.
SQLite::Statement& CatalogueRepository::statement(const QString& sql) {
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, std::make_unique<SQLite::Statement>(m_store.db(), sql.toStdString())).first;
    SQLite::Statement& st = *it->second;
    // tryReset() doesn't throw, so a failure of the previous run isn't raised again here. SQLite
    // keeps bound values across a reset, hence the separate clearing.
    st.tryReset();
    st.clearBindings();
    return st;
}

QList<CatalogueArticle> CatalogueRepository::loadAll() const {
    QList<CatalogueArticle> out;
    try {
        out.reserve(count());
        SQLite::Statement st(
            m_store.db(), QStringLiteral("SELECT %1 FROM arlista ORDER BY \"BSNR\"").arg(columnList()).toStdString());
        while (st.executeStep())
            out.append(readArticle(st));
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("arlista"));
    }
    return out;
}

// The number is bound as given, with no trimming or upper-casing here. A miss returns nullopt and
// is not an error.
std::optional<CatalogueArticle> CatalogueRepository::find(const QString& bsnr) const {
    try {
        SQLite::Statement st(
            m_store.db(), QStringLiteral("SELECT %1 FROM arlista WHERE \"BSNR\" = ?").arg(columnList()).toStdString());
        st.bind(1, bsnr.toStdString());
        if (st.executeStep())
            return readArticle(st);
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("arlista"));
    }
    return std::nullopt;
}

std::optional<CatalogueArticle> CatalogueRepository::byRowid(qint64 rowid) const {
    try {
        SQLite::Statement st(m_store.db(),
                             QStringLiteral("SELECT %1 FROM arlista WHERE rowid = ?").arg(columnList()).toStdString());
        st.bind(1, static_cast<int64_t>(rowid));
        if (st.executeStep())
            return readArticle(st);
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("arlista"));
    }
    return std::nullopt;
}

int CatalogueRepository::count() const {
    return m_store.count(QStringLiteral("arlista"));
}

// Writes only the named fields to the row a.rowid; a rowid that isn't in the table changes nothing
// and raises no error. `fields` must not be empty, or the SQL is invalid. With `checked` the
// values are bound as they are, otherwise they go through Store::normalise first.
void CatalogueRepository::update(const CatalogueArticle& a, const QList<Art>& fields, bool checked) {
    const TableDef& t = arlista();
    QStringList sets;
    for (Art f : fields)
        sets << quoteIdent(t.fields[int(f)].name) + "=?";
    try {
        SQLite::Statement& st = statement(QStringLiteral("UPDATE arlista SET %1 WHERE rowid=?").arg(sets.join(',')));
        // SQLite counts parameters from 1. For PREIS and Grupp they take 1 and 2, and i then
        // stands at 3 for the rowid.
        int i = 1;
        for (Art f : fields)
            bind(st, i++, checked ? a[f] : Store::normalise(t, t.fields[int(f)], a[f]), t.fields[int(f)].type);
        st.bind(i, static_cast<int64_t>(a.rowid));
        st.exec();
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("arlista"));
    }
    m_store.touch(QStringLiteral("arlista"));
}

// Columns not named in `fields` get the table's default. The article itself is not changed, so the
// caller takes the new rowid from the return value.
qint64 CatalogueRepository::insert(const CatalogueArticle& a, const QList<Art>& fields, bool checked) {
    const TableDef& t = arlista();
    QStringList cols, marks;
    for (Art f : fields) {
        cols << quoteIdent(t.fields[int(f)].name);
        marks << "?";
    }
    try {
        SQLite::Statement& st =
            statement(QStringLiteral("INSERT INTO arlista (%1) VALUES (%2)").arg(cols.join(','), marks.join(',')));
        int i = 1;
        for (Art f : fields)
            bind(st, i++, checked ? a[f] : Store::normalise(t, t.fields[int(f)], a[f]), t.fields[int(f)].type);
        st.exec();
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("arlista"));
    }
    m_store.touch(QStringLiteral("arlista"));
    return m_store.db().getLastInsertRowid();
}

void CatalogueRepository::remove(qint64 rowid) {
    m_store.remove(QStringLiteral("arlista"), rowid);
}

QSet<QString> CatalogueRepository::referencedOrderNumbers() const {
    QSet<QString> out;
    try {
        // UNION drops repeated numbers across all five columns. Blank fields may still yield a
        // NULL row, which is skipped below.
        SQLite::Statement st(m_store.db(), "SELECT \"BSNR\" FROM modul UNION SELECT \"TSBSNR\" FROM modul UNION "
                                           "SELECT \"Bsnr\" FROM profil UNION SELECT \"REHAU\" FROM converter UNION "
                                           "SELECT \"ACTUAL\" FROM converter");
        while (st.executeStep())
            if (!st.getColumn(0).isNull())
                out.insert(QString::fromUtf8(st.getColumn(0).getText()));
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("modul"));
    }
    return out;
}

// Reads just rowid and one field, which is cheaper than loadAll() when only a lookup is needed.
// Without a group all articles are returned; with one, articles whose Grupp is blank never match.
// The order is defined only for BSNR.
std::vector<CatalogueRepository::KeyedRow> CatalogueRepository::keys(Art field, std::optional<int> group) const {
    std::vector<KeyedRow> out;
    const QString col = quoteIdent(arlista().fields[int(field)].name);
    QString sql = QStringLiteral("SELECT rowid, %1 FROM arlista").arg(col);
    if (group)
        sql += QStringLiteral(" WHERE \"Grupp\" = ?");
    // The order number is the key: its index gives the order for free.
    if (field == Art::BSNR)
        sql += QStringLiteral(" ORDER BY \"BSNR\"");
    try {
        // The count of the whole table is an upper bound when a group is given.
        out.reserve(size_t(count()));
        SQLite::Statement st(m_store.db(), sql.toStdString());
        if (group)
            st.bind(1, *group);
        // A blank field is returned as an empty key, not left out.
        while (st.executeStep())
            out.push_back({st.getColumn(0).getInt64(),
                           st.getColumn(1).isNull() ? QString() : QString::fromUtf8(st.getColumn(1).getText())});
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("arlista"));
    }
    return out;
}

void CatalogueRepository::touch() {
    m_store.touch(QStringLiteral("arlista"));
}

} // namespace hv
