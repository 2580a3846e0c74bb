#pragma once

#include "orders/OrderReportHeader.h"

class QWidget;

namespace hv {

struct AppContext;

// Printing of the order report from the order window: 1 print the partial
// summary, 2 preview it, 3 print the order list (and the journal when
// "Zustande journal" is on), 4 preview it. The order window's flags are read
// from the context's order collection, or given.
bool printOrder(AppContext& ctx, int tag, QWidget* parent);
bool printOrder(AppContext& ctx, int tag, QWidget* parent, const OrderWindowFlags& flags);

// The main window's "Drucken" (tag 1: printer set-up, then print) and
// "Druck-seite" (tag 2: preview) of the order list.
bool printFromMainWindow(AppContext& ctx, int tag, QWidget* parent);

// "Drucker...": printer set-up of the order report; nothing is printed.
bool orderPrinterSetup(QWidget* parent);

// "Zustande Journal": preview of the journal report.
bool previewJournal(AppContext& ctx, QWidget* parent);

} // namespace hv
