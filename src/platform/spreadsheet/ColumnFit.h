#pragma once

#include <QString>
#include <QVariant>

namespace hv {

// A workbook file cannot ask for fitted columns (the spreadsheet fits when it
// draws text), so the writer estimates: the number of characters a value shows
// with its number format, in the widest line for texts.
int displayLength(const QVariant& value, const QString& numberFormat);

// The same for many values under one number format, the format read once.
class DisplayMeasure {
public:
    explicit DisplayMeasure(const QString& numberFormat);
    int length(const QVariant& value) const;

private:
    int numberLength(double v) const;

    QString m_format;
    enum class Kind { General, Date, Number } m_kind = Kind::General;
    // a number format's first section
    int m_literal = 0, m_decimals = 0, m_intDigits = 0;
    bool m_grouping = false, m_percent = false, m_scientific = false;
};

// Column width (in widths of "0") that shows `characters` characters.
double columnWidthFor(int characters, bool bold);

} // namespace hv
