/*
 * Loads the stock rows a booking can touch into a hash and writes changed amounts back one row at
 * a time. A factory builds the SELECT of article numbers, the constructor joins it to the stock,
 * and later reads are answered from the hash. The order list is read separately, and its Keszet is
 * written back through the same object. Writes that would change nothing are skipped.
 */
#include "orders/StockTable.h"

#include <QStringList>
#include <SQLiteCpp/SQLiteCpp.h>
#include <limits>

namespace hv {

namespace {

// Article numbers of a list and of their cartons (the lists are tables of our own).
// CROSS JOIN keeps the list as the outer loop: left to itself the planner
// walks the whole catalogue and probes the (mostly short) list.
QString articlesOf(const char* list) {
    // UNION drops duplicates, so a carton that is also ordered itself comes once. Only one step is
    // followed: if 100 is listed with carton 200, the result is 100 and 200, but not a carton of
    // 200.
    return QStringLiteral("SELECT \"BSNR\" AS b FROM \"%1\" UNION SELECT a.\"BSNR2\" FROM \"%1\" o "
                          "CROSS JOIN \"arlista\" a ON a.\"BSNR\" = o.\"BSNR\"")
        .arg(QLatin1String(list));
}

QString text(SQLite::Column c) {
    return c.isNull() ? QString() : QString::fromUtf8(c.getText());
}

// Integer fields hold 32 bits; a booking beyond them is refused like any post.
void checkRange(qint64 v, const char* table, const char* field) {
    // 2147483647 still passes, 2147483648 throws. Callers check before they run the update, so a
    // refused value changes neither the table nor the values held in memory.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw StoreError(ValueTooLarge,
                         QStringLiteral("Der Wert %1 liegt außerhalb des Bereichs des Feldes %2.%3.")
                             .arg(v)
                             .arg(QLatin1String(table), QLatin1String(field)),
                         QLatin1String(table), QLatin1String(field));
}

} // namespace

// Bookings touch thousands of rows: they read and write through plain
// statements instead of whole rows.
StockTable::StockTable(Store& store, const QString& numbers) : m_store(store) {
    // Looked up by the stock's index on Bsnr, number by number.
    const QString sql = QStringLiteral("SELECT k.rowid, k.\"Bsnr\", k.\"Darab\" FROM (%1) n "
                                       "CROSS JOIN \"keszlet\" k ON k.\"Bsnr\" = n.b")
                            .arg(numbers);
    try {
        SQLite::Statement q(store.db(), sql.toStdString());
        while (q.executeStep()) {
            const QString bsnr = text(q.getColumn(1));
            const qint64 rowid = q.getColumn(0).getInt64();
            // The join promises no order among rows sharing a number, so the lowest rowid is kept:
            // rows 7 and then 3 leave the entry of row 3.
            auto it = m_rows.find(bsnr);
            // The first row of a number (in file order) counts.
            if (it == m_rows.end())
                m_rows.insert(bsnr, {rowid, q.getColumn(2).getInt64()});
            else if (rowid < it->rowid)
                *it = {rowid, q.getColumn(2).getInt64()};
        }
    } catch (const StoreError&) {
        // A StoreError goes on unchanged instead of passing through the conversion below.
        throw;
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("keszlet"));
    }
}

// Defaulted here, where SQLite::Statement is a complete type, because the unique_ptr members need
// that to destroy their statements.
StockTable::StockTable(StockTable&&) noexcept = default;
StockTable::~StockTable() = default;

StockTable StockTable::forOrderList(Store& store) {
    return StockTable(store, articlesOf("osszesit"));
}

StockTable StockTable::forBothLists(Store& store) {
    return StockTable(store, articlesOf("osszesit") + QStringLiteral(" UNION ") + articlesOf("reszosszesit"));
}

std::optional<qint64> StockTable::darab(const QString& bsnr) const {
    const auto it = m_rows.find(bsnr);
    if (it == m_rows.end())
        return std::nullopt;
    return it->darab;
}

