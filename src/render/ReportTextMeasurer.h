#pragma once

#include "platform/report/TextMeasurer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <vector>

namespace hv {

QFont toQFont(const ReportFont& font);

// Real font metrics for the report layout, taken at the resolution the PDF
// writer paints with, so that what the layout wraps is what gets drawn.
// Needs a QGuiApplication.
class QtTextMeasurer : public TextMeasurer {
public:
    QtTextMeasurer();
    double textWidthMm(const QString& text, const ReportFont& font) const override;
    double lineHeightMm(const ReportFont& font) const override;

    static constexpr int kResolution = 1200;

private:
    // A report uses a handful of fonts and repeats its texts (column titles,
    // units, article numbers, the words of wrapped texts): each width is taken once.
    struct FontEntry {
        ReportFont font;
        QFontMetricsF metrics;
        QHash<QString, double> widths; // in device dots
    };
    FontEntry& entry(const ReportFont& font) const;

    QImage m_device;
    mutable std::vector<FontEntry> m_fonts;
    mutable size_t m_last = 0;
};

} // namespace hv
