/*
 * Holds the profile picked for an exchange and carries the exchange out. prepare must run first:
 * it fixes the target and the dialog's choices and reads the current profile, after which choose
 * and cancel change only members. exchange then stores the profile, loads it into the converter if
 * the choice was touched, checks the articles and swaps them, all in one transaction that any
 * refusal abandons.
 */
#include "orders/ProfileExchangeChoice.h"

#include "data/Filters.h"
#include "data/TDM.h"
#include "orders/QuantityTable.h"
#include "platform/Prompter.h"
#include "platform/SettingsKey.h"
#include "session/ProfileLoad.h"

#include <stdexcept>

namespace hv {

namespace {

// Leaves the transaction before its commit. The handler shows no text, so the missing-article
// message is given before the throw.
struct Refused : std::runtime_error {
    Refused() : std::runtime_error("refused") {}
};

} // namespace

ProfileExchangeChoice::ProfileExchangeChoice(OrderCollection& orders) : m_orders(orders) {}

void ProfileExchangeChoice::prepare(int target, const DialogChoice& choice, bool keepProfile) {
    m_target = target == 2 ? 2 : 1;
    m_choice = choice;
    TDM& dm = m_orders.dm();
    // The remembered material starts at 0, so a first showing with material 0 keeps the stored
    // profile. With keepProfile the remembered material is not updated either.
    if (choice.material != m_lastMaterial && !keepProfile) {
        m_lastMaterial = choice.material;
        const auto list = offered();
        if (!list.isEmpty())
            dm.postTarolo({{QStringLiteral("Profil"), list.first().first}});
    }
    // Read from the settings row, not from the offered list, so the choice is right whether or not
    // the profile was replaced above.
    m_remembered = m_chosen = dm.tarolo().value(QStringLiteral("Profil")).toInt();
    m_changed = false;
}

QList<std::pair<int, QString>> ProfileExchangeChoice::offered() {
    QList<std::pair<int, QString>> out;
    for (const Row& r : m_orders.dm().rows(QStringLiteral("Tblprofineve"))) {
        const int sorsz = r.value(QStringLiteral("Sorsz")).toInt();
        if (TblprofineveFilterRecord(sorsz, m_choice.material))
            out.append({sorsz, r.value(QStringLiteral("Nev")).toString()});
    }
    return out;
}

void ProfileExchangeChoice::choose(int profile) {
    m_chosen = profile;
    m_changed = true;
}

void ProfileExchangeChoice::cancel() {
    m_chosen = m_remembered;
    m_changed = false;
}

std::optional<ProfileExchangeOutcome> ProfileExchangeChoice::exchange(bool manual) {
    TDM& dm = m_orders.dm();
    Prompter& prompter = m_orders.prompter();
    Store& store = dm.store();
    ProfileExchangeOutcome out;
    out.profil = m_chosen;
    out.name = profileNameOf(dm, m_chosen);
    // An empty name is no proof that the profile is absent, since its row may hold a blank name;
    // only a number without a row is refused.
    if (m_chosen != 0 && out.name.isEmpty() &&
        !store.findFirst(QStringLiteral("profilnev"), QStringLiteral("Sorsz"), m_chosen)) {
        prompter.message(QStringLiteral("Das Profil %1 gibt es nicht.").arg(m_chosen), Prompter::Kind::Warning);
        return std::nullopt;
    }
    try {
        Store::Transaction tx(store);
        if (!dm.postTarolo({{QStringLiteral("Profil"), m_chosen}}))
            throw Refused();
        if (m_changed) {
            // Has to come before the article check and the exchange, because converterPairs reads
            // the converter table this call fills.
            if (!loadProfileIntoConverter(dm, m_chosen, ProfileLoadMessages::startup()).ok)
                throw Refused();
            out.loaded = true;
        }
        if (manual && m_chosen != 0) {
            // Only catalogue articles may come into the order: an unknown one
            // would be dropped, quantity and all, by the price calculation.
            QuantityTable lines(store, OrderCollection::tableOf(m_target == 2 ? OrderGrid::Order : OrderGrid::Partial));
            const QStringList missing =
                missingProfileArticles(lines, converterPairs(store), [&dm](const QString& b) { return dm.article(b); });
            if (!missing.isEmpty()) {
                prompter.message(missingProfileArticlesText(out.name, missing), Prompter::Kind::Warning);
                throw Refused();
            }
        }
        if (manual) {
            const auto exchanged = m_orders.exchangeManually(m_target, m_choice);
            if (!exchanged)
                throw Refused();
            out.positions = *exchanged;
        } else {
            m_orders.markProfileConverted(out.name);
        }
        tx.commit();
    } catch (const Refused&) {
        // The transaction has already ended uncommitted here, while the caches may still hold
        // values read during it.
        dm.invalidateCaches();
        return std::nullopt;
    } catch (const StoreError& e) {
        dm.invalidateCaches();
        prompter.message(e.message(), Prompter::Kind::Error);
        return std::nullopt;
    }
    // Written after the commit, because the settings key is not part of the transaction and a
    // rollback would not undo it. If the key cannot be opened, the exchange still counts as done.
    if (auto key = SettingsKey::open(true))
        key->writeInteger(QStringLiteral("profil"), m_chosen);
    m_remembered = m_chosen;
    m_changed = false;
    return out;
}

} // namespace hv
