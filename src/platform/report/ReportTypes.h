#pragma once

#include <QString>
#include <QtGlobal>

namespace hv {

// Plain geometry and style types of the report engine. Everything is in
// millimetres; fonts and colours are described, not created, so that the
// layout stays free of the GUI library.

enum class PageOrientation { Portrait, Landscape };
enum class ReportHAlign { Left, Center, Right };
enum class ReportVAlign { Top, Center, Bottom };

// 0xRRGGBB
using Rgb = quint32;
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kBlue = 0x0000FF;

struct RectMm {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool operator==(const RectMm&) const = default;
};

struct MarginsMm {
    double left = 10;
    double top = 10;
    double right = 10;
    double bottom = 10;
    bool operator==(const MarginsMm&) const = default;
};

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont&) const = default;
};

inline constexpr double kA4WidthMm = 210.0;
inline constexpr double kA4HeightMm = 297.0;

inline double pointsToMm(double points) {
    return points * 25.4 / 72.0;
}

} // namespace hv
