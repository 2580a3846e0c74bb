#pragma once

#include <initializer_list>

namespace hv {

// Whether the command line holds one of the options (given without dashes,
// "--name" or "--name=value"), looked at before any application object
// exists: a companion run without a window must not need a display.
bool hasAnyOption(int argc, char** argv, std::initializer_list<const char*> names);

// Whether a windowing system can be reached (a display, or a platform chosen
// through QT_QPA_PLATFORM).
bool displayAvailable();

} // namespace hv
