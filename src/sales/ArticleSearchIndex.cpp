/*
 * Builds and serves in-memory orders of the table arlista, one for each search column asked for.
 * The lookups go through order(), which compares the store's change count with m_generation, drops
 * the cached orders when they differ and reads the table if the wanted column is absent. Within an
 * Order, rowids and keys run in parallel by position, and positions maps a row id back to its
 * place. The references handed out point into m_orders, so use them before the next call that may
 * clear or extend it.
 */
#include "sales/ArticleSearchIndex.h"

#include "data/Store.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <numeric>

namespace hv {

ArticleSearchIndex::ArticleSearchIndex(Store& store) : m_store(store) {}

const QStringList& ArticleSearchIndex::columns() {
    static const QStringList c{QStringLiteral("BSNR"), QStringLiteral("ARTIKEL"), QStringLiteral("BEZEICHN"),
                               QStringLiteral("Nemet"), QStringLiteral("Szerb")};
    return c;
}

quint64 ArticleSearchIndex::generation() const {
    return m_store.generation(QStringLiteral("arlista"));
}

void ArticleSearchIndex::invalidate() {
    m_orders.clear();
    m_generation = ~0ull;
}

ArticleSearchIndex::Order& ArticleSearchIndex::order(const QString& column) {
    const quint64 gen = m_store.generation(QStringLiteral("arlista"));
    if (gen != m_generation) {
        m_orders.clear();
        m_generation = gen;
    }
    // Takes the spelling from the fixed list, so "artikel" and "ARTIKEL" share one cached order
    // and only listed names reach the SQL text.
    QString col;
    for (const QString& c : columns())
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            col = c;
    if (col.isEmpty())
        throw StoreError(OtherError, QStringLiteral("Unbekannte Suchspalte: %1").arg(column),
                         QStringLiteral("arlista"));
    auto it = m_orders.find(col);
    if (it != m_orders.end())
        return *it;

    Order o;
    std::vector<QString> keys;
    QVector<qint64> ids;
    try {
        // The column name comes from the fixed list above, never from the user.
        SQLite::Statement st(m_store.db(), QStringLiteral("SELECT rowid, %1 FROM arlista ORDER BY \"BSNR\", rowid")
                                               .arg(quoteIdent(col))
                                               .toStdString());
        while (st.executeStep()) {
            ids.append(st.getColumn(0).getInt64());
            const SQLite::Column c = st.getColumn(1);
            // NULL becomes an empty key, which sorts before every other text.
            keys.push_back(c.isNull() ? QString() : foldKey(QString::fromUtf8(c.getText())));
        }
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("arlista"));
    }
    // Sorts indices instead of the keys so that ids and keys stay paired: keys c, a, b give idx 1,
    // 2, 0. The sort must be stable, because the BSNR order of equal keys comes from the query
    // alone.
    std::vector<int> idx(keys.size());
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    o.rowids.reserve(qsizetype(idx.size()));
    o.keys.reserve(idx.size());
    o.positions.reserve(qsizetype(idx.size()));
    for (int i : idx) {
        o.positions.insert(ids[i], int(o.rowids.size()));
        o.rowids.append(ids[i]);
        o.keys.push_back(std::move(keys[size_t(i)]));
    }
    return *m_orders.insert(col, std::move(o));
}

int ArticleSearchIndex::count() {
    return int(rowids(QStringLiteral("BSNR")).size());
}

const QVector<qint64>& ArticleSearchIndex::rowids(const QString& column) {
    return order(column).rowids;
}

int ArticleSearchIndex::positionOf(const QString& column, qint64 rowid) {
    return order(column).positions.value(rowid, -1);
}

// The binary search needs text folded and compared just as the keys were when sorted. With keys
// a10, a20, b5, "A2" gives 1 and "c" gives -1.
int ArticleSearchIndex::nearest(const QString& column, const QString& text) {
    const Order& o = order(column);
    const QString key = foldKey(text);
    const auto it = std::lower_bound(o.keys.begin(), o.keys.end(), key);
    return it == o.keys.end() ? -1 : int(it - o.keys.begin());
}

QVector<int> ArticleSearchIndex::containing(const QString& column, const QString& text, int limit) {
    const Order& o = order(column);
    const QString key = foldKey(text);
    QVector<int> out;
    for (int i = 0; i < int(o.keys.size()); ++i) {
        if (o.keys[size_t(i)].contains(key)) {
            out.append(i);
            if (limit > 0 && out.size() >= limit)
                break;
        }
    }
    return out;
}

} // namespace hv
