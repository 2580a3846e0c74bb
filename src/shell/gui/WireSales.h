#pragma once

namespace hv {

struct StartupEnvironment;

// Customers, discounts and stored orders: their windows, the main menu's
// "Kunden", "Rabatt..." and "Auftrag.db", and the order window's commands
// that open them.
void wireSales(StartupEnvironment& env);

} // namespace hv
