#pragma once

#include <QByteArray>
#include <QString>

namespace hv {

// Writes a file whole into its folder through a new temporary file that is
// synced and then renamed over the target. The rename replaces whatever entry
// bears the name - a symbolic link placed there is replaced, never followed -
// and readers see either the old file or the new one. False with a reason
// when the folder or the file cannot be written; the target is then unchanged.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace hv
