#include "orders/StockCheck.h"

#include "data/TDM.h"
#include "orders/StockTable.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace hv {

namespace {

// Read with a plain statement: the check runs after every change of a line.
QHash<QString, qint64> quantities(Store& store, const QString& table) {
    QHash<QString, qint64> out;
    try {
        SQLite::Statement q(store.db(), QStringLiteral("SELECT \"BSNR\", \"Darab\" FROM %1 ORDER BY rowid")
                                            .arg(quoteIdent(table))
                                            .toStdString());
        while (q.executeStep())
            out.insert(q.isColumnNull(0) ? QString() : QString::fromUtf8(q.getColumn(0).getText()),
                       q.getColumn(1).getInt64());
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, table);
    }
    return out;
}

} // namespace

QHash<QString, StockShortage> stockShortages(TDM& dm, OrderGrid list) {
    Store& store = dm.store();
    const bool partial = list == OrderGrid::Partial;
    const StockTable stock = partial ? StockTable::forBothLists(store) : StockTable::forOrderList(store);
    const QHash<QString, qint64> lines = quantities(store, partial ? "reszosszesit" : "osszesit");
    const QHash<QString, qint64> ordered = partial ? quantities(store, "osszesit") : QHash<QString, qint64>();
    QHash<QString, StockShortage> out;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it.value() <= 0 || it.key().isEmpty())
            continue;
        StockShortage s{it.key(), it.value() + ordered.value(it.key()), stock.darab(it.key()).value_or(0)};
        if (const Article* a = dm.article(it.key()); a && a->PE.value_or(0) == 1 && !a->BSNR2.isEmpty()) {
            const Article* carton = dm.article(a->BSNR2);
            const qint64 c = carton ? carton->PE.value_or(0) : 0;
            if (c > 0)
                s.available += c * std::max<qint64>(0, stock.darab(a->BSNR2).value_or(0));
        }
        if (s.available < s.needed)
            out.insert(s.bsnr, s);
    }
    return out;
}

} // namespace hv
