/*
 * Swaps article numbers in an order list, either by the converter's positions or by the wood
 * pairs. The pairs are read from the store first, then checked against the catalogue and applied
 * through a QuantityTable, which writes each change at once. The check does not write, so it has
 * to run before the exchange to be able to stop it.
 */
#include "orders/ProfileExchange.h"

#include "data/Store.h"
#include "orders/QuantityTable.h"

#include <optional>

namespace hv {

// All four conditions must hold: profile 64, material 1 and opening 0 with type 41 apply, the same
// choices with type 42 do not.
bool WoodContext::applies() const {
    if (profil != 64 || material != 1 || opening != 0)
        return false;
    for (int t : {28, 40, 41, 80, 81, 82})
        if (typeCode == t)
            return true;
    return false;
}

QList<ConverterPair> converterPairs(Store& store) {
    QList<ConverterPair> out;
    for (const Row& r : store.select(QStringLiteral("converter")))
        out.append({r.value(QStringLiteral("REHAU")).toString().trimmed(),
                    r.value(QStringLiteral("ACTUAL")).toString().trimmed()});
    return out;
}

QList<WoodPair> woodPairs(Store& store) {
    QList<WoodPair> out;
    for (const Row& r : store.select(QStringLiteral("holz")))
        out.append(
            {r.value(QStringLiteral("alt")).toString().trimmed(), r.value(QStringLiteral("neu")).toString().trimmed()});
    return out;
}

namespace {

// A position not yet loaded has no number to exchange for; with "*" the
// profile has no article there, and renaming the line to "*" would make the
// price calculation drop it from the order.
bool exchanges(const QuantityTable& lines, const ConverterPair& p) {
    return !p.rehau.isEmpty() && !p.actual.isEmpty() && p.actual != QLatin1String("*") &&
           lines.key(p.rehau) != lines.key(p.actual);
}

} // namespace

QStringList missingProfileArticles(const QuantityTable& lines, const QList<ConverterPair>& pairs,
                                   const std::function<bool(const QString&)>& inCatalogue) {
    QStringList out;
    for (const ConverterPair& p : pairs) {
        // Either article in the lines is enough, because the exchange writes the profile's number
        // in both cases: by renaming the reference line or by adding the removed line again.
        if (!exchanges(lines, p) || !(lines.contains(p.rehau) || lines.contains(p.actual)))
            continue;
        const QString number = lines.key(p.actual);
        if (!out.contains(number) && !inCatalogue(number))
            out << number;
    }
    return out;
}

QString missingProfileArticlesText(const QString& profileName, const QStringList& missing) {
    return QStringLiteral("Das Profildatenblatt \"%1\" nennt Artikel, die nicht in der Preisliste stehen:\n%2\n"
                          "Es wurde nichts getauscht.")
        .arg(profileName, missing.join(QStringLiteral(", ")));
}

int exchangeConverterArticles(QuantityTable& lines, const QList<ConverterPair>& pairs,
                              const std::function<void()>& afterEachPosition) {
    int exchanged = 0;
    for (const ConverterPair& p : pairs) {
        if (!exchanges(lines, p))
            continue;
        // The profile's line is removed before the rename, so the rename finds its number free and
        // the reference line keeps its row. With 5 of the reference article and 3 of the
        // profile's, the renamed line holds 5 and is then set to 8.
        std::optional<qint64> remembered;
        if (lines.contains(p.actual)) {
            remembered = lines.quantity(p.actual);
            lines.remove(p.actual);
        }
        if (lines.contains(p.rehau)) {
            lines.rename(p.rehau, p.actual);
            if (remembered)
                lines.setQuantity(p.actual, lines.quantity(p.actual) + *remembered);
        } else if (remembered) {
            lines.add(p.actual, *remembered);
        }
        // Counts positions, not lines: a position whose two articles are both absent from the list
        // is counted as well.
        ++exchanged;
        if (afterEachPosition)
            afterEachPosition();
    }
    return exchanged;
}

int exchangeWoodArticles(QuantityTable& lines, const QList<WoodPair>& pairs) {
    int replaced = 0;
    // Pairs work one after another on the changed list, so a pair A to B followed by B to C takes
    // a line of A on to C and counts twice.
    for (const WoodPair& p : pairs) {
        if (p.alt.isEmpty() || p.neu.isEmpty() || !lines.contains(p.alt))
            continue;
        lines.rename(p.alt, p.neu);
        ++replaced;
    }
    return replaced;
}

} // namespace hv
