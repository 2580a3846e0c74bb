#pragma once

#include <QString>
#include <QVariant>

namespace hv {

// libxlsxwriter cannot fit columns (the spreadsheet does that when it draws
// text), so the writer estimates: the number of characters a value shows
// with its number format, in the widest line for texts.
int displayLength(const QVariant& value, const QString& numberFormat);

// Column width (in widths of "0") that shows `characters` characters.
double columnWidthFor(int characters, bool bold);

} // namespace hv
