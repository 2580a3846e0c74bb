#pragma once

#include <QString>
#include <optional>

namespace hv {

// The catalogue values one price line needs; an empty optional is a blank field.
struct Article {
    QString BSNR, ARTIKEL, BEZEICHN, Nemet, Szerb, BSNR2;
    std::optional<int> PE, Kpe, Grupp;
    std::optional<double> PREIS, Epreis, Fpreis, Kpreis;
};

// Settings-row values the calculation reads.
struct PriceSettings {
    double Grupp5 = 0;   // surcharge %
    double Grupp1 = 0;   // extra discount %
    double Arfolyam = 0; // local currency per euro
};

struct LinePrice {
    double ar = 0, ar2 = 0, ear = 0, ear2 = 0;
    std::optional<double> gew; // not for the stock
};

// TblreszosszCalcFields: line price of `n` packs. `rab` is the group discount
// of the article's group (empty when the group has no row). Empty result:
// the calculation failed (article missing or a needed value blank).
// All arithmetic in double, no rounding.
std::optional<LinePrice> TblreszosszCalcFields(const Article* a, std::optional<double> rab, double n,
                                               const PriceSettings& t, bool stock);

// TblarlistaCalcFields: catalogue price in local currency; empty for a blank PREIS.
std::optional<double> TblarlistaCalcFields(std::optional<double> preis, const PriceSettings& t);

// Display format of converted prices from the exchange rate.
QString convertedPriceFormat(double rate);

} // namespace hv
