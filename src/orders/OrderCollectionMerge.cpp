// "&Zusammen": the partial summary into the order list.
#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "platform/Prompter.h"

#include <QHash>
#include <SQLiteCpp/SQLiteCpp.h>
#include <cmath>

namespace hv {

namespace {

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
        const int v = m_total > 0 ? int(std::lround(100.0 * n / m_total)) : 100;
        if (v != m_last)
            m_p.progressStep(m_last = v);
    }

private:
    Prompter& m_p;
    int m_total;
    int m_last = -1;
};

void checkRange(qint64 v) {
    if (v < -2147483647LL - 1 || v > 2147483647LL)
        throw StoreError(ValueTooLarge,
                         QStringLiteral("Der Wert %1 liegt außerhalb des Bereichs des Feldes osszesit.Darab.").arg(v),
                         QStringLiteral("osszesit"), QStringLiteral("Darab"));
}

} // namespace

bool OrderCollection::merge(const std::optional<JournalSource>& journal) {
    FromConfigurator = false;
    Store& store = m_dm.store();
    const Row tarolo = m_dm.tarolo();
    const bool allowPartialExchange = tarolo.rowid != 0 && !tarolo.value(QStringLiteral("KR")).toBool();
    const bool writeJournal = JournalPending && journal && settings().journal;

    QList<Row> partial;
    try {
        partial = store.select(QStringLiteral("reszosszesit"));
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
                QHash<QString, ExistingLine> order;
                {
                    SQLite::Statement q(db, "SELECT rowid, \"BSNR\", \"Darab\" FROM \"osszesit\"");
                    while (q.executeStep())
                        order.insert(QString::fromUtf8(q.getColumn(1).getText()),
                                     {q.getColumn(0).getInt64(), q.getColumn(2).getInt64()});
                }
                SQLite::Statement upd(db, "UPDATE \"osszesit\" SET \"Darab\" = ?, \"Keszet\" = 0 WHERE rowid = ?");
                SQLite::Statement ins(db,
                                      "INSERT INTO \"osszesit\" (\"BSNR\", \"Darab\", \"Keszet\") VALUES (?, ?, 0)");
                SQLite::Statement del(db, "DELETE FROM \"osszesit\" WHERE rowid = ?");
                int done = 0;
                for (const Row& p : partial) {
                    const qint64 d = p.value(QStringLiteral("Darab")).toLongLong();
                    const QString bsnr = p.value(QStringLiteral("BSNR")).toString();
                    if (d != 0 && !bsnr.isEmpty()) {
                        auto it = order.find(bsnr);
                        if (it == order.end()) {
                            checkRange(d);
                            ins.bind(1, bsnr.toStdString());
                            ins.bind(2, static_cast<int64_t>(d));
                            ins.exec();
                            ins.reset();
                            order.insert(bsnr, {db.getLastInsertRowid(), d});
                        } else if (it->darab + d == 0) {
                            del.bind(1, static_cast<int64_t>(it->rowid));
                            del.exec();
                            del.reset();
                            order.erase(it);
                        } else {
                            const qint64 sum = it->darab + d;
                            checkRange(sum);
                            upd.bind(1, static_cast<int64_t>(sum));
                            upd.bind(2, static_cast<int64_t>(it->rowid));
                            upd.exec();
                            upd.reset();
                            it->darab = sum;
                        }
                    }
                    progress.done(++done);
                }
                db.exec("DELETE FROM \"reszosszesit\"");
            } catch (const StoreError&) {
                throw;
            } catch (const std::exception& e) {
                rethrowAsStoreError(e, QStringLiteral("osszesit"));
            }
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
