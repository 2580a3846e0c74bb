#include "orders/ProfileExchange.h"

#include "data/Store.h"
#include "orders/QuantityTable.h"

#include <optional>

namespace hv {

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

int exchangeConverterArticles(QuantityTable& lines, const QList<ConverterPair>& pairs,
                              const std::function<void()>& afterEachPosition) {
    int exchanged = 0;
    for (const ConverterPair& p : pairs) {
        // A position not yet loaded has no number to exchange for.
        if (p.rehau.isEmpty() || p.actual.isEmpty() || lines.key(p.rehau) == lines.key(p.actual))
            continue;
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
        ++exchanged;
        if (afterEachPosition)
            afterEachPosition();
    }
    return exchanged;
}

int exchangeWoodArticles(QuantityTable& lines, const QList<WoodPair>& pairs) {
    int replaced = 0;
    for (const WoodPair& p : pairs) {
        if (p.alt.isEmpty() || p.neu.isEmpty() || !lines.contains(p.alt))
            continue;
        lines.rename(p.alt, p.neu);
        ++replaced;
    }
    return replaced;
}

} // namespace hv
