// "&Zusammen": the partial summary into the order list.
#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "platform/Prompter.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <cmath>
#include <optional>

namespace hv {

namespace {

// The order line that a partial line was matched to: its rowid for the update or delete, its
// quantity for the sum.
struct ExistingLine {
    qint64 rowid = 0;
    qint64 darab = 0;
};

// Percent of rows done, reported only when it changes.
class PercentProgress {
public:
    PercentProgress(Prompter& p, const QString& label, int total) : m_p(p), m_total(total) {
        m_p.progressBegin(label, 100);
    }
    ~PercentProgress() { m_p.progressEnd(); }
    void done(int n) {
        // An empty list counts as 100 percent, which also avoids dividing by zero. Row 1 of 3
        // gives 33, row 2 gives 67.
        const int v = m_total > 0 ? int(std::lround(100.0 * n / m_total)) : 100;
        if (v != m_last)
            m_p.progressStep(m_last = v);
    }

private:
    Prompter& m_p;
    int m_total;
    // Starts at -1 so that a first value of 0 is reported as well.
    int m_last = -1;
};

// Keeps Darab within a signed 32-bit value although the sums are formed in 64 bits. The exception
// leaves the row loop, so one value out of range stops the whole merge.
void checkRange(qint64 v) {
    if (v < -2147483647LL - 1 || v > 2147483647LL)
        throw StoreError(ValueTooLarge,
                         QStringLiteral("Der Wert %1 liegt außerhalb des Bereichs des Feldes osszesit.Darab.").arg(v),
                         QStringLiteral("osszesit"), QStringLiteral("Darab"));
}

} // namespace

// Adds each partial line to the order line of the same number, empties the partial summary and
// writes the journal row, all in one transaction. The pending marks are cleared only after
// success, so a failed merge can be repeated.
bool OrderCollection::merge(const std::optional<JournalSource>& journal) {
    FromConfigurator = false;
    Store& store = m_dm.store();
    const Row tarolo = m_dm.tarolo();
    // KR is false once the partial summary has been exchanged. The merge then frees that list
    // again and sets Konv to false, because exchanged lines now enter the order list. Without a
    // stored tarolo row nothing is written.
    const bool allowPartialExchange = tarolo.rowid != 0 && !tarolo.value(QStringLiteral("KR")).toBool();
    const bool writeJournal = JournalPending && journal && settings().journal;

    struct PartialLine {
        QString bsnr;
        qint64 darab = 0;
    };
    // Read completely into memory, so no select is still open on the table when it is emptied
    // later.
    QList<PartialLine> partial;
    try {
        // The inner handler turns database errors into a StoreError; the outer one shows it and
        // stops before anything has been changed.
        try {
            SQLite::Statement q(store.db(), "SELECT \"BSNR\", \"Darab\" FROM \"reszosszesit\" ORDER BY \"BSNR\", rowid");
            while (q.executeStep())
                partial.append({QString::fromUtf8(q.getColumn(0).getText()), q.getColumn(1).getInt64()});
        } catch (const std::exception& e) {
            rethrowAsStoreError(e, QStringLiteral("reszosszesit"));
        }
    } catch (const StoreError& e) {
        m_prompter->message(e.message(), Prompter::Kind::Error);
        return false;
    }
    bool ok;
    {
        PercentProgress progress(*m_prompter, QStringLiteral("Vereinigung"), int(partial.size()));
        ok = runInTransaction([&] {
            if (allowPartialExchange)
                writeTaroloFlags(tarolo, {{QStringLiteral("KR"), true}, {QStringLiteral("Konv"), false}});
            try {
                SQLite::Database& db = store.db();
                // Each partial line finds its order line through the key index; lines
                // inserted or deleted on the way are seen by the next lookup.
                SQLite::Statement find(db, "SELECT rowid, \"Darab\" FROM \"osszesit\" WHERE \"BSNR\" = ?");
                SQLite::Statement upd(db, "UPDATE \"osszesit\" SET \"Darab\" = ?, \"Keszet\" = 0 WHERE rowid = ?");
                SQLite::Statement ins(db,
                                      "INSERT INTO \"osszesit\" (\"BSNR\", \"Darab\", \"Keszet\") VALUES (?, ?, 0)");
                SQLite::Statement del(db, "DELETE FROM \"osszesit\" WHERE rowid = ?");
                int done = 0;
                for (const PartialLine& p : partial) {
                    const qint64 d = p.darab;
                    // Lines with quantity 0 or a blank number are not carried over, but they are
                    // deleted with the rest at the end.
                    if (d != 0 && !p.bsnr.isEmpty()) {
                        const std::string bsnr = p.bsnr.toStdString();
                        find.bind(1, bsnr);
                        std::optional<ExistingLine> existing;
                        if (find.executeStep())
                            existing = ExistingLine{find.getColumn(0).getInt64(), find.getColumn(1).getInt64()};
                        // The statement must be reset before a new number can be bound for the
                        // next line, and its read should not stay open during the writes below.
                        find.reset();
                        if (!existing) {
                            checkRange(d);
                            ins.bind(1, bsnr);
                            ins.bind(2, static_cast<int64_t>(d));
                            ins.exec();
                            ins.reset();
                        } else if (existing->darab + d == 0) {
                            // Quantities that cancel out remove the line: 5 ordered and -5 in the
                            // partial summary leave no order line of 0.
                            del.bind(1, static_cast<int64_t>(existing->rowid));
                            del.exec();
                            del.reset();
                        } else {
                            const qint64 sum = existing->darab + d;
                            // The sum is checked, not the addend: 2147483647 plus 1 is refused
                            // although each value fits by itself.
                            checkRange(sum);
                            upd.bind(1, static_cast<int64_t>(sum));
                            upd.bind(2, static_cast<int64_t>(existing->rowid));
                            upd.exec();
                            upd.reset();
                        }
                    }
                    progress.done(++done);
                }
                db.exec("DELETE FROM \"reszosszesit\"");
            } catch (const StoreError&) {
                // Passed on unchanged, so that the table and field named by checkRange are not
                // replaced by the general handler below.
                throw;
            } catch (const std::exception& e) {
                rethrowAsStoreError(e, QStringLiteral("osszesit"));
            }
            // The statements above bypass the store's own write methods, so both tables are
            // reported to it by hand.
            store.touch(QStringLiteral("osszesit"));
            store.touch(QStringLiteral("reszosszesit"));
            if (writeJournal)
                store.insert(QStringLiteral("naplo"), journalRow(*journal, ProfileConverted, m_convertedProfile));
        });
    }
    if (!ok)
        return false;
    JournalPending = false;
    ProfileConverted = false;
    m_dm.PartialChanged = true;
    m_dm.OrderListChanged = true;
    return true;
}

} // namespace hv
