#pragma once

namespace hv {

struct StartupEnvironment;

// "Auftrag" -> "Fensterliste einlesen...": the job list window.
void wireJobList(StartupEnvironment& env);

} // namespace hv
