// Exchange of reference-profile articles for the articles of the chosen profile.
#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "orders/QuantityTable.h"
#include "platform/Prompter.h"

namespace hv {

// The profile comes from the stored tarolo row at the time of the call; material, opening and type
// code come from the dialog.
WoodContext OrderCollection::woodContext(const DialogChoice& choice) {
    return {m_dm.tarolo().value(QStringLiteral("Profil")).toInt(), choice.material, choice.opening, choice.typeCode};
}

// The mark lasts until the next successful merge, which hands flag and name to the journal row and
// then clears the flag.
void OrderCollection::markProfileConverted(const QString& profileName) {
    ProfileConverted = true;
    m_convertedProfile = profileName;
}

// Converts the whole partial summary or nothing: a single article missing from the catalogue
// refuses it before any line is exchanged.
bool OrderCollection::convertPartial(const DialogChoice& choice) {
    const WoodContext wood = woodContext(choice);
    Store& store = m_dm.store();
    bool refused = false;
    const bool ok = runInTransaction([&] {
        QuantityTable lines(store, QStringLiteral("reszosszesit"));
        const QList<ConverterPair> pairs = converterPairs(store);
        // An article the catalogue lacks would be dropped, quantity and all, by the price calculation.
        const QStringList missing =
            missingProfileArticles(lines, pairs, [this](const QString& b) { return m_dm.article(b) != nullptr; });
        if (!missing.isEmpty()) {
            m_prompter->message(missingProfileArticlesText(profileNameOf(m_dm, wood.profil), missing),
                                Prompter::Kind::Warning);
            // Leaving the lambda here still counts as a successful transaction, so the refusal
            // travels in its own variable and is tested after the call.
            refused = true;
            return;
        }
        // The converter pairs go first; the wood exchange then works on the lines they have left
        // behind.
        exchangeConverterArticles(lines, pairs);
        if (wood.applies())
            exchangeWoodArticles(lines, woodPairs(store));
    });
    if (ok && refused)
        return false;
    if (ok) {
        markProfileConverted(profileNameOf(m_dm, wood.profil));
        m_dm.PartialChanged = true;
    }
    return ok;
}

// Opens no transaction of its own, so callers must wrap it. Target 2 is the order list, any other
// value the partial summary, and only the latter gets the wood exchange.
int OrderCollection::exchangeTargetLines(int target, const DialogChoice& choice) {
    const bool orderList = target == 2;
    const WoodContext wood = woodContext(choice);
    Store& store = m_dm.store();
    QuantityTable lines(store, tableOf(orderList ? OrderGrid::Order : OrderGrid::Partial));
    const QList<WoodPair> pairs = !orderList && wood.applies() ? woodPairs(store) : QList<WoodPair>();
    // Stays empty when there are no wood pairs. The lambda holds references to locals, so it must
    // not outlive this call.
    std::function<void()> afterEach;
    if (!pairs.isEmpty())
        afterEach = [&] { exchangeWoodArticles(lines, pairs); };
    return exchangeConverterArticles(lines, converterPairs(store), afterEach);
}

// Exchanges the lines only: the one-time flags, the journal and the converted-profile mark are
// left alone, unlike in exchangeManually.
bool OrderCollection::exchangeOnTarget(int target, const DialogChoice& choice) {
    const bool ok = runInTransaction([&] { exchangeTargetLines(target, choice); });
    if (ok)
        (target == 2 ? m_dm.OrderListChanged : m_dm.PartialChanged) = true;
    return ok;
}

// Returns nothing when the transaction fails, otherwise the count from the converter exchange.
// That count is 0 for profile 0, where no lines are touched but the flag is still used up.
std::optional<int> OrderCollection::exchangeManually(int target, const DialogChoice& choice) {
    const bool orderList = target == 2;
    const Row tarolo = m_dm.tarolo();
    const int profil = tarolo.value(QStringLiteral("Profil")).toInt();
    const QString name = profileNameOf(m_dm, profil);
    int exchanged = 0;
    // Flag, lines and journal names belong in one transaction, so that the flag is not used up by
    // an exchange that failed.
    const bool ok = runInTransaction([&] {
        // One manual exchange per list until a merge or a clearing allows the next.
        writeTaroloFlags(tarolo, {{orderList ? QStringLiteral("Konv") : QStringLiteral("KR"), false}});
        if (profil != 0)
            exchanged = exchangeTargetLines(target, choice);
        if (orderList && !name.isEmpty())
            renameJournalProfiles(name);
    });
    if (!ok)
        return std::nullopt;
    // Without a profile the articles stay the reference profile's, as the journal then says.
    if (profil != 0)
        markProfileConverted(name);
    (orderList ? m_dm.OrderListChanged : m_dm.PartialChanged) = true;
    return exchanged;
}

// Sets the manual state, which finishManualExchange must end. Any target other than 2 is returned
// as 1.
ManualExchange OrderCollection::beginManualExchange(int target, int material) {
    m_manualExchange = true;
    return {target == 2 ? 2 : 1, material};
}

// Takes back the manual state first, so it ends on every path, including a cancelled exchange.
// Only target 2 has journal rows to rename.
bool OrderCollection::finishManualExchange(int target, const std::optional<QString>& profileName) {
    m_manualExchange = false;
    if (!profileName) // the converter was left without exchanging
        return true;
    markProfileConverted(*profileName);
    if (target != 2)
        return true;
    return runInTransaction([&] { renameJournalProfiles(*profileName); });
}

// Writes row by row without a transaction of its own; both callers provide one.
void OrderCollection::renameJournalProfiles(const QString& profileName) {
    // Journalled windows that had a profile now carry the chosen one.
    Store& store = m_dm.store();
    // The name is cut to the field's defined length: with a size of 10, a name of 12 characters
    // keeps its first 10. A size of 0 or less means no cut.
    const FieldDef* f = findTable(QStringLiteral("naplo"))->field(QStringLiteral("Profil"));
    const QString name = f && f->size > 0 ? profileName.left(f->size) : profileName;
    for (const Row& r : store.select(QStringLiteral("naplo"))) {
        // Rows marked "--" carry no profile and keep that mark.
        if (r.value(QStringLiteral("Profil")).toString().trimmed() == QLatin1String("--"))
            continue;
        Row ch;
        ch.rowid = r.rowid;
        ch.set(QStringLiteral("Profil"), name);
        store.update(QStringLiteral("naplo"), ch);
    }
}

} // namespace hv
