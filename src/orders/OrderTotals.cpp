#include "orders/OrderTotals.h"

#include <cmath>

namespace hv {

QString totalsNumberText(double sum, QChar decimal) {
    if (!std::isfinite(sum))
        return {};
    // Half away from zero; the nudge keeps binary halves (x.xx5) from rounding down.
    const double scaled = std::fabs(sum) * 100.0;
    double rounded = std::floor(scaled + 0.5 + scaled * 1e-15) / 100.0;
    const bool negative = sum < 0 && rounded != 0;
    QString s = QString::number(rounded, 'g', 15);
    if (s.contains('e'))
        s = QString::number(rounded, 'f', 2); // beyond 15 digits: plain digits all the same
    s.replace('.', decimal);
    // p: 1-based position of the decimal separator, or length + 1 without one.
    const int sep = s.indexOf(decimal);
    const int p = sep < 0 ? int(s.size()) + 1 : sep + 1;
    if (p > 4)
        s.insert(p - 4, ' ');
    if (p > 7)
        s.insert(p - 7, ' ');
    // The sign stays outside the digit groups ("-1 234,5", not "- 234,5").
    return negative ? '-' + s : s;
}

QString euroTotalsText(double sum, QChar decimal) {
    return QStringLiteral(" Pr: ") + totalsNumberText(sum, decimal) + QStringLiteral(" EUR");
}

QString localTotalsText(double sum, QChar decimal) {
    return QStringLiteral(" Pr: ") + totalsNumberText(sum, decimal) + QStringLiteral(" ..");
}

} // namespace hv
