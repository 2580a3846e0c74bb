#pragma once

// The lines of an order list as plain text, the way the command-line tool
// lists them: a header, then one tab-separated line per order line with its
// stored fields, its catalogue lookups and its five prices.
#include "orders/GridLayout.h"
#include "orders/OrderCollection.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

namespace hv {

// The fields of an order list's lines, in the order they are listed.
struct OrderListColumns {
    QStringList stored;  // BSNR, Darab (and Keszet in the order list)
    QStringList lookups; // the dataset's lookups
    static OrderListColumns of(OrderGrid g);
    static QStringList prices() { return {"ar", "ar2", "ear", "ear2", "gew"}; }
};

// Reads the priced lines (OrderCollection::lines) and appends the header line
// and one line per priced line, in UTF-8, without a line break after the
// last one. The lookups are read in the same statement as the prices.
// `flush`, where given, is handed `out` whenever it holds more than 64 KiB and
// empties it: a long list is written out in pieces. Without `keepLines` the
// result holds only the totals (and their row count), where no lookup needs
// the data module's row by row reading. Without `removeUnpriced` the lines
// the catalogue cannot price stay in the list (PricedLines::unpriced).
PricedLines appendOrderLinesText(QByteArray& out, OrderCollection& oc, OrderGrid g, const OrderSettings& s,
                                 const std::function<void(QByteArray&)>& flush = {}, bool keepLines = true,
                                 bool removeUnpriced = true);

} // namespace hv
