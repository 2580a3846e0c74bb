#pragma once

#include <QString>
#include <functional>

namespace hv {

struct AppContext;
class Prompter;
class Startup;
class TFrmdovudivov;

// What the windows of the program are built from.
struct StartupEnvironment {
    AppContext& ctx;
    Startup& startup;
    TFrmdovudivov& main;
    Prompter& prompter;
};

// Windows made right after the main window, before the splash shows.
void createEarlyWindows(StartupEnvironment& env);
// The window of one creation step behind the splash (a name of
// Startup::creationSteps(); "TDM" and "HelpFile" are handled by the caller).
void createStartupWindow(const QString& step, StartupEnvironment& env);
// Once every window exists: menu commands and start-up hooks.
void wireWindows(StartupEnvironment& env);

// The whole creation: the early windows, `beforeSteps` (the splash shows), each
// creation step (the data module at its step), then the wiring. `afterStep`
// runs after every step (the splash advances, the help file is set at
// "HelpFile"). False when the data module cannot be opened (the start-up has
// said why).
bool createProgramWindows(StartupEnvironment& env, const std::function<void(const QString& step)>& afterStep = {},
                          const std::function<void()>& beforeSteps = {});

} // namespace hv
