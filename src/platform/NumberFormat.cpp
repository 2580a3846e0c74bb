#include "platform/NumberFormat.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace hv {

QString formatNumber(double value, const QString& mask, QChar decimalSeparator) {
    if (!std::isfinite(value))
        return {};
    const int dot = mask.indexOf('.');
    const QString intPart = dot < 0 ? mask : mask.left(dot);
    const QString fracPart = dot < 0 ? QString() : mask.mid(dot + 1);
    int minInt = 0;
    bool grouping = false;
    bool seenDigit = false;
    for (QChar c : intPart) {
        if (c == '0') {
            ++minInt;
            seenDigit = true;
        } else if (c == '#') {
            seenDigit = true;
        } else if ((c == ' ' || c == ',') && seenDigit) {
            grouping = true;
        }
    }
    int minFrac = 0, maxFrac = 0;
    for (QChar c : fracPart) {
        if (c == '0') {
            ++maxFrac;
            minFrac = maxFrac;
        } else if (c == '#') {
            ++maxFrac;
        }
    }
    // Round half away from zero at maxFrac decimals; printf alone would round
    // binary halves (2.675 -> 2.67), so nudge by the representation error first.
    const double scale = std::pow(10.0, maxFrac);
    double scaled = std::fabs(value) * scale;
    scaled = std::floor(scaled + 0.5 + scaled * 1e-15);
    const bool negative = value < 0 && scaled != 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", scaled);
    QString digits = QString::fromLatin1(buf);
    if (digits.size() <= maxFrac)
        digits = QString(maxFrac - digits.size() + 1, '0') + digits;
    QString intDigits = digits.left(digits.size() - maxFrac);
    QString frac = digits.right(maxFrac);
    while (frac.size() > minFrac && frac.endsWith('0'))
        frac.chop(1);
    qsizetype zeros = 0;
    while (zeros < intDigits.size() && intDigits[zeros] == u'0')
        ++zeros;
    intDigits.remove(0, zeros);
    if (intDigits.size() < minInt)
        intDigits = QString(minInt - intDigits.size(), '0') + intDigits;
    if (grouping) {
        for (int i = int(intDigits.size()) - 3; i > 0; i -= 3)
            intDigits.insert(i, ' ');
    }
    QString out = negative ? QStringLiteral("-") : QString();
    out += intDigits;
    if (!frac.isEmpty())
        out += decimalSeparator + frac;
    return out;
}

QString plainNumber(double value) {
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0"); // also -0
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    if (std::strchr(buf, 'e')) {
        // Very large or very small: fixed notation with the same 15 digits.
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        std::snprintf(buf, sizeof buf, "%.*f", qBound(0, 14 - exponent, 340), value);
        if (std::strchr(buf, '.')) {
            size_t n = std::strlen(buf);
            while (n > 0 && buf[n - 1] == '0')
                buf[--n] = 0;
            if (n > 0 && buf[n - 1] == '.')
                buf[--n] = 0;
        }
        if (std::strcmp(buf, "-0") == 0)
            return QStringLiteral("0");
    }
    return QString::fromLatin1(buf);
}

QChar localeDecimalSeparator() {
    const QString s = QLocale::system().decimalPoint();
    return s.isEmpty() ? QChar('.') : s.at(0);
}

} // namespace hv
