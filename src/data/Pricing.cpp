/*
 * Computes line and catalogue prices from values handed in, keeping no state; a blank needed value
 * ends in an empty result rather than a zero price.
 */
#include "data/Pricing.h"

namespace hv {

std::optional<LinePrice> TblreszosszCalcFields(const Article* a, std::optional<double> rab, double n,
                                               const PriceSettings& t, bool stock) {
    if (!a || !rab || !a->Fpreis || !a->Kpe || !a->PE || (!stock && !a->Kpreis))
        return std::nullopt;
    double disc = 100 - *rab;
    std::optional<double> p = *a->Kpe > *a->PE ? a->Epreis : a->PREIS;
    // A nonzero Fpreis replaces the chosen price and sets the group discount aside.
    if (*a->Fpreis != 0) {
        p = a->Fpreis;
        disc = 100;
    }
    if (!p)
        return std::nullopt;
    const double markup = 1 + t.Grupp5 / 100;
    const double extra = (100 - t.Grupp1) / 100;
    const double net = n * *p * markup * extra;
    const double pe = *a->PE;
    LinePrice r;
    if (!stock)
        r.gew = pe * (n * *a->Kpreis);
    // With n 2, PE 10, price 1.5, rab 20, Grupp5 10 and Grupp1 0, net is 3.3 and ar 26.4; ear is
    // 1.2, without the surcharge.
    r.ar = pe * (net * disc / 100);
    r.ar2 = r.ar * t.Arfolyam;
    r.ear = (disc / 100) * *p;
    r.ear2 = r.ear * t.Arfolyam;
    return r;
}

std::optional<double> TblarlistaCalcFields(std::optional<double> preis, const PriceSettings& t) {
    if (!preis)
        return std::nullopt;
    return *preis * t.Arfolyam;
}

QString convertedPriceFormat(double r) {
    // Exactly 99 still gets one decimal.
    if (r > 99)
        return QStringLiteral("### ###");
    if (r >= 10)
        return QStringLiteral("### ##0.0");
    return QStringLiteral("### ##0.00");
}

} // namespace hv
