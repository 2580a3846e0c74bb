/*
 * Lists the stock with its article data and deletes from it, either the zero rows or everything.
 * The list and the zero deletion share one filtered read, so what is deleted follows the same
 * filter as what is shown. Store errors while deleting end here as a message and a failure result.
 */
#include "orders/Warehouse.h"

#include "data/Filters.h"
#include "data/TDM.h"
#include "platform/Prompter.h"
#include "platform/StoredPassword.h"

namespace hv {

Warehouse::Warehouse(TDM& dm, Prompter& prompter) : m_dm(dm), m_prompter(prompter) {}

QList<WarehouseLine> Warehouse::lines(const WarehouseFilter& f) {
    QList<WarehouseLine> out;
    const DatasetDef* ds = findDataset(QStringLiteral("Tblkeszlet"));
    const LookupDef* desc = ds->lookup(QStringLiteral("megnevezes"));
    // The description language is the same for all rows, so its field is settled once before the
    // loop.
    const QString descField = m_dm.resultFieldFor(*desc);
    for (const Row& r : m_dm.rows(QStringLiteral("Tblkeszlet"))) {
        // A blank Darab converts to 0 for the filter, while the line below keeps the blank itself.
        if (!TblkeszletFilterRecord(r.value(QStringLiteral("Darab")).toInt(), f.choice, f.more, f.less))
            continue;
        WarehouseLine l;
        l.rowid = r.rowid;
        l.bsnr = r.value(QStringLiteral("Bsnr")).toString();
        l.darab = r.value(QStringLiteral("Darab"));
        // A stock row whose number has no article is still listed, with empty texts and a blank
        // "PE".
        if (const Article* a = m_dm.article(l.bsnr)) {
            l.artikel = a->ARTIKEL;
            l.megnevezes = descField == QLatin1String("Nemet")   ? a->Nemet
                           : descField == QLatin1String("Szerb") ? a->Szerb
                                                                 : a->BEZEICHN;
            if (a->PE)
                l.cse = *a->PE;
        }
        out.append(l);
    }
    return out;
}

// Relies on lines sorted by Bsnr and compares as text: among "100" and "200", the text "150" finds
// row 1.
int Warehouse::searchRow(const QList<WarehouseLine>& lines, const QString& text) {
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].bsnr >= text)
            return i;
    return -1;
}

std::optional<int> Warehouse::clearZero(const WarehouseFilter& f) {
    Store& store = m_dm.store();
    int deleted = 0;
    try {
        Store::Transaction tx(store);
        // The list is complete before the first row is removed, so deleting does not disturb the
        // loop.
        for (const WarehouseLine& l : lines(f)) {
            if (l.darab.toLongLong() != 0)
                continue;
            store.remove(QStringLiteral("keszlet"), l.rowid);
            ++deleted;
        }
        tx.commit();
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return std::nullopt;
    }
    return deleted;
}

bool Warehouse::clearAll(const std::optional<QString>& entered) {
    // Cancelling gives no message; an entry, even an empty one, goes to the password check.
    if (!entered)
        return false;
    if (!StoredPassword::check(StoredPassword::Kind::Warehouse, *entered)) {
        m_prompter.message(wrongPassword(), Prompter::Kind::Warning);
        return false;
    }
    return emptyStock();
}

bool Warehouse::emptyStock() {
    try {
        m_dm.store().emptyTable(QStringLiteral("keszlet"));
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

} // namespace hv
