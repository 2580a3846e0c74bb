#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

class QPainter;

namespace hv {

// Digits and the letter "F" drawn as strokes: the type pictures need no font
// and so no window system. Other characters leave a gap.
void drawStrokeText(QPainter& p, const QString& text, QPointF topLeft, double height, const QColor& colour);

} // namespace hv
