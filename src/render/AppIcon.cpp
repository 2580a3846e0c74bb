#include "render/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace hv {

QImage drawAppIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    // Tile in the main window's colour.
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 11, 11);
    p.fillPath(tile, QColor(106, 53, 53));

    // Frame, glass and the mullions of a four-pane sash.
    const QRectF frame(13, 10, 38, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 242, 236));
    p.drawRoundedRect(frame, 2.5, 2.5);
    p.setBrush(QColor(187, 204, 217));
    const QRectF glass = frame.adjusted(4.5, 4.5, -4.5, -4.5);
    p.drawRect(glass);
    p.setBrush(QColor(245, 242, 236));
    p.drawRect(QRectF(glass.center().x() - 1.6, glass.top(), 3.2, glass.height()));
    p.drawRect(QRectF(glass.left(), glass.center().y() - 1.6, glass.width(), 3.2));
    // A light reflex on the upper left pane.
    p.setBrush(QColor(255, 255, 255, 120));
    QPainterPath reflex;
    reflex.moveTo(glass.left() + 2, glass.top() + 9);
    reflex.lineTo(glass.left() + 9, glass.top() + 2);
    reflex.lineTo(glass.left() + 12, glass.top() + 2);
    reflex.lineTo(glass.left() + 2, glass.top() + 12);
    reflex.closeSubpath();
    p.drawPath(reflex);

    // The fitting: a brass handle on the right stile.
    p.setBrush(QColor(201, 154, 46));
    p.drawRoundedRect(QRectF(frame.right() - 3.6, 27, 3.2, 12), 1.2, 1.2);
    p.drawRoundedRect(QRectF(frame.right() - 11, 30.6, 9, 3), 1.4, 1.4);
    p.end();
    return img;
}

} // namespace hv
