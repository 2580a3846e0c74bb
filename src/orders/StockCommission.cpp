#include "orders/StockCommission.h"

#include "data/Filters.h"
#include "data/TDM.h"

#include <algorithm>
#include <limits>

namespace hv {

StockLevels commissionLevels(TDM& dm, const QList<CommissionLine>& lines, StockLevels levels, StockMode mode) {
    for (const CommissionLine& l : lines)
        if (!levels.contains(l.bsnr))
            levels.insert(l.bsnr, 0);
    if (mode != StockMode::Commission)
        return levels;
    // Missing single pieces come from cartons: e cartons of c pieces each, as
    // many as cover the shortage and the stock holds.
    for (const CommissionLine& l : lines) {
        const qint64 keszet = levels.value(l.bsnr);
        if (keszet >= l.darab)
            continue;
        const Article* a = dm.article(l.bsnr);
        if (!a || a->PE.value_or(0) != 1 || a->BSNR2.isEmpty())
            continue;
        const auto d = levels.constFind(a->BSNR2);
        if (d == levels.constEnd())
            continue; // no stock row of the carton: the line stays as it is
        const Article* carton = dm.article(a->BSNR2);
        const qint64 c = carton ? carton->PE.value_or(0) : 0;
        if (c <= 0)
            continue; // a carton without a package quantity cannot be opened
        const qint64 e = std::min((l.darab - keszet + c - 1) / c, *d);
        if (e <= 0)
            continue;
        levels[a->BSNR2] = *d - e;
        levels[l.bsnr] = levels.value(l.bsnr) + c * e;
    }
    return levels;
}

bool stockLineMissing(qint64 keszet, qint64 darab) {
    // The view's filter compares the stored integers.
    const auto field = [](qint64 v) {
        return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return Tblkeszlet2FilterRecord(field(keszet), field(darab), int(Availability::Missing));
}

} // namespace hv
