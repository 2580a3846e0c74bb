#pragma once

#include <QString>

namespace hv::paradox {

// Old data folders come from Windows, where FOO.DB and foo.db are one file.
// Finds table `name` in `folder` without regard to case; a name without
// extension gets ".db". Empty when there is no such file.
QString findTableFile(const QString& folder, const QString& name);

// The file beside a table with another extension ("mb", "px"), matched without
// regard to case; empty when absent.
QString findCompanionFile(const QString& tablePath, const QString& extension);

// Every file in `folder` whose name equals `fileName` without regard to case.
QStringList filesNamedLike(const QString& folder, const QString& fileName);

} // namespace hv::paradox
