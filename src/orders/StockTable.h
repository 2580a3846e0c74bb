#pragma once

#include "data/Store.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace hv {

// Pieces in stock by article number; a number without an entry has no stock row.
using StockLevels = QHash<QString, qint64>;

// A line of the order list as the stock bookings read and write it.
struct StockOrderLine {
    qint64 rowid = 0;
    QString bsnr;
    qint64 darab = 0;
    QVariant keszet; // blank until the first booking
};

// Rows of the stock keszlet.DB by article number, read once and kept in step
// with every write. The stock's index on Bsnr is not unique: the first row of
// a number (in file order) is its stock row, as a keyed lookup finds it.
// Writes go straight to the store; callers run them inside one transaction,
// and a write the store refuses throws StoreError.
class StockTable {
public:
    // Only the stock rows of the order list's articles and of their cartons.
    static StockTable forOrderList(Store& store);
    // The same for the partial summary and the order list together.
    static StockTable forBothLists(Store& store);

    bool contains(const QString& bsnr) const { return m_rows.contains(bsnr); }
    // Pieces in stock; nothing when the article has no stock row.
    std::optional<qint64> darab(const QString& bsnr) const;
    StockLevels levels() const;
    // Appends a stock row holding `darab` when there is none.
    void ensure(const QString& bsnr, qint64 darab = 0);
    void setDarab(const QString& bsnr, qint64 darab);

    // The order list in BSNR order (lines without a number left out).
    static QList<StockOrderLine> orderLines(Store& store);
    // Writes a line's Keszet unless it holds that value already.
    void writeKeszet(StockOrderLine& line, qint64 keszet);

    StockTable(StockTable&&) noexcept;
    ~StockTable();

private:
    StockTable(Store& store, const QString& numbers); // a SELECT of article numbers as "b"
    struct Entry {
        qint64 rowid = 0;
        qint64 darab = 0;
    };
    Store& m_store;
    QHash<QString, Entry> m_rows;
    // Prepared once per booking: it updates thousands of rows.
    std::unique_ptr<SQLite::Statement> m_updateStock, m_updateKeszet;
};

} // namespace hv
