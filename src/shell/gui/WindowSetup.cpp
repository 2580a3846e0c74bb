#include "shell/gui/WindowSetup.h"

#include "shell/Startup.h"
#include "shell/gui/TFrmdovudivov.h"

namespace hv {

// Each window of the program is created here once and reused for the whole
// run; a window is reached from the main menu by attaching its command to the
// menu entry (TFrmdovudivov::attach). Entries without a window stay disabled.

void createEarlyWindows(StartupEnvironment&) {}

void createStartupWindow(const QString&, StartupEnvironment&) {}

void wireWindows(StartupEnvironment&) {}

} // namespace hv
