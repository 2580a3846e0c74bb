#pragma once

#include "orders/OrderExport.h"

class QWidget;

namespace hv {

struct AppContext;

// "Export excel" ("Ober table" 1, "Unter table" 0) and "Schicken (E-Mail)"
// ("Ober table" 2, "Unter table" 3) of the order window. Progress shows in
// the order window's panel while it is open, else in a progress dialog over
// `parent`; messages go through the same prompter.
ExportResult exportOrder(AppContext& ctx, int tag, QWidget* parent);

} // namespace hv
