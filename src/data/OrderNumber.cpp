/*
 * Cuts a long order number by one character, so 8 become 7 while 7 stay 7.
 */
#include "data/OrderNumber.h"

namespace hv {

QString shortenedOrderNumber(const QString& bsnr) { return bsnr.size() > 7 ? bsnr.left(bsnr.size() - 1) : bsnr; }

} // namespace hv
