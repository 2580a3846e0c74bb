// Exchange of reference-profile articles for the articles of the chosen profile.
#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "orders/QuantityTable.h"
#include "platform/Prompter.h"

namespace hv {

WoodContext OrderCollection::woodContext(const DialogChoice& choice) {
    return {m_dm.tarolo().value(QStringLiteral("Profil")).toInt(), choice.material, choice.opening, choice.typeCode};
}

void OrderCollection::markProfileConverted(const QString& profileName) {
    ProfileConverted = true;
    m_convertedProfile = profileName;
}

bool OrderCollection::convertPartial(const DialogChoice& choice) {
    const WoodContext wood = woodContext(choice);
    Store& store = m_dm.store();
    const bool ok = runInTransaction([&] {
        QuantityTable lines(store, QStringLiteral("reszosszesit"));
        exchangeConverterArticles(lines, converterPairs(store));
        if (wood.applies())
            exchangeWoodArticles(lines, woodPairs(store));
    });
    if (ok) {
        markProfileConverted(profileNameOf(m_dm, wood.profil));
        m_dm.PartialChanged = true;
    }
    return ok;
}

bool OrderCollection::exchangeOnTarget(int target, const DialogChoice& choice) {
    const bool orderList = target == 2;
    const WoodContext wood = woodContext(choice);
    Store& store = m_dm.store();
    const bool ok = runInTransaction([&] {
        QuantityTable lines(store, tableOf(orderList ? OrderGrid::Order : OrderGrid::Partial));
        const QList<WoodPair> pairs = !orderList && wood.applies() ? woodPairs(store) : QList<WoodPair>();
        std::function<void()> afterEach;
        if (!pairs.isEmpty())
            afterEach = [&] { exchangeWoodArticles(lines, pairs); };
        exchangeConverterArticles(lines, converterPairs(store), afterEach);
    });
    if (ok)
        (orderList ? m_dm.OrderListChanged : m_dm.PartialChanged) = true;
    return ok;
}

ManualExchange OrderCollection::beginManualExchange(int target, int material) {
    m_manualExchange = true;
    return {target == 2 ? 2 : 1, material};
}

bool OrderCollection::finishManualExchange(int target, const std::optional<QString>& profileName) {
    m_manualExchange = false;
    if (!profileName) // the converter was left without exchanging
        return true;
    markProfileConverted(*profileName);
    if (target != 2)
        return true;
    // Journalled windows that had a profile now carry the chosen one.
    Store& store = m_dm.store();
    const FieldDef* f = findTable(QStringLiteral("naplo"))->field(QStringLiteral("Profil"));
    const QString name = f && f->size > 0 ? profileName->left(f->size) : *profileName;
    return runInTransaction([&] {
        for (const Row& r : store.select(QStringLiteral("naplo"))) {
            if (r.value(QStringLiteral("Profil")).toString().trimmed() == QLatin1String("--"))
                continue;
            Row ch;
            ch.rowid = r.rowid;
            ch.set(QStringLiteral("Profil"), name);
            store.update(QStringLiteral("naplo"), ch);
        }
    });
}

} // namespace hv
