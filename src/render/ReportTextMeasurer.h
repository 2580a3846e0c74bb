#pragma once

#include "platform/report/TextMeasurer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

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
    const QFontMetricsF& metrics(const ReportFont& font) const;

    QImage m_device;
    mutable QHash<QString, QFontMetricsF> m_metrics;
};

} // namespace hv
