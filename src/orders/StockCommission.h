#pragma once

#include "orders/StockBooking.h"
#include "orders/StockTable.h"

#include <QHash>
#include <QList>
#include <QString>

namespace hv {

class TDM;

// One order line as the booking window's activation sees it.
struct CommissionLine {
    QString bsnr;
    qint64 darab = 0;
};

// What the booking window's activation does to the stock, without writing:
// every line's article gets a stock row (0 when it had none); "Kommission"
// then opens cartons for missing single pieces, line by line in the order
// given. A line's Keszet is its article's level afterwards. The check before
// a booking and the booking itself both come through here, so "Fehlen" and
// the check name the same lines.
StockLevels commissionLevels(TDM& dm, const QList<CommissionLine>& lines, StockLevels levels, StockMode mode);

// Whether a line with this Keszet shows under "Fehlen".
bool stockLineMissing(qint64 keszet, qint64 darab);

} // namespace hv
