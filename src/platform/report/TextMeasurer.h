#pragma once

#include "platform/report/ReportTypes.h"

#include <QStringList>

namespace hv {

// Text sizes for word-wrap and stretching. The layout has no font metrics of
// its own; the painter side hands in real ones, everything else gets the
// estimate below.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual double textWidthMm(const QString& text, const ReportFont& font) const = 0;
    // Distance from one line of text to the next.
    virtual double lineHeightMm(const ReportFont& font) const = 0;
};

// Every character half as wide as the font size, lines 1.2 times the size.
class EstimatingTextMeasurer : public TextMeasurer {
public:
    double textWidthMm(const QString& text, const ReportFont& font) const override;
    double lineHeightMm(const ReportFont& font) const override;
};

// Breaks text into lines no wider than widthMm: at line breaks, then between
// words; a word wider than a line is cut between characters. A paragraph that
// fits is kept as it is (spaces and all).
QStringList wrapText(const QString& text, double widthMm, const ReportFont& font, const TextMeasurer& measurer);

} // namespace hv
