#pragma once

#include <QString>

namespace hv {

class Store;

// The discount groups of a data set that has none come from the list the maker
// delivers ("preis/rabat.db", a Paradox table); an empty exchange copy
// "rabatexc" then takes the groups. Without discount groups every order line
// fails its price calculation, so an empty table is treated as a missing one.
struct DeliveredDiscountsResult {
    int takenOver = 0; // rows read from the delivered list
    int copied = 0;    // rows copied into the exchange table
    QString error;     // empty on success; nothing changed otherwise
};

DeliveredDiscountsResult takeOverDeliveredDiscounts(Store& store, const QString& preisFolder);

} // namespace hv
