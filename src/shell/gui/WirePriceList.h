#pragma once

namespace hv {

struct StartupEnvironment;

// The price list update dialog behind the start-up check, "Garnitur" and
// "System" > "Preisliste gelesen".
void wirePriceList(StartupEnvironment& env);

} // namespace hv
