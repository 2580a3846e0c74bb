/*
 * Plays each row of a job list through the selection dialog's model, the set expansion and the
 * merge into the order list. The whole run sits in one transaction and each row in a savepoint
 * inside it, so a refused row can be undone while the accepted ones wait for the final decision.
 * After the last row the user's partial summary and type are put back, and only then is the
 * transaction committed or dropped. The flags and the prompter of the order collection live
 * outside the database, so run() saves and restores them by hand.
 */
#include "orders/JobListRun.h"

#include "configurator/SelectionExplain.h"
#include "configurator/TdmSelectionEnvironment.h"
#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "orders/OrderJournal.h"
#include "platform/ScriptedPrompter.h"

#include <QHash>
#include <SQLiteCpp/SQLiteCpp.h>

namespace hv {

namespace {

// The tables whose cached rows are refreshed after a rollback; a further table written during a
// row has to be added here.
const char* const kTouched[] = {"reszosszesit", "osszesit", "naplo", "tarolo"};

// One row's writes, undone on refusal while the run's transaction goes on.
class RowSavepoint {
public:
    // Needs the run's transaction to be open: inside it RELEASE only folds the row's writes into
    // the transaction, whereas SQLite commits when an outermost savepoint is released.
    explicit RowSavepoint(Store& store) : m_store(store) { m_store.db().exec("SAVEPOINT jobrow"); }
    // Covers the case that a row throws before keep() or rollback() was reached. An exception
    // leaving the destructor during unwinding would end the program, so it is swallowed.
    ~RowSavepoint() {
        if (!m_released) {
            try {
                rollback();
            } catch (...) {
            }
        }
    }
    void keep() {
        m_store.db().exec("RELEASE jobrow");
        m_released = true;
    }
    void rollback() {
        // ROLLBACK TO undoes the writes but leaves the savepoint open; without the RELEASE the
        // savepoints of refused rows would pile up inside each other.
        m_store.db().exec("ROLLBACK TO jobrow");
        m_store.db().exec("RELEASE jobrow");
        m_released = true;
        // Cached rows may show the undone writes.
        for (const char* t : kTouched)
            m_store.touch(QLatin1String(t));
    }

private:
    Store& m_store;
    bool m_released = false;
};

// What the user could not do, in words.
QString skippedText(const QString& step) {
    static const QHash<QString, QString> words{{"DBLCtipus", "Typ"},
                                               {"rgptip", "Variante"},
                                               {"rgpszin", "Farbe"},
                                               {"rgpnyitas", "Öffnung"},
                                               {"rgpanyag", "Material"},
                                               {"cb", "Kästchen „3“ (gear3)"},
                                               {"cbr", "15-mm-Kästchen (gear15)"},
                                               {"Cbts", "Laufschiene (rail)"},
                                               {"Checkeckband", "Eckband (corner)"},
                                               {"Eszelesseg", "Breite"},
                                               {"Emagassag", "Höhe"},
                                               {"Erab", "dritte Größe"},
                                               {"Emennyiseg", "Menge"}};
    // A step is a control name, optionally followed by a blank and the value: "rgpszin Schwarz"
    // becomes Farbe „Schwarz“. A name without an entry is shown as it is, and a name alone gives
    // just the word.
    const QString name = step.section(u' ', 0, 0);
    const QString rest = step.section(u' ', 1);
    const QString word = words.value(name, name);
    return rest.isEmpty() ? word : QStringLiteral("%1 „%2“").arg(word, rest);
}

QString joinSentences(const QStringList& parts) {
    QStringList out;
    for (QString p : parts) {
        // simplified() turns line breaks inside dialog messages into single blanks. Empty parts
        // are dropped, so a refusal without a reason of its own shows only what was said before.
        p = p.simplified();
        if (!p.isEmpty())
            out << p;
    }
    return out.join(u' ');
}

} // namespace

JobListRunner::JobListRunner(TDM& dm, OrderCollection& orders) : m_dm(dm), m_orders(orders) {}

// Type code 0 means the row gave a name, which is shown instead. Type 3 with 800, 1200, a third
// size of 600 and no quantity gives "Typ 3, 800 × 1200 (600), 1 Stück".
QString JobListRunner::windowText(const JobRow& row) {
    const WindowDescription& d = row.window;
    QString text =
        QStringLiteral("Typ %1, %2 × %3").arg(d.type ? QString::number(d.type) : d.typeName).arg(d.width).arg(d.height);
    if (d.third)
        text += QStringLiteral(" (%1)").arg(*d.third);
    text += QStringLiteral(", %1 Stück").arg(d.quantity.value_or(QStringLiteral("1")));
    return text;
}

// Has to be called inside a savepoint, because it writes to the tables before the last checks can
// refuse the row. `accepted` starts as false and is set only at the very end, so every early
// return is a refusal.
JobResult JobListRunner::runRow(const JobRow& row, const JobRunOptions& options, SetExpansion& expansion,
                                const QList<TypeRow>& types) {
    JobResult r;
    r.line = row.line;
    r.label = row.label;
    r.window = windowText(row);
    if (!row.error.isEmpty()) {
        r.message = row.error;
        return r;
    }
    ScriptedPrompter said; // what the dialog and the expansion would have shown
    WindowDriver driver(m_dm, said, options.start, false, types);
    driver.describe(row.window);
    const SelectionModel& m = driver.model();
    const auto refuse = [&](const QString& why) {
        r.message = joinSentences(said.messages() << why);
        return r;
    };

    // Checked before the single choices, so that the message lists everything that could not be
    // selected at once.
    if (!driver.skipped().isEmpty()) {
        QStringList steps;
        for (const QString& s : driver.skipped())
            steps << skippedText(s);
        return refuse(QStringLiteral("Im Dialog nicht wählbar: %1.").arg(steps.join(QStringLiteral(", "))));
    }
    if (m.typeCode() != driver.requestedType())
        return refuse(
            QStringLiteral("Der Dialog hat den Typ %1 auf %2 gesetzt.").arg(driver.requestedType()).arg(m.typeCode()));
    // A rule that changed a choice right after it was made (the colour "Schwarz") refuses the row.
    const std::pair<Control, const GroupChoice*> groups[] = {{Control::Material, &row.window.material},
                                                             {Control::Variant, &row.window.variant},
                                                             {Control::Opening, &row.window.opening},
                                                             {Control::Colour, &row.window.colour}};
    for (const auto& [group, choice] : groups) {
        if (!choice->given())
            continue;
        const ControlState& g = m.control(group);
        // An index is compared as given, while a caption is first looked up among the group's
        // items. If the row asks for index 2 and the dialog ends on 0, the row is refused with
        // both captions in the message.
        const std::optional<int> index =
            choice->index ? choice->index : WindowDriver::itemOf(group, g.items, choice->caption);
        if (index != g.index)
            return refuse(QStringLiteral("%1: der Dialog hat „%2“ statt „%3“ gewählt.")
                              .arg(skippedText(QLatin1String(controlName(group))), m.selectedItem(group),
                                   index && *index < g.items.size() ? g.items[*index] : choice->caption));
    }
    if (!driver.weiterPressed())
        return refuse(
            QStringLiteral("„Weiter..“ ist gesperrt: %1").arg(explainSelection(m).blockers.join(QStringLiteral(" "))));

    // "Weiter..": GearMask, the order window's flags, the working record, the expansion.
    const ExpansionInput in = ExpansionInput::fromSelection(m, options.handle);
    m_dm.GearMask = in.gearMask;
    m_orders.startFromConfigurator();
    // Written inside the row's savepoint, so a later refusal takes it back; after accepted rows
    // run() restores the former Kod.
    if (!m_dm.postTarolo({{QStringLiteral("Kod"), in.kod}, {QStringLiteral("KR"), true}}))
        return refuse(QStringLiteral("Der Arbeitsdatensatz kann nicht gespeichert werden."));
    // The refusal carries no text of its own here, nor after the merge below; any explanation
    // comes from the messages collected in `said`.
    if (!expansion.run(in, said))
        return refuse(QString());
    // Read after the expansion and before the merge. If the merge refuses, the articles stay in
    // the result, so look at `accepted` before using them.
    for (const Row& line : m_dm.store().select(QStringLiteral("reszosszesit")))
        r.articles.append(
            {line.value(QStringLiteral("BSNR")).toString(), line.value(QStringLiteral("Darab")).toLongLong()});
    // "&Zusammen"
    m_orders.setPrompter(said);
    const bool merged = m_orders.merge(journalSourceFrom(m));
    if (!merged)
        return refuse(QString());
    r.accepted = true;
    r.notes = said.messages();
    return r;
}

JobRunResult JobListRunner::run(const JobList& list, const JobRunOptions& options, const Progress& progress) {
    JobRunResult result;
    Store& store = m_dm.store();
    Prompter& ordersPrompter = m_orders.prompter();
    // The order matters: the values are put back by index after the run.
    const bool flags[] = {m_orders.FromConfigurator, m_orders.ConvertPending, m_orders.JournalPending,
                          m_orders.ProfileConverted};
    bool kept = false;
    try {
        Store::Transaction tx(store);
        // What the user had before: the partial summary and the dialog's type come back afterwards.
        const QList<Row> partial = store.select(QStringLiteral("reszosszesit"));
        const QVariant kod = m_dm.tarolo().value(QStringLiteral("Kod"));
        SetExpansion expansion(m_dm);
        const QList<TypeRow> types = typeRowsOf(m_dm); // the rows do not change during the run
        const int total = int(list.rows.size());
        for (int i = 0; i < total; ++i) {
            JobResult r;
            {
                // `r` is declared outside this block so that the result outlives the savepoint. An
                // exception from the row undoes its writes here and then ends the whole run.
                RowSavepoint savepoint(store);
                r = runRow(list.rows[i], options, expansion, types);
                if (r.accepted)
                    savepoint.keep();
                else
                    savepoint.rollback();
            }
            // runRow pointed the order collection at a prompter that was local to it and is gone
            // by now, so the former one must be back before anything is shown.
            m_orders.setPrompter(ordersPrompter);
            (r.accepted ? result.accepted : result.refused)++;
            result.rows.append(r);
            // The row is counted and listed before the callback is asked, so a cancelled run still
            // reports it; cancelling after the last row also keeps everything out.
            if (progress && !progress(i + 1, total, r)) {
                result.cancelled = true;
                break;
            }
        }
        // The table still holds what the rows left there. Refilling it before the commit makes the
        // user's own partial summary part of the same transaction as the merged rows.
        store.emptyTable(QStringLiteral("reszosszesit"));
        for (const Row& p : partial) {
            Row line;
            line.set(QStringLiteral("BSNR"), p.value(QStringLiteral("BSNR")));
            line.set(QStringLiteral("Darab"), p.value(QStringLiteral("Darab")));
            store.insert(QStringLiteral("reszosszesit"), line);
        }
        if (m_dm.tarolo().value(QStringLiteral("Kod")) != kod)
            m_dm.postTarolo({{QStringLiteral("Kod"), kod}});
        // With five rows accepted and one refused, the run is kept unless allOrNothing is set. A
        // run without any accepted row is never kept.
        kept =
            options.merge && !result.cancelled && result.accepted > 0 && !(options.allOrNothing && result.refused > 0);
        if (kept) {
            tx.commit();
            result.merged = true;
        }
    } catch (const StoreError& e) {
        // Rows finished before the error stay in the result with their counts; `merged` tells
        // whether they reached the order list.
        result.error = e.message();
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    // Needed again here because an exception skips the restore inside the loop.
    m_orders.setPrompter(ordersPrompter);
    if (!kept) {
        // By now the block holding the transaction has been left, so the flags and the refreshed
        // caches match the tables as they were before the run.
        m_orders.FromConfigurator = flags[0];
        m_orders.ConvertPending = flags[1];
        m_orders.JournalPending = flags[2];
        m_orders.ProfileConverted = flags[3];
        for (const char* t : kTouched)
            store.touch(QLatin1String(t));
    } else {
        // As after "&Zusammen"; the partial summary is the user's again, not a configured window.
        m_orders.FromConfigurator = false;
        m_orders.JournalPending = false;
        m_orders.ProfileConverted = false;
        // This flag gets its value from before the run, as the rows' own conversions must not
        // change what was pending for the user.
        m_orders.ConvertPending = flags[1];
        m_dm.PartialChanged = true;
        m_dm.OrderListChanged = true;
    }
    return result;
}

} // namespace hv
