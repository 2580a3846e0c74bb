#pragma once

#include "orders/OrderReportHeader.h"

namespace hv {

struct AppContext;
class OrderCollection;
class SettingsModel;
class TDM;

// What the order prints read from the other windows at the moment of printing.
struct OrderPrintInputs {
    OrderReportSettings report;
    bool extraInformation = false; // "Zusatlich information"
    bool journal = false;          // "Zustande journal"
    bool startupDone = false;
    OrderWindowFlags flags;
    OrderWindowDescription window;
};

// The report settings as the last Apply handed them out (the program's
// normal case: Apply runs at every activation of the main window).
OrderReportSettings appliedOrderReportSettings(const SettingsModel& settings, TDM& dm, QChar decimalSeparator);

// The same from the settings' controls as restored from the registry, for
// callers that never ran Apply (the command-line tool).
OrderReportSettings storedOrderReportSettings(const SettingsModel& settings, TDM& dm, QChar decimalSeparator);

// FromConfigurator, ProfileConverted and the converted profile of the order window.
OrderWindowFlags orderWindowFlags(const OrderCollection& orders);

// Everything from the application context, with the order window's flags
// given or (second form) read from its order collection. Missing models
// leave their defaults.
OrderPrintInputs orderPrintInputs(const AppContext& ctx, const OrderWindowFlags& flags);
OrderPrintInputs orderPrintInputs(const AppContext& ctx);

} // namespace hv
