/*
 * Mirrors an order list in a hash from order number to row id and quantity, so lookups need no
 * query. Each change goes to the store first and to the hash second, which keeps the hash
 * unchanged when the store throws. A rollback by the caller does not reach the hash, so the object
 * must not be used after one.
 */
#include "orders/QuantityTable.h"

namespace hv {

QuantityTable::QuantityTable(Store& store, const QString& table) : m_store(store), m_table(table) {
    const TableDef* t = findTable(table);
    const FieldDef* f = t ? t->field(QStringLiteral("BSNR")) : nullptr;
    m_upper = f && f->upperCase;
    // Stored numbers are only trimmed, while lookups also go through key(); an upper-case field
    // must therefore already hold upper case. Of two rows with the same number the later one is
    // kept in the hash.
    for (const Row& r : m_store.select(m_table))
        m_lines.insert(r.value(QStringLiteral("BSNR")).toString().trimmed(),
                       {r.rowid, r.value(QStringLiteral("Darab")).toLongLong()});
}

QString QuantityTable::key(const QString& bsnr) const {
    const QString k = bsnr.trimmed();
    return m_upper ? k.toUpper() : k;
}

void QuantityTable::add(const QString& bsnr, qint64 quantity) {
    const QString k = key(bsnr);
    auto it = m_lines.find(k);
    if (it != m_lines.end()) {
        setQuantity(k, it->darab + quantity);
        return;
    }
    Row r;
    r.set(QStringLiteral("BSNR"), k);
    r.set(QStringLiteral("Darab"), quantity);
    const qint64 rowid = m_store.insert(m_table, r);
    m_lines.insert(k, {rowid, quantity});
}

void QuantityTable::setQuantity(const QString& bsnr, qint64 quantity) {
    auto it = m_lines.find(key(bsnr));
    if (it == m_lines.end())
        return;
    Row r;
    r.rowid = it->rowid;
    r.set(QStringLiteral("Darab"), quantity);
    m_store.update(m_table, r); // refuses a sum beyond the field's range
    it->darab = quantity;
}

void QuantityTable::remove(const QString& bsnr) {
    auto it = m_lines.find(key(bsnr));
    if (it == m_lines.end())
        return;
    m_store.remove(m_table, it->rowid);
    m_lines.erase(it);
}

void QuantityTable::rename(const QString& from, const QString& to) {
    const QString f = key(from), t = key(to);
    auto it = m_lines.find(f);
    if (it == m_lines.end() || f == t)
        return;
    if (m_lines.contains(t)) {
        // The quantity is saved first because remove() invalidates the iterator. Renaming a line
        // of 5 to a number that already has 3 leaves one line of 8, in the row of the target
        // number.
        const qint64 moved = it->darab;
        remove(f);
        setQuantity(t, quantity(t) + moved);
        return;
    }
    // A copy, since the entry is erased before the line goes back in under its new number.
    const Line line = *it;
    Row r;
    r.rowid = line.rowid;
    r.set(QStringLiteral("BSNR"), t);
    m_store.update(m_table, r);
    m_lines.erase(it);
    m_lines.insert(t, line);
}

} // namespace hv
