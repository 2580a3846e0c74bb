#include "orders/StockTable.h"

namespace hv {

StockTable::StockTable(Store& store, const QString& where) : m_store(store) {
    for (const Row& r : m_store.select(QStringLiteral("keszlet"), where)) {
        const QString bsnr = r.value(QStringLiteral("Bsnr")).toString();
        if (!m_rows.contains(bsnr)) // rows come in (Bsnr, rowid) order: the first one counts
            m_rows.insert(bsnr, {r.rowid, r.value(QStringLiteral("Darab")).toLongLong()});
    }
}

namespace {

// Stock rows of a list's articles and of their cartons (the list is one of our own tables).
QString articlesOf(const char* list) {
    return QStringLiteral("\"Bsnr\" IN (SELECT \"BSNR\" FROM \"%1\") OR \"Bsnr\" IN "
                          "(SELECT a.\"BSNR2\" FROM \"arlista\" a JOIN \"%1\" o ON a.\"BSNR\" = o.\"BSNR\")")
        .arg(QLatin1String(list));
}

} // namespace

StockTable StockTable::forOrderList(Store& store) {
    return StockTable(store, articlesOf("osszesit"));
}

StockTable StockTable::forBothLists(Store& store) {
    return StockTable(store, articlesOf("osszesit") + QStringLiteral(" OR ") + articlesOf("reszosszesit"));
}

StockTable StockTable::all(Store& store) {
    return StockTable(store, {});
}

std::optional<qint64> StockTable::darab(const QString& bsnr) const {
    const auto it = m_rows.find(bsnr);
    if (it == m_rows.end())
        return std::nullopt;
    return it->darab;
}

void StockTable::ensure(const QString& bsnr, qint64 darab) {
    if (m_rows.contains(bsnr))
        return;
    Row r;
    r.set(QStringLiteral("Bsnr"), bsnr);
    r.set(QStringLiteral("Darab"), darab);
    const qint64 rowid = m_store.insert(QStringLiteral("keszlet"), r);
    m_rows.insert(bsnr, {rowid, darab});
}

void StockTable::setDarab(const QString& bsnr, qint64 darab) {
    auto it = m_rows.find(bsnr);
    if (it == m_rows.end() || it->darab == darab)
        return;
    Row r;
    r.rowid = it->rowid;
    r.set(QStringLiteral("Darab"), darab);
    m_store.update(QStringLiteral("keszlet"), r);
    it->darab = darab;
}

} // namespace hv
