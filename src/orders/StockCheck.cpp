#include "orders/StockCheck.h"

#include "data/TDM.h"
#include "orders/StockCommission.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>

namespace hv {

namespace {

// Read with a plain statement: the check runs after every change of a line.
QHash<QString, qint64> quantities(Store& store, const QString& table) {
    QHash<QString, qint64> out;
    try {
        SQLite::Statement q(
            store.db(),
            QStringLiteral("SELECT \"BSNR\", \"Darab\" FROM %1 ORDER BY rowid").arg(quoteIdent(table)).toStdString());
        while (q.executeStep())
            out.insert(q.isColumnNull(0) ? QString() : QString::fromUtf8(q.getColumn(0).getText()),
                       q.getColumn(1).getInt64());
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, table);
    }
    return out;
}

// The order list as "&Zusammen" would leave it with the partial summary merged in.
QList<CommissionLine> merged(const QList<StockOrderLine>& order, const QHash<QString, qint64>& partial) {
    QHash<QString, qint64> sum;
    for (const StockOrderLine& l : order)
        sum.insert(l.bsnr, l.darab);
    for (auto it = partial.begin(); it != partial.end(); ++it)
        if (it.value() != 0 && !it.key().isEmpty())
            sum[it.key()] += it.value();
    QList<CommissionLine> out;
    for (auto it = sum.begin(); it != sum.end(); ++it)
        if (it.value() != 0 || partial.value(it.key()) == 0) // a merged line reaching 0 is deleted
            out.append({it.key(), it.value()});
    std::sort(out.begin(), out.end(), [](const CommissionLine& a, const CommissionLine& b) { return a.bsnr < b.bsnr; });
    return out;
}

} // namespace

QHash<QString, StockShortage> stockShortages(TDM& dm, OrderGrid list) {
    Store& store = dm.store();
    const bool partial = list == OrderGrid::Partial;
    const StockTable stock = partial ? StockTable::forBothLists(store) : StockTable::forOrderList(store);
    const QList<StockOrderLine> order = StockTable::orderLines(store);
    const QHash<QString, qint64> added = partial ? quantities(store, "reszosszesit") : QHash<QString, qint64>();
    const QList<CommissionLine> lines = merged(order, added);
    // What "Kommission" would leave in stock: the same computation the booking window runs.
    const StockLevels after = commissionLevels(dm, lines, stock.levels(), StockMode::Commission);
    QHash<QString, StockShortage> out;
    for (const CommissionLine& l : lines) {
        if (partial && added.value(l.bsnr) <= 0)
            continue; // a line the partial summary does not add to
        const qint64 keszet = after.value(l.bsnr);
        if (stockLineMissing(keszet, l.darab))
            out.insert(l.bsnr, {l.bsnr, l.darab, keszet});
    }
    return out;
}

} // namespace hv
