#pragma once

#include <QImage>

namespace hv {

// The program's icon: a sash window with its handle, drawn from shapes so it
// is sharp at every size (desktop entry, window title, package).
QImage drawAppIcon(int size);

} // namespace hv
