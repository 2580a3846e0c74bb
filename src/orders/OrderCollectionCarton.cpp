// Packaging conversions of the order list: whole cartons instead of packs.
#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "orders/QuantityTable.h"
#include "platform/Prompter.h"

namespace hv {

namespace {

// Packs per carton of an article, when its cartons hold more than one pack.
std::optional<qint64> cartonSize(const Article* a) {
    // Rejects a null article, an unset PE or Kpe, and a Kpe that is not above PE: PE 10 with Kpe
    // 50 gives 50, PE 10 with Kpe 10 gives nothing. Both callers divide by the result, so it must
    // stay above zero.
    if (!a || !a->PE || !a->Kpe || *a->Kpe <= 0 || !(*a->PE < *a->Kpe))
        return std::nullopt;
    return *a->Kpe;
}

// Ties progressEnd to the scope, so the progress display is also closed when the work is left
// early or by an exception.
struct StepProgress {
    StepProgress(Prompter& p, const QString& label, int max) : m_p(p) { m_p.progressBegin(label, max); }
    ~StepProgress() { m_p.progressEnd(); }
    Prompter& m_p;
};

} // namespace

// Rebuilds the partial summary from the order list, which is only read here. With 10 packs per
// carton, 23 packs become 3 under the old number and 2 under BSNR2.
bool OrderCollection::cartonExchange() {
    FromConfigurator = false;
    Store& store = m_dm.store();
    const Row tarolo = m_dm.tarolo();
    const std::optional<QList<Row>> rows = readOrderList();
    if (!rows)
        return false;
    const QList<Row>& order = *rows;
    StepProgress progress(*m_prompter, QStringLiteral("Umtausch B0/B1"), int(order.size()));
    const bool ok = runInTransaction([&] {
        writeTaroloFlags(tarolo, {{QStringLiteral("KR"), false}});
        // Emptied before the loop adds anything, so that the result holds only lines derived from
        // the order list.
        store.emptyTable(QStringLiteral("reszosszesit"));
        QuantityTable partial(store, QStringLiteral("reszosszesit"));
        int done = 0;
        for (const Row& r : order) {
            const QString bsnr = r.value(QStringLiteral("BSNR")).toString().trimmed();
            const qint64 darab = r.value(QStringLiteral("Darab")).toLongLong();
            const Article* a = m_dm.article(bsnr);
            const auto kpe = cartonSize(a);
            // Without a carton number the packs stay as they are.
            if (kpe && darab >= *kpe && !a->BSNR2.trimmed().isEmpty()) {
                // A remainder of zero is skipped, so 20 packs at 10 per carton leave no line of 0
                // loose packs.
                if (darab % *kpe != 0)
                    partial.add(bsnr, darab % *kpe);
                partial.add(a->BSNR2.trimmed(), darab / *kpe);
            } else if (!bsnr.isEmpty()) {
                // Takes unknown articles, quantities below one carton and negative quantities
                // unchanged; a line with a blank number is dropped.
                partial.add(bsnr, darab);
            }
            m_prompter->progressStep(++done);
        }
    });
    if (ok)
        m_dm.PartialChanged = true;
    return ok;
}

// Rounds the order list up in place. The article number stays the same, so unlike cartonExchange
// this needs no BSNR2.
bool OrderCollection::cartonCompletion() {
    Store& store = m_dm.store();
    const std::optional<QList<Row>> rows = readOrderList();
    if (!rows)
        return false;
    const QList<Row>& order = *rows;
    StepProgress progress(*m_prompter, QStringLiteral("Ergänzung"), int(order.size()));
    const bool ok = runInTransaction([&] {
        int done = 0;
        for (const Row& r : order) {
            const qint64 darab = r.value(QStringLiteral("Darab")).toLongLong();
            const auto kpe = cartonSize(m_dm.article(r.value(QStringLiteral("BSNR")).toString().trimmed()));
            // Only quantities actually ordered are rounded up to whole cartons.
            if (kpe && darab > 0 && darab % *kpe != 0) {
                Row ch;
                ch.rowid = r.rowid;
                // For 23 packs at 10 per carton: 23 + 10 - 3 = 30. The remainder test above is
                // needed, as 20 would otherwise grow to 30.
                ch.set(QStringLiteral("Darab"), darab + *kpe - darab % *kpe);
                store.update(QStringLiteral("osszesit"), ch);
            }
            m_prompter->progressStep(++done);
        }
    });
    if (ok)
        m_dm.OrderListChanged = true;
    return ok;
}

} // namespace hv
