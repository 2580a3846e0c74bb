#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVarLengthArray>

namespace hv {

// Renders a number with a display mask of the program ("0.00", "# ##0",
// "### ##0.00", "## ### ###.##", "### ###", "#.00"):
//  - '0' is a digit that is always shown, '#' a digit shown only when needed;
//  - '.' marks the decimal point, rendered with `decimalSeparator`;
//  - a blank (or ',') among the integer placeholders asks for a blank between
//    every group of three integer digits;
//  - the value is rounded half away from zero to the mask's decimals.
// With only '#' placeholders a zero integer part shows no digit, so 0 with
// "### ###" is an empty text (as the old display did).
QString formatNumber(double value, const QString& mask, QChar decimalSeparator = QChar('.'));

// A display mask read once, for rendering many numbers with it.
class NumberMask {
public:
    explicit NumberMask(const QString& mask);
    QString format(double value, QChar decimalSeparator = QChar('.')) const;
    // The same text, appended in UTF-8.
    void appendUtf8(QByteArray& out, double value, QChar decimalSeparator = QChar('.')) const;

private:
    using Text = QVarLengthArray<char, 64>;
    void render(Text& out, double value, int& dotAt) const;
    int m_minInt = 0;
    int m_minFrac = 0;
    int m_maxFrac = 0;
    bool m_grouping = false;
    double m_scale = 1;
};

// A number as a person reads it in text files and plain output, as the old
// platform's float-to-text wrote it: at most 15 significant digits, so binary
// noise ("5.481700000000001") disappears; no trailing zeros, no exponent, a
// point as decimal separator; "0" for minus zero; empty for NaN and infinity.
QString plainNumber(double value);

// The user's decimal separator (from the locale of the environment).
QChar localeDecimalSeparator();

} // namespace hv
