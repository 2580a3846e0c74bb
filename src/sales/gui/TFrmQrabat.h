#pragma once

// Discount report window ("Engedmény"): prints or previews the groups with a discount.
#include "platform/report/ReportLayout.h"

class QWidget;

namespace hv {

class TDM;

class TFrmQrabat {
public:
    static QString windowCaption() { return QStringLiteral("Engedmény"); }
    static void preview(TDM& dm, QWidget* parent);
    // On the report's printer; false with an empty error when the print dialog was cancelled.
    static bool print(TDM& dm, QWidget* parent, bool askPrinter, QString* error);
};

} // namespace hv
