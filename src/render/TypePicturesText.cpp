/*
 * Draws short texts as stroked paths, so no font is needed. glyph() supplies each character as an
 * outline in a small unit grid, and drawStrokeText scales it, moves it into place and strokes it.
 * Digits and "F" have shapes; any other character gives an empty path and shows as a gap.
 */
#include "render/TypePicturesText.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>

namespace hv {

namespace {

// Glyphs on a 4 x 6 grid.
QPainterPath glyph(QChar c) {
    QPainterPath g;
    switch (c.unicode()) {
    case '0':
        g.addRoundedRect(QRectF(0, 0, 4, 6), 2, 2);
        break;
    case '1':
        g.moveTo(1, 1.2);
        g.lineTo(2.5, 0);
        g.lineTo(2.5, 6);
        g.moveTo(1, 6);
        g.lineTo(4, 6);
        break;
    case '2':
        g.arcMoveTo(QRectF(0, 0, 4, 3.6), 160);
        g.arcTo(QRectF(0, 0, 4, 3.6), 160, -200);
        g.lineTo(0, 6);
        g.lineTo(4, 6);
        break;
    case '3':
        g.arcMoveTo(QRectF(0.3, 0, 3.4, 3), 150);
        g.arcTo(QRectF(0.3, 0, 3.4, 3), 150, -240);
        // The upper arc ends at 150 - 240 = -90 degrees, the point (2, 3), and the lower one
        // starts there at 90 degrees, so the bows join without a connecting line.
        g.arcTo(QRectF(0, 3, 4, 3), 90, -240);
        break;
    case '4':
        g.moveTo(3, 6);
        g.lineTo(3, 0);
        g.lineTo(0, 4.2);
        g.lineTo(4, 4.2);
        break;
    case '5':
        g.moveTo(3.8, 0);
        g.lineTo(0.5, 0);
        g.lineTo(0.3, 3);
        g.arcTo(QRectF(0, 2.4, 4, 3.6), 140, -260);
        break;
    case '6':
        g.moveTo(3.5, 0.3);
        g.quadTo(0, 0, 0, 4.2);
        g.addEllipse(QRectF(0, 2.4, 4, 3.6));
        break;
    case '7':
        g.moveTo(0, 0);
        g.lineTo(4, 0);
        g.lineTo(1.5, 6);
        break;
    case '8':
        g.addEllipse(QRectF(0.3, 0, 3.4, 2.9));
        g.addEllipse(QRectF(0, 2.9, 4, 3.1));
        break;
    case '9': // a 6 turned round
        // Maps (x, y) to (4 - x, 6 - y), a half turn within the grid.
        return QTransform(-1, 0, 0, -1, 4, 6).map(glyph(QLatin1Char('6')));
    case 'F':
        g.moveTo(4, 0);
        g.lineTo(0, 0);
        g.lineTo(0, 6);
        g.moveTo(0, 3);
        g.lineTo(3, 3);
        break;
    default:
        break;
    }
    return g;
}

} // namespace

void drawStrokeText(QPainter& p, const QString& text, QPointF at, double height, const QColor& colour) {
    const double unit = height / 6;
    p.save();
    // The glyphs are scaled, not the painter, so the pen width is in the painter's own units: 2 at
    // height 16, and never below 1.5, which is reached at height 12.
    p.setPen(QPen(colour, std::max(1.5, unit * 0.75), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    double x = at.x();
    for (QChar c : text) {
        // Points are scaled first and then moved, so x and at.y() stay unscaled.
        p.drawPath(QTransform::fromTranslate(x, at.y()).scale(unit, unit).map(glyph(c)));
        x += unit * 6.5;
    }
    p.restore();
}

} // namespace hv
