#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace hv {

class TDM;

// Fixed customer prices ("Fpreis" of the catalogue): a non-zero one replaces
// the list price without group discount.
namespace fixedprice {

struct Entry {
    qint64 rowid = 0;
    QString bsnr, bezeichn;
    double price = 0;
};

// The articles whose fixed price is set and not 0, by BSNR.
QList<Entry> list(TDM& dm);
// Sets the fixed price of a catalogue article; a message and false for an
// unknown article or a negative price.
bool set(TDM& dm, const QString& bsnr, double price);
// Sets every fixed price back to 0 (or only that of `bsnr`); returns the count.
std::optional<int> clear(TDM& dm, const QString& bsnr = {});

} // namespace fixedprice
} // namespace hv
