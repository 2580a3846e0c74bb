#pragma once

#include <QString>

namespace hv {

// A file of a folder, matched without regard to case (delivered files come
// from a case-blind file system); empty when absent.
QString findFileNoCase(const QString& folder, const QString& name);

} // namespace hv
