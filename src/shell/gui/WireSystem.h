#pragma once

namespace hv {

struct StartupEnvironment;

// The "System", "Profildatenblätter" and "Hilfe > Internet Verbindung" menu
// commands, and the backup that "Beenden" runs before the program ends.
void wireSystem(StartupEnvironment& env);

} // namespace hv
