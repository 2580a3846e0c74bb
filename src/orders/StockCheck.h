#pragma once

#include "orders/GridLayout.h"

#include <QHash>
#include <QString>

namespace hv {

class TDM;

// An order line the stock cannot cover.
struct StockShortage {
    QString bsnr;
    qint64 needed = 0;    // pieces the order needs
    qint64 available = 0; // in stock after "Kommission" opened cartons (its Keszet)
    qint64 missing() const { return needed - available; }
};

// The lines of a list whose article is short in stock, checked before anything
// is booked: exactly the lines "Fehlen" shows after "Kommission", cartons it
// opens for single pieces included (a carton opened for pieces is no longer
// there for a line ordering that carton). For the partial summary the lines
// are those of the order list after a merge. Nothing is written. Keyed by BSNR.
QHash<QString, StockShortage> stockShortages(TDM& dm, OrderGrid list);

} // namespace hv
