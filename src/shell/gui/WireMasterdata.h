#pragma once

namespace hv {

struct StartupEnvironment;

// "Stammdaten" → "Beschlag..." (administrator password, then the maintenance
// dialog) and "Stammdaten" → "Drucken" → "Modul " / "Garnitur ".
void wireMasterdata(StartupEnvironment& env);

} // namespace hv
