#pragma once

// Warehouse list report "Lager Bestand": printing and preview of the filtered stock.

#include "orders/Warehouse.h"

class QWidget;

namespace hv {

class Prompter;

class TFrmqrkezlet {
public:
    // Prints directly ("Drucken") or shows the preview ("Druckseite"). False after the message when printing failed.
    static bool show(QWidget* parent, const QList<WarehouseLine>& lines, bool preview, Prompter& prompter);
};

} // namespace hv
