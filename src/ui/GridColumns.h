#pragma once

class QTableView;

namespace hv {

// Columns as wide as their header and the widest value shown, the last one
// stretching over what is left; names stay on one line. The widths follow the
// rows whenever the model resets or rows come and go, until the user drags a
// column border, after which that grid keeps the user's widths. When the
// content is wider than the grid, the widest column gives way (elided) so the
// other columns stay in view.
void fitColumnsToContent(QTableView* view);

// Fits the columns once, now (for grids whose widths come from elsewhere later).
void fitColumnsNow(QTableView* view);

} // namespace hv
