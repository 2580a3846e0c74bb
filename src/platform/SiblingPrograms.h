#pragma once

#include <QString>
#include <QStringList>

namespace hv {

// The programs of the product start each other: the main program starts the
// data-set selector and the updater, they start the main program. Path of a
// program of the product (".exe" added on Windows): beside the running one, else
// where the Linux install puts it (companions in lib/viradadoz, the rest in bin);
// empty when it is not there.
QString siblingProgram(const QString& name, const QString& folder = {});

// Starts it detached in `folder` (default: the program's own folder). False
// with *error set when it is missing or cannot be started.
bool startSiblingProgram(const QString& name, const QStringList& arguments = {}, QString* error = nullptr,
                         const QString& folder = {});

} // namespace hv
