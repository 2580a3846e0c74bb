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
    qint64 available = 0; // in stock, plus what the cartons in stock would give
    qint64 missing() const { return needed - available; }
};

// The lines of a list whose article is short in stock, checked before anything
// is booked. Single pieces count with the cartons a commission could open (all
// cartons of the article's carton number). For the partial summary the order
// list's pieces of the same article count too: that is what a merge would need.
// Nothing is written. Keyed by BSNR.
QHash<QString, StockShortage> stockShortages(TDM& dm, OrderGrid list);

} // namespace hv
