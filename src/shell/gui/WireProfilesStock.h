#pragma once

namespace hv {

struct StartupEnvironment;

// The profile data sheet windows and the stock windows: their menu entries in
// the main window and the hooks of the order collection window.
void wireProfilesStock(StartupEnvironment& env);

} // namespace hv
