#include "platform/NumberFormat.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace hv {

NumberMask::NumberMask(const QString& mask) {
    const int dot = int(mask.indexOf('.'));
    const QStringView intPart = dot < 0 ? QStringView(mask) : QStringView(mask).left(dot);
    const QStringView fracPart = dot < 0 ? QStringView() : QStringView(mask).mid(dot + 1);
    bool seenDigit = false;
    for (QChar c : intPart) {
        if (c == '0') {
            ++m_minInt;
            seenDigit = true;
        } else if (c == '#') {
            seenDigit = true;
        } else if ((c == ' ' || c == ',') && seenDigit) {
            m_grouping = true;
        }
    }
    for (QChar c : fracPart) {
        if (c == '0') {
            ++m_maxFrac;
            m_minFrac = m_maxFrac;
        } else if (c == '#') {
            ++m_maxFrac;
        }
    }
    m_scale = std::pow(10.0, m_maxFrac);
}

// The text in ASCII with '.' where the decimal separator goes; its length, and
// in `dotAt` the separator's place (-1 without decimals).
void NumberMask::render(Text& out, double value, int& dotAt) const {
    dotAt = -1;
    out.clear();
    if (!std::isfinite(value))
        return;
    // Round half away from zero at maxFrac decimals; printf alone would round
    // binary halves (2.675 -> 2.67), so nudge by the representation error first.
    double scaled = std::fabs(value) * m_scale;
    scaled = std::floor(scaled + 0.5 + scaled * 1e-15);
    const bool negative = value < 0 && scaled != 0;
    char digits[400]; // "%.0f" of the largest double
    int n;
    if (scaled < 1e18) {
        n = int(std::to_chars(digits, digits + sizeof digits, std::uint64_t(scaled)).ptr - digits);
    } else {
        n = std::snprintf(digits, sizeof digits, "%.0f", scaled);
        n = qBound(0, n, int(sizeof digits) - 1);
    }
    // Integer digits without leading zeros, at least minInt of them.
    const int intEnd = n - m_maxFrac; // may be <= 0: the value is below 1
    int first = 0;
    while (first < intEnd && digits[first] == '0')
        ++first;
    const int intCount = std::max(intEnd - first, 0);
    const int pad = std::max(m_minInt - intCount, 0);
    int fracCount = m_maxFrac;
    auto fracDigit = [&](int i) { // i-th decimal, zeros where the value is shorter
        const int at = intEnd + i;
        return at < 0 ? '0' : digits[at];
    };
    while (fracCount > m_minFrac && fracDigit(fracCount - 1) == '0')
        --fracCount;
    const int total = pad + intCount;
    out.reserve(2 + total + total / 3 + fracCount);
    if (negative)
        out.append('-');
    for (int i = 0; i < total; ++i) {
        if (m_grouping && i > 0 && (total - i) % 3 == 0)
            out.append(' ');
        out.append(i < pad ? '0' : digits[first + i - pad]);
    }
    if (fracCount > 0) {
        dotAt = int(out.size());
        out.append('.');
        for (int i = 0; i < fracCount; ++i)
            out.append(fracDigit(i));
    }
}

QString NumberMask::format(double value, QChar decimalSeparator) const {
    Text buf;
    int dotAt;
    render(buf, value, dotAt);
    QString out = QString::fromLatin1(buf.data(), buf.size());
    if (dotAt >= 0)
        out[dotAt] = decimalSeparator;
    return out;
}

void NumberMask::appendUtf8(QByteArray& out, double value, QChar decimalSeparator) const {
    Text buf;
    int dotAt;
    render(buf, value, dotAt);
    if (dotAt < 0 || decimalSeparator.unicode() < 0x80) {
        if (dotAt >= 0)
            buf[dotAt] = char(decimalSeparator.unicode());
        out.append(buf.data(), buf.size());
        return;
    }
    out.append(buf.data(), dotAt);
    out.append(QString(decimalSeparator).toUtf8());
    out.append(buf.data() + dotAt + 1, buf.size() - dotAt - 1);
}

QString formatNumber(double value, const QString& mask, QChar decimalSeparator) {
    return NumberMask(mask).format(value, decimalSeparator);
}

QString plainNumber(double value) {
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0"); // also -0
    // to_chars, not printf: a point whatever LC_NUMERIC says.
    char buf[400];
    *std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::general, 15).ptr = 0;
    if (std::strchr(buf, 'e')) {
        // Very large or very small: fixed notation with the same 15 digits.
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        *std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::fixed, qBound(0, 14 - exponent, 340)).ptr =
            0;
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
