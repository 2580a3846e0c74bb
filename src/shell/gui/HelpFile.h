#pragma once

#include <QString>

namespace hv {

// The help pages opened by "Inhaltsverzeichnis": "help/index.html" of the
// program root, else the one installed beside the program, else the copy built
// into the program (written out to `cacheFolder` so the browser can open it).
QString locateHelpFile(const QString& programRoot, const QString& cacheFolder);

} // namespace hv
