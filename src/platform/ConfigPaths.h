#pragma once

#include <QString>

namespace hv {

// The configuration folder: $VIRADADOZ_CONFIG when set, else the platform's
// per-user configuration location. Created on first use.
QString configFolder();

// The per-user local data folder ("%LOCALAPPDATA%" of the old program; the
// backups of the customer tables go below it): $VIRADADOZ_LOCALDATA when set.
QString localAppDataFolder();

// The per-user data location where the demo program root goes by default.
QString defaultProgramRoot();

// Joins a folder and a name with exactly one separator. Names from the
// behaviour use backslashes ("text\\Auftrag_exp.csv"); they are turned into
// the platform's separators here.
QString joinPath(const QString& folder, const QString& name);

} // namespace hv
