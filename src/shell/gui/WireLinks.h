#pragma once

namespace hv {

struct StartupEnvironment;

// Ties together windows of different areas once all of them exist: the
// catalogue and converter pages of the maintenance dialog, the fixed-price
// window of the discount window.
void wireLinks(StartupEnvironment& env);

} // namespace hv
