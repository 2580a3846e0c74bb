#pragma once

// Stock list report "Qrkeszlet": the order lines against the stock, titled by the availability choice.

#include "orders/StockBooking.h"

class QWidget;

namespace hv {

class Prompter;

class TFrmQrKimutat {
public:
    static bool show(QWidget* parent, const QList<StockLine>& lines, Availability a, bool preview, Prompter& prompter);
};

} // namespace hv
