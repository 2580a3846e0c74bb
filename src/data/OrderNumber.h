#pragma once

#include <QString>

namespace hv {

// An order number longer than 7 characters without its last character; shorter
// ones unchanged. Stored orders and manual lists are matched against the
// current catalogue by it (a new price list may change the last character).
QString shortenedOrderNumber(const QString& bsnr);

} // namespace hv
