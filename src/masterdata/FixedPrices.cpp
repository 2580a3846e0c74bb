/*
 * Lists, sets and clears the Fpreis values of the arlista table. set posts one change through TDM,
 * while clear takes its rows from list, updates the store directly in one transaction and drops
 * the caches once that is committed.
 */
#include "masterdata/FixedPrices.h"

#include "data/TDM.h"

namespace hv::fixedprice {

QList<Entry> list(TDM& dm) {
    QList<Entry> out;
    for (const Row& r : dm.store().select(QStringLiteral("arlista"), QStringLiteral("\"Fpreis\" <> 0")))
        out.append({r.rowid, r.value("BSNR").toString(), r.value("BEZEICHN").toString(), r.value("Fpreis").toDouble()});
    return out;
}

bool set(TDM& dm, const QString& bsnrText, double price) {
    Prompter& p = dm.prompter();
    const QString bsnr = bsnrText.trimmed().toUpper();
    // The negated test also refuses NaN, for which the comparison is false. A price of 0 is
    // accepted and takes the article out of list.
    if (!(price >= 0)) {
        p.message(QStringLiteral("Der Festpreis darf nicht negativ sein: %1").arg(price), Prompter::Kind::Error);
        return false;
    }
    const auto row = dm.store().findFirst(QStringLiteral("arlista"), QStringLiteral("BSNR"), bsnr);
    if (!row) {
        p.message(QStringLiteral("Hibás kód!\n%1").arg(bsnr), Prompter::Kind::Error);
        return false;
    }
    Row change;
    change.rowid = row->rowid;
    change.set("Fpreis", price);
    return dm.post(QStringLiteral("Tblfix"), change);
}

std::optional<int> clear(TDM& dm, const QString& bsnrText) {
    const QString bsnr = bsnrText.trimmed().toUpper();
    int n = 0;
    try {
        Store::Transaction tx(dm.store());
        for (const Entry& e : list(dm)) {
            // A code that is empty after trimming clears the whole list. Articles already at 0 are
            // not in it and so not counted.
            if (!bsnr.isEmpty() && e.bsnr != bsnr)
                continue;
            Row change;
            change.rowid = e.rowid;
            change.set("Fpreis", 0.0);
            dm.store().update(QStringLiteral("arlista"), change);
            ++n;
        }
        tx.commit();
    } catch (const StoreError& e) {
        dm.prompter().message(QStringLiteral("Fixár nullázási hiba\n%1").arg(e.message()), Prompter::Kind::Error);
        return std::nullopt;
    }
    dm.invalidateCaches();
    return n;
}

} // namespace hv::fixedprice
