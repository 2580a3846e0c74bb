#pragma once

#include <QChar>
#include <QString>

namespace hv {

// Sums of one order list.
struct ListTotals {
    double ar = 0;  // line prices in euro
    double ar2 = 0; // line prices in local currency
    int rows = 0;
};

// A sum as the status bar shows it: rounded to 2 decimals, written the way
// the locale writes a number by default (no trailing zeros), with blanks as
// thousands separators before the third and sixth digit left of the decimal
// separator (1234567.891 -> "1 234 567,89", 999.5 -> "999,5").
QString totalsNumberText(double sum, QChar decimal);

// " Pr: " + sum + " EUR" and " Pr: " + sum + " ..".
QString euroTotalsText(double sum, QChar decimal);
QString localTotalsText(double sum, QChar decimal);

} // namespace hv
