/*
 * Measures report text with Qt's font metrics and returns millimetres. A one-pixel image set to
 * kResolution dots per metre stands in as the paint device, so the metrics are those of a 1200 dpi
 * target. Both measuring methods go through entry(), which holds one set of metrics and known
 * widths per font.
 */
#include "render/ReportTextMeasurer.h"

#include "render/ReportFonts.h"

namespace hv {

QFont toQFont(const ReportFont& font) {
    registerReportFonts();
    QFont f(reportFontFamily(font.family));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(font.pointSize > 0 ? font.pointSize : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

namespace {

constexpr double kDotsPerMm = QtTextMeasurer::kResolution / 25.4;

} // namespace

QtTextMeasurer::QtTextMeasurer() : m_device(1, 1, QImage::Format_RGB32) {
    // 1200 / 25.4 * 1000 is about 47244.09, so adding a half and truncating gives 47244.
    const int dotsPerMeter = int(kDotsPerMm * 1000 + 0.5);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

QtTextMeasurer::FontEntry& QtTextMeasurer::entry(const ReportFont& font) const {
    if (m_last < m_fonts.size() && m_fonts[m_last].font == font)
        return m_fonts[m_last];
    // m_last is itself the loop counter: a miss leaves it at the old size, which is the index of
    // the entry pushed next.
    for (m_last = 0; m_last < m_fonts.size(); ++m_last)
        if (m_fonts[m_last].font == font)
            return m_fonts[m_last];
    m_fonts.push_back({font, QFontMetricsF(toQFont(font), &m_device), {}});
    return m_fonts.back();
}

double QtTextMeasurer::textWidthMm(const QString& text, const ReportFont& font) const {
    FontEntry& e = entry(font);
    auto it = e.widths.constFind(text);
    if (it == e.widths.cend())
        it = e.widths.insert(text, e.metrics.horizontalAdvance(text));
    return *it / kDotsPerMm;
}

double QtTextMeasurer::lineHeightMm(const ReportFont& font) const {
    return entry(font).metrics.lineSpacing() / kDotsPerMm;
}

} // namespace hv
