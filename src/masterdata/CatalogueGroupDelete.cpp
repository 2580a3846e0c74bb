/*
 * Deletes the unused articles of one product group. The number is checked and the user asked
 * before the store is opened for writing; then each article is either kept or removed in one
 * transaction, and caches are dropped after the commit.
 */
#include "masterdata/CatalogueGroupDelete.h"

#include "data/TDM.h"
#include "masterdata/CatalogueRepository.h"

namespace hv::catalogue {

GroupDeleteResult deleteGroup(TDM& dm, const QString& pgText, bool confirmEach) {
    GroupDeleteResult r;
    Prompter& p = dm.prompter();
    bool whole = false;
    const int pg = pgText.trimmed().toInt(&whole);
    if (!whole) {
        p.message(QStringLiteral("\"%1\" ist keine gültige ganze Zahl.").arg(pgText), Prompter::Kind::Error);
        return r;
    }
    if (!p.askYesNo(QStringLiteral("Biztos törölni akarja?")))
        return r;
    r.asked = true;
    try {
        Store::Transaction tx(dm.store());
        CatalogueRepository repo(dm.store());
        const QSet<QString> used = repo.referencedOrderNumbers();
        // keys() returns a finished list, so deleting rows can't disturb a running query.
        for (const auto& k : repo.keys(Art::BSNR, pg)) {
            // The order matters: an article in use is kept without asking, and the question comes
            // only for those that could go.
            if (used.contains(k.key) || (confirmEach && !dm.TblmodulBeforeDelete(QStringLiteral("Tblarlista")))) {
                ++r.kept;
                continue;
            }
            repo.remove(k.rowid);
            ++r.deleted;
        }
        tx.commit();
        repo.touch();
        dm.invalidateCaches();
        r.ok = true;
    } catch (const StoreError& e) {
        p.message(e.message(), Prompter::Kind::Error);
        return GroupDeleteResult{};
    }
    p.message(QStringLiteral("%1 record törölve!").arg(r.deleted));
    return r;
}

} // namespace hv::catalogue
