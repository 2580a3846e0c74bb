#pragma once

#include "orders/OrderReport.h"

namespace hv {

class TDM;

// Rows of the partial summary or the order list as the report prints them:
// stored fields, the catalogue lookups (BSNR2, pe and the three description
// columns megnevezes, nemet, szerb) and the calculated prices. A line whose
// price cannot be calculated is handled by the data module (its message,
// once, and the line is removed) and is not printed. Throws StoreError when
// the list cannot be read.
TableDataSource loadOrderLines(TDM& dm, OrderList list);

// Rows of the journal naplo.db.
TableDataSource loadJournal(TDM& dm);

} // namespace hv
