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
    const int dotsPerMeter = int(kDotsPerMm * 1000 + 0.5);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

const QFontMetricsF& QtTextMeasurer::metrics(const ReportFont& font) const {
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(font.family)
                            .arg(font.pointSize)
                            .arg(int(font.bold))
                            .arg(int(font.italic))
                            .arg(int(font.underline));
    auto it = m_metrics.find(key);
    if (it == m_metrics.end())
        it = m_metrics.insert(key, QFontMetricsF(toQFont(font), &m_device));
    return *it;
}

double QtTextMeasurer::textWidthMm(const QString& text, const ReportFont& font) const {
    return metrics(font).horizontalAdvance(text) / kDotsPerMm;
}

double QtTextMeasurer::lineHeightMm(const ReportFont& font) const {
    return metrics(font).lineSpacing() / kDotsPerMm;
}

} // namespace hv
