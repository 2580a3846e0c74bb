#pragma once

#include "data/Store.h"

#include <QHash>
#include <QString>
#include <optional>

namespace hv {

// Rows of the stock keszlet.DB by article number, read once and kept in step
// with every write. The stock's index on Bsnr is not unique: the first row of
// a number (in file order) is its stock row, as a keyed lookup finds it.
// Writes go straight to the store; callers run them inside one transaction.
class StockTable {
public:
    // Only the stock rows of the order list's articles and of their cartons.
    static StockTable forOrderList(Store& store);
    // The same for the partial summary and the order list together.
    static StockTable forBothLists(Store& store);
    // Every stock row.
    static StockTable all(Store& store);

    bool contains(const QString& bsnr) const { return m_rows.contains(bsnr); }
    // Pieces in stock; nothing when the article has no stock row.
    std::optional<qint64> darab(const QString& bsnr) const;
    // Appends a stock row holding `darab` when there is none.
    void ensure(const QString& bsnr, qint64 darab = 0);
    void setDarab(const QString& bsnr, qint64 darab);

private:
    StockTable(Store& store, const QString& where);
    struct Entry {
        qint64 rowid = 0;
        qint64 darab = 0;
    };
    Store& m_store;
    QHash<QString, Entry> m_rows;
};

} // namespace hv
