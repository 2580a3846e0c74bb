/*
 * Picks the article number, and for a copy the quantity, from an article's two numbers and two
 * pack sizes without touching a table; only ruvoConverted asks, through its callback, whether a
 * number exists.
 */
#include "sales/ManualRules.h"

namespace hv {

QString importNumber(const QString& unit, const QString& cellNumber, const ManualArticle& a) {
    // Blank pack sizes count as 0, as the old tables read them.
    const int pe = a.pe.value_or(0), kpe = a.kpe.value_or(0);
    // With pe 10 and kpe 50, DB gives bsnr and KAR gives bsnr2; equal sizes go the same way.
    if (unit == QLatin1String("DB"))
        return kpe >= pe ? a.bsnr : a.bsnr2;
    if (unit == QLatin1String("KAR"))
        return kpe < pe ? a.bsnr : a.bsnr2;
    if (unit.isEmpty())
        return a.bsnr;
    return cellNumber;
}

std::optional<CopyTarget> copyTarget(ManualUnit unit, const ManualArticle& a, qint64 db) {
    const int pe = a.pe.value_or(0), kpe = a.kpe.value_or(0);
    switch (unit) {
    case ManualUnit::Pieces: {
        const bool ownNumber = pe < kpe;
        // The smaller size divides: pe 10, kpe 50 and db 125 give 12 of bsnr. Equal sizes take
        // bsnr2.
        const int divisor = ownNumber ? pe : kpe;
        if (divisor == 0)
            return std::nullopt;
        return CopyTarget{ownNumber ? a.bsnr : a.bsnr2, db / divisor}; // remainder dropped
    }
    case ManualUnit::Cartons:
        return CopyTarget{kpe < pe ? a.bsnr : a.bsnr2, db};
    case ManualUnit::AsCoded:
        break;
    }
    return CopyTarget{a.bsnr, db};
}

QString ruvoConverted(const QString& number, const std::function<bool(const QString&)>& exists) {
    if (number.size() != 11)
        return number;
    QString candidate = number;
    if (candidate[8] == QLatin1Char('3'))
        candidate[8] = QLatin1Char('V');
    if (exists(candidate))
        return candidate;
    if (candidate[5] != QLatin1Char('-'))
        return candidate;
    QString fallback = number;
    // There is no early exit: if the variants with 3 and 7 both exist, 7 wins. If none does, the
    // number comes back unchanged.
    for (char d = '0'; d <= '9'; ++d) {
        QString variant = candidate;
        variant[10] = QLatin1Char(d);
        if (exists(variant))
            fallback = variant;
    }
    return fallback;
}

} // namespace hv