// A copy, so a computation such as commissionLevels can change the levels without touching this
// table or the store.
StockLevels StockTable::levels() const {
    StockLevels out;
    out.reserve(m_rows.size());
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        out.insert(it.key(), it->darab);
    return out;
}

// An existing row keeps its amount, whatever darab says. The new rowid goes into the hash so that
// setDarab can update the row later.
void StockTable::ensure(const QString& bsnr, qint64 darab) {
    if (m_rows.contains(bsnr))
        return;
    Row r;
    r.set(QStringLiteral("Bsnr"), bsnr);
    r.set(QStringLiteral("Darab"), darab);
    const qint64 rowid = m_store.insert(QStringLiteral("keszlet"), r);
    m_rows.insert(bsnr, {rowid, darab});
}

// A number without a stock row is passed over silently, so call ensure first where the amount must
// be kept.
void StockTable::setDarab(const QString& bsnr, qint64 darab) {
    auto it = m_rows.find(bsnr);
    if (it == m_rows.end() || it->darab == darab)
        return;
    checkRange(darab, "keszlet", "Darab");
    try {
        if (!m_updateStock)
            m_updateStock = std::make_unique<SQLite::Statement>(m_store.db(),
                                                                "UPDATE \"keszlet\" SET \"Darab\" = ? WHERE rowid = ?");
        SQLite::Statement& q = *m_updateStock;
        // SQLite refuses to bind values to a statement that has run and was not reset, so the
        // reset comes before the binds.
        q.reset();
        q.bind(1, static_cast<int64_t>(darab));
        q.bind(2, static_cast<int64_t>(it->rowid));
        q.exec();
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("keszlet"));
    }
    // The plain statement goes past the store's own write methods, so the changed table is
    // reported separately.
    m_store.touch(QStringLiteral("keszlet"));
    // Set only after the update succeeded. The hash takes no part in the transaction: after a
    // rollback, read the stock into a new StockTable.
    it->darab = darab;
}

QList<StockOrderLine> StockTable::orderLines(Store& store) {
    QList<StockOrderLine> out;
    try {
        SQLite::Statement q(store.db(),
                            "SELECT rowid, \"BSNR\", \"Darab\", \"Keszet\" FROM \"osszesit\" ORDER BY \"BSNR\", rowid");
        while (q.executeStep()) {
            const QString bsnr = text(q.getColumn(1));
            if (bsnr.isEmpty())
                continue;
            // A NULL stays a null QVariant, because writeKeszet has to tell a blank from a stored
            // 0.
            const SQLite::Column k = q.getColumn(3);
            out.append({q.getColumn(0).getInt64(), bsnr, q.getColumn(2).getInt64(),
                        k.isNull() ? QVariant() : QVariant(qint64(k.getInt64()))});
        }
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("osszesit"));
    }
    return out;
}

void StockTable::writeKeszet(StockOrderLine& line, qint64 keszet) {
    // A null QVariant converts to 0, so without the isNull test a first Keszet of 0 would never be
    // written and the field would stay blank.
    if (!line.keszet.isNull() && line.keszet.toLongLong() == keszet)
        return;
    checkRange(keszet, "osszesit", "Keszet");
    try {
        if (!m_updateKeszet)
            m_updateKeszet = std::make_unique<SQLite::Statement>(
                m_store.db(), "UPDATE \"osszesit\" SET \"Keszet\" = ? WHERE rowid = ?");
        SQLite::Statement& q = *m_updateKeszet;
        q.reset();
        q.bind(1, static_cast<int64_t>(keszet));
        q.bind(2, static_cast<int64_t>(line.rowid));
        q.exec();
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, QStringLiteral("osszesit"));
    }
    m_store.touch(QStringLiteral("osszesit"));
    line.keszet = keszet;
}

} // namespace hv
