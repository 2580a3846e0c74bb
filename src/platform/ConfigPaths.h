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

// The per-user folder for locks and local sockets, that no other local user
// can enter or put names into: $XDG_RUNTIME_DIR when it is such a folder, else
// "<temp>/viradadoz-<uid>" made with mode 0700 (passed over when another user
// made it or it is a link), else "viradadoz-run" in the user's cache folder.
QString runtimeFolder();

// Joins a folder and a name with exactly one separator. Names from the
// behaviour use backslashes ("text\\Auftrag_exp.csv"); they are turned into
// the platform's separators here.
QString joinPath(const QString& folder, const QString& name);

} // namespace hv
