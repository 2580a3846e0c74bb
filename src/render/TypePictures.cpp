/*
 * Works out from a type's names or code what kind of window or door it is, paints that as a
 * schematic elevation and stores the results as BMP files. ensureTypePictures loops over types,
 * openings and schemes and calls drawTypePicture for each missing file. That function gets the
 * kind and sash count from typePictureShape, fits a box to the proportions from aspectOf and hands
 * it to the drawing helper for the kind. The helpers share the painter and set their own pen and
 * brush, so later shapes cover earlier ones and call order decides what stays visible.
 */
#include "render/TypePictures.h"

#include "configurator/SelectionTypeSet.h"
#include "render/TypePicturesText.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <algorithm>
#include <array>

namespace hv {

// ---- names and kinds ------------------------------------------------------------------

namespace {

// Types whose picture differs per scheme.
constexpr TypeSet kPictureBySchema{3, {23, 27}, 48, 49, 60, {75, 77}};

bool hasAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.contains(QString::fromUtf8(w), Qt::CaseInsensitive))
            return true;
    return false;
}

// The order of the tests matters, because the words match anywhere in the name. "Hebe-Schiebe"
// also contains "schiebe" and "Dreh-Kipp" contains both "kipp" and "dreh", so the longer terms
// have to come before their parts. A new word must be placed before every shorter one it contains.
// An empty or unrecognised name gives nullopt, which lets the caller try the next language.
std::optional<TypePictureKind> kindFromName(const QString& n) {
    using K = TypePictureKind;
    if (n.isEmpty())
        return std::nullopt;
    if (hasAny(n, {"hebe-schiebe", "hebeschiebe", "emelő-toló", "podizno"}))
        return K::LiftSlide;
    if (hasAny(n, {"parallel", "psk"}))
        return K::ParallelSlide;
    if (hasAny(n, {"falt", "harmonika"}))
        return K::Folding;
    if (hasAny(n, {"schiebe", "tolóajtó", "klizna"}))
        return K::Sliding;
    if (hasAny(n, {"haustür", "eingangstür", "bejárati", "ulazna"}))
        return K::Door;
    if (hasAny(n, {"schräg", "ferde", "kosi"}))
        return K::Slanted;
    if (hasAny(n, {"kipp-vor-dreh", "bukó-elsőbbségű", "prvo nagibni"}))
        return K::TiltBeforeTurn;
    if (hasAny(n, {"dreh-kipp", "drehkipp", "bukó-nyíló", "okretno-nagibn"}))
        return K::TurnTilt;
    if (hasAny(n, {"fest", "fix szárny", "fiksno"}))
        return K::Fixed;
    if (hasAny(n, {"kipp", "oberlicht", "bukó", "nagibn", "nadsvetlo"}))
        return K::Tilt;
    if (hasAny(n, {"dreh", "nyíló", "okretn"}))
        return K::Turn;
    return std::nullopt;
}

// Fallback by code, whose result counts only when no name was recognised. Codes in none of the
// groups end as TurnTilt, the commonest case here being a plain code such as 1.
TypePictureKind kindFromCode(int t) {
    using K = TypePictureKind;
    static constexpr TypeSet sliding{{61, 69}};
    static constexpr TypeSet doors{{50, 54}};
    static constexpr TypeSet folding{42, 44, 46, 47};
    static constexpr TypeSet tilt{40, 41, 81, 90, 91};
    static constexpr TypeSet turn{4, 5, 83, 88};
    if (sliding.contains(t))
        return K::Sliding;
    if (kSchemeTypes.contains(t))
        return K::LiftSlide;
    if (t == 70)
        return K::Slanted;
    if (between(t, 71, 73))
        return K::ParallelSlide;
    if (doors.contains(t))
        return K::Door;
    if (folding.contains(t))
        return K::Folding;
    if (tilt.contains(t))
        return K::Tilt;
    if (turn.contains(t))
        return K::Turn;
    if (t == 89)
        return K::Fixed;
    if (t == 15)
        return K::TiltBeforeTurn;
    return K::TurnTilt;
}

bool doubleFromName(const QString& n) {
    return hasAny(n, {"stulp", "zweiflügel", "kétszárnyú", "dvokriln"});
}

} // namespace

TypePictureShape typePictureShape(const TypeRow& type) {
    TypePictureShape s;
    auto kind = kindFromName(type.nemet);
    if (!kind)
        kind = kindFromName(type.megnevezes);
    if (!kind)
        kind = kindFromName(type.szerb);
    // Kind and sash count fall back differently. A name without a known word still leaves the kind
    // to the code, but the sash count uses the code only if all three names are empty. So type 2
    // with any name lacking a word for double sashes gets one sash, and without names it gets two.
    s.kind = kind.value_or(kindFromCode(type.tipuskod));
    static constexpr TypeSet doubleByCode{2, 5, 51, 65, 82, 92};
    const bool named = !type.nemet.isEmpty() || !type.megnevezes.isEmpty() || !type.szerb.isEmpty();
    const bool twin = named
                          ? doubleFromName(type.nemet) || doubleFromName(type.megnevezes) || doubleFromName(type.szerb)
                          : doubleByCode.contains(type.tipuskod);
    s.sashes = twin ? 2 : 1;
    return s;
}

bool typePictureHasScheme(int type) {
    return kPictureBySchema.contains(type);
}

QString typePictureFileName(int type, int opening, int material) {
    QString name = QString::number(type) + QString::number(opening);
    if (typePictureHasScheme(type)) {
        // Type 3 is the only scheme type below 10, so only its names get the extra zero: 3,
        // opening 0, material 1 becomes "3001.bmp".
        if (type < 10)
            name += QLatin1Char('0');
        name += QString::number(material);
    }
    return name + QStringLiteral(".bmp");
}

// ---- drawing ------------------------------------------------------------------------

namespace {

const QColor kBackground(255, 255, 255);
const QColor kFrame(196, 200, 204);
const QColor kSash(236, 238, 240);
const QColor kGlass(188, 218, 238);
const QColor kPanel(222, 210, 190);
const QColor kOutline(64, 64, 64);
const QColor kInk(24, 24, 24);
const QColor kArrow(176, 32, 32);
const QColor kHandle(90, 90, 96);

constexpr double kFrameWidth = 9;
constexpr double kSashWidth = 7;

void drawCentredMark(QPainter& p, const QRectF& r, const QString& text) {
    const double h = std::min(26.0, r.height() / 3);
    // Glyphs are 4 units wide and follow each other every 6.5 units, and a unit is h / 6. The
    // trailing gap of 2.5 is taken off so that the mark is truly centred: one letter is 6.5 - 2.5
    // = 4 units wide.
    const double w = h / 6 * (6.5 * text.size() - 2.5);
    drawStrokeText(p, text, QPointF(r.center().x() - w / 2, r.center().y() - h / 2), h, kOutline);
}

QPen linePen(bool dashed, const QColor& colour = kInk) {
    QPen pen(colour, 1.6, dashed ? Qt::DashLine : Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

void fillRect(QPainter& p, const QRectF& r, const QColor& fill) {
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(fill);
    p.drawRect(r);
}

// A sash with its glass; returns the glass.
QRectF drawSash(QPainter& p, const QRectF& r) {
    fillRect(p, r, kSash);
    const QRectF glass = r.adjusted(kSashWidth, kSashWidth, -kSashWidth, -kSashWidth);
    fillRect(p, glass, kGlass);
    return glass;
}

enum class Side { Left, Right, Top };

// The handle is placed from the rectangle's edge and centre alone, so any rectangle with the right
// edge and centre will do; drawSlanted relies on this. The right-hand offset of 6 is the plate's
// width of 4.5 plus the same 1.5 gap as on the left.
void drawHandle(QPainter& p, const QRectF& sash, Side side) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kHandle);
    const QPointF c = sash.center();
    if (side == Side::Top) {
        p.drawRoundedRect(QRectF(c.x() - 11, sash.top() + 1.5, 22, 4.5), 2, 2);
        return;
    }
    const double x = side == Side::Left ? sash.left() + 1.5 : sash.right() - 6;
    p.drawRoundedRect(QRectF(x, c.y() - 10, 4.5, 20), 2, 2);
    p.drawRoundedRect(QRectF(x + 0.5, c.y() - 2, 3.5, 18), 1.5, 1.5); // the lever, hanging down
}

// Side hung: the lines meet on the hinge side.
void drawTurn(QPainter& p, const QRectF& g, bool hingeRight, bool dashed) {
    p.setPen(linePen(dashed));
    const QPointF apex(hingeRight ? g.right() : g.left(), g.center().y());
    const double far = hingeRight ? g.left() : g.right();
    p.drawLine(QPointF(far, g.top()), apex);
    p.drawLine(QPointF(far, g.bottom()), apex);
}

// Bottom hung: the lines meet at the bottom.
void drawTilt(QPainter& p, const QRectF& g, bool dashed) {
    p.setPen(linePen(dashed));
    const QPointF apex(g.center().x(), g.bottom());
    p.drawLine(g.topLeft(), apex);
    p.drawLine(g.topRight(), apex);
}

// For g from 0 to 100 and an arrow to the right, the line runs from 22 to 82. With lift it starts
// 22 below that line, rises and then turns, and the whole arrow sits 8 lower to keep the upright
// part near the middle.
void drawArrow(QPainter& p, const QRectF& g, bool toRight, bool lift) {
    const double y = g.center().y() + (lift ? 8 : 0);
    const double from = toRight ? g.left() + g.width() * 0.22 : g.right() - g.width() * 0.22;
    const double to = toRight ? g.right() - g.width() * 0.18 : g.left() + g.width() * 0.18;
    QPainterPath path;
    if (lift) { // lifted first, then slid
        path.moveTo(from, y + 22);
        path.lineTo(from, y);
    } else {
        path.moveTo(from, y);
    }
    path.lineTo(to, y);
    p.setPen(QPen(kArrow, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // Points back along the shaft, so the head's base lies 12 behind the line's end and its tip 1
    // behind it.
    const double dir = toRight ? -1 : 1;
    QPolygonF head{QPointF(to + dir * 1, y), QPointF(to + dir * 12, y - 6), QPointF(to + dir * 12, y + 6)};
    p.setBrush(kArrow);
    p.setPen(QPen(kArrow, 1));
    p.drawPolygon(head);
}

// Offsets each edge of a convex polygon inwards by d.
QPolygonF insetPolygon(const QPolygonF& poly, double d) {
    const int n = int(poly.size());
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += poly[i].x() * poly[(i + 1) % n].y() - poly[(i + 1) % n].x() * poly[i].y();
    // The sign of the shoelace sum tells which way round the corners run, and s turns the normals
    // inwards for either direction. Neighbouring corners must differ, since each normal is divided
    // by its length.
    const double s = area > 0 ? 1 : -1;
    QList<QLineF> edges;
    for (int i = 0; i < n; ++i) {
        const QPointF a = poly[i], b = poly[(i + 1) % n];
        QPointF normal(-(b.y() - a.y()), b.x() - a.x());
        normal /= std::hypot(normal.x(), normal.y());
        edges << QLineF(a + s * d * normal, b + s * d * normal);
    }
    QPolygonF out;
    for (int i = 0; i < n; ++i) {
        QPointF x;
        // Corner i is where the shifted edges before and after it meet, so the result keeps the
        // corner numbering of the input. drawSlanted indexes its glass and sash corners on that
        // basis.
        edges[(i + n - 1) % n].intersects(edges[i], &x);
        out << x;
    }
    return out;
}

// Everything a sash of an ordinary window shows, by kind.
void drawWindowSash(QPainter& p, const QRectF& sash, TypePictureKind kind, bool hingeRight, bool withHandle) {
    using K = TypePictureKind;
    const QRectF g = drawSash(p, sash);
    // Solid lines show the first movement and dashed lines the second, which is the only
    // difference between TurnTilt and TiltBeforeTurn. Tilt and Fixed return early because the side
    // handle below does not suit them: one has its handle on top, the other has none.
    switch (kind) {
    case K::TurnTilt:
        drawTurn(p, g, hingeRight, false);
        drawTilt(p, g, true);
        break;
    case K::TiltBeforeTurn:
        drawTilt(p, g, false);
        drawTurn(p, g, hingeRight, true);
        break;
    case K::Turn:
        drawTurn(p, g, hingeRight, false);
        break;
    case K::Tilt:
        drawTilt(p, g, false);
        if (withHandle)
            drawHandle(p, sash, Side::Top);
        return;
    case K::Fixed:
        drawCentredMark(p, g, QStringLiteral("F"));
        return;
    default:
        break;
    }
    if (withHandle)
        drawHandle(p, sash, hingeRight ? Side::Left : Side::Right);
}

void drawDoorLeaf(QPainter& p, const QRectF& leaf, bool hingeRight, bool withHandle) {
    fillRect(p, leaf, kSash);
    const QRectF inner = leaf.adjusted(kSashWidth + 4, kSashWidth + 4, -kSashWidth - 4, -kSashWidth - 4);
    // The glass takes the upper 36% and the panel the rest below a gap of 6: with an inner height
    // of 100 the glass ends at 36 and the panel runs from 42 to 100. The opening lines come last
    // because they cross both.
    const QRectF glass(inner.left(), inner.top(), inner.width(), inner.height() * 0.36);
    fillRect(p, glass, kGlass);
    fillRect(p, QRectF(inner.left(), glass.bottom() + 6, inner.width(), inner.bottom() - glass.bottom() - 6), kPanel);
    drawTurn(p, leaf.adjusted(kSashWidth, kSashWidth, -kSashWidth, -kSashWidth), hingeRight, false);
    if (withHandle)
        drawHandle(p, leaf, hingeRight ? Side::Left : Side::Right);
}

// Panels of the lift-and-slide schemes for the right-hand variant: 'F' fixed,
// 'r' / 'l' sliding to that side.
QString schemePanels(int material) {
    // Clamping keeps an index outside 0..4 within the array: -1 draws scheme A and 7 draws scheme
    // L.
    static const std::array<const char*, 5> kSchemes{"rF", "FlrF", "rFl", "rrF", "rFFl"}; // A, C, D, E, L
    return QString::fromLatin1(kSchemes[std::size_t(std::clamp(material, 0, 4))]);
}

// Reverses the order and swaps the directions, so "rF" becomes "Fl" and "rrF" becomes "Fll". The
// symmetrical schemes "FlrF", "rFl" and "rFFl" come out unchanged, so their pictures are the same
// for both openings.
QString mirrored(const QString& panels) {
    QString out;
    for (auto it = panels.crbegin(); it != panels.crend(); ++it)
        out += *it == QLatin1Char('r') ? QLatin1Char('l') : *it == QLatin1Char('l') ? QLatin1Char('r') : *it;
    return out;
}

void drawPanels(QPainter& p, const QRectF& inner, const QString& panels, TypePictureKind kind) {
    const double w = inner.width() / panels.size();
    for (int i = 0; i < panels.size(); ++i) {
        const QRectF r(inner.left() + i * w, inner.top(), w, inner.height());
        const QChar c = panels[i];
        if (c == QLatin1Char('F')) {
            const QRectF g = r.adjusted(3, 3, -3, -3);
            fillRect(p, g, kGlass);
            drawCentredMark(p, g, QStringLiteral("F"));
            continue;
        }
        const bool toRight = c == QLatin1Char('r');
        const QRectF g = drawSash(p, r);
        if (kind == TypePictureKind::ParallelSlide)
            drawTilt(p, g, true);
        drawArrow(p, g, toRight, kind == TypePictureKind::LiftSlide);
        // The handle sits on the trailing edge, opposite to the way the panel slides.
        drawHandle(p, r, toRight ? Side::Left : Side::Right);
    }
}

double aspectOf(const TypeRow& type, const TypePictureShape& shape, int panels) {
    using K = TypePictureKind;
    // Sliding kinds take their proportions from the number of panels, not from the type's sizes: 2
    // panels give 1.16, 3 give 1.74 and 4 give 2.32.
    if (shape.kind == K::LiftSlide || shape.kind == K::Sliding || shape.kind == K::ParallelSlide)
        return std::clamp(panels * 0.58, 1.1, 2.4);
    if (shape.kind == K::Folding)
        return 1.4;
    const double w = (type.szmin + type.szmax) / 2.0 * shape.sashes;
    const double h = (type.mmin + type.mmax) / 2.0;
    // The middle of the size range sets the proportions, with the width counted once per sash.
    // Without usable sizes each sash counts as 0.8 times as wide as it is high. The clamp keeps
    // extreme sizes recognisable.
    const double a = w > 0 && h > 0 ? w / h : 0.8 * shape.sashes;
    return std::clamp(a, 0.42, 2.4);
}

// Finds the largest box of that width-to-height ratio, centred in the drawing area. For ratio 1
// the full width of 256 would need a height of 256, so the height is cut to 214 and the width
// follows. The area ends at y = 224, which leaves room for the type code at 236.
QRectF fitted(double aspect) {
    const QRectF area(22, 10, 256, 214);
    double w = area.width(), h = w / aspect;
    if (h > area.height()) {
        h = area.height();
        w = h * aspect;
    }
    return QRectF(area.center().x() - w / 2, area.center().y() - h / 2, w, h);
}

void drawSlanted(QPainter& p, const QRectF& box, bool hingeRight) {
    // The hinge side is the high one.
    const double low = box.top() + box.height() * 0.3;
    // The corners run top-left, bottom-left, bottom-right, top-right, and the indices used below
    // depend on this order.
    const QPolygonF outer{QPointF(box.left(), hingeRight ? low : box.top()), QPointF(box.left(), box.bottom()),
                          QPointF(box.right(), box.bottom()), QPointF(box.right(), hingeRight ? box.top() : low)};
    const QPolygonF sash = insetPolygon(outer, kFrameWidth);
    const QPolygonF glass = insetPolygon(sash, kSashWidth);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(kFrame);
    p.drawPolygon(outer);
    p.setBrush(kSash);
    p.drawPolygon(sash);
    p.setBrush(kGlass);
    p.drawPolygon(glass);
    // glass corners: 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right
    const QPointF apex = hingeRight ? (glass[2] + glass[3]) / 2 : (glass[0] + glass[1]) / 2;
    p.setPen(linePen(false));
    p.drawLine(hingeRight ? glass[0] : glass[3], apex);
    p.drawLine(hingeRight ? glass[1] : glass[2], apex);
    // The handle belongs on the low side, opposite the hinges. A helper rectangle of 10 by 20
    // around the middle of that sash edge gives drawHandle the edge and centre it needs.
    const QPointF mid = hingeRight ? (sash[0] + sash[1]) / 2 : (sash[2] + sash[3]) / 2;
    const double left = hingeRight ? mid.x() : mid.x() - 10;
    drawHandle(p, QRectF(left, mid.y() - 10, 10, 20), hingeRight ? Side::Left : Side::Right);
}

// Colours the pictures use and their blends, so that the 8-bit file keeps the
// smoothed edges without dithering noise.
QList<QRgb> pictureColourTable() {
    // The table holds 6 bases plus, for each of 4 inks, the ink and 6 * 7 blends in eighths: 6 + 4
    // * 43 = 178 entries. An 8-bit image allows 256, so one more ink (49 entries at most with a
    // seventh base) has to be counted against that limit.
    const std::array<QColor, 6> bases{kBackground, kFrame, kSash, kGlass, kPanel, kHandle};
    const std::array<QColor, 4> inks{kOutline, kInk, kArrow, kHandle};
    QList<QRgb> table;
    for (const QColor& c : bases)
        table << c.rgb();
    for (const QColor& ink : inks) {
        table << ink.rgb();
        for (const QColor& base : bases)
            for (int step = 1; step < 8; ++step) {
                const double t = step / 8.0;
                table << qRgb(int(base.red() + (ink.red() - base.red()) * t),
                              int(base.green() + (ink.green() - base.green()) * t),
                              int(base.blue() + (ink.blue() - base.blue()) * t));
            }
    }
    return table;
}

} // namespace

QImage drawTypePicture(const TypeRow& type, int opening, int material) {
    using K = TypePictureKind;
    const TypePictureShape shape = typePictureShape(type);
    const bool right = opening == 0; // "Rechts": hinges on the right

    QString panels;
    if (shape.kind == K::LiftSlide)
        panels = schemePanels(typePictureHasScheme(type.tipuskod) ? material : 0);
    else if (shape.kind == K::Sliding || shape.kind == K::ParallelSlide)
        panels = shape.sashes == 2 ? QStringLiteral("FlrF") : QStringLiteral("rF");
    // Panels are written for the right-hand variant. For kinds without panels the string is empty
    // and stays so, which later selects the folding or sash branch.
    if (!right)
        panels = mirrored(panels);

    // Painted in RGB32 because QPainter cannot paint on an indexed image; the reduction to 8 bits
    // comes at the end.
    QImage img(kTypePictureWidth, kTypePictureHeight, QImage::Format_RGB32);
    img.fill(kBackground);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF box = fitted(aspectOf(type, shape, int(panels.size())));
    if (shape.kind == K::Slanted) {
        drawSlanted(p, box, right);
    } else {
        fillRect(p, box, kFrame);
        const bool door = shape.kind == K::Door;
        // A door keeps only 3 units of frame at the bottom, so it reads as a threshold.
        const QRectF inner = box.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, door ? -3 : -kFrameWidth);
        if (!panels.isEmpty()) {
            drawPanels(p, inner, panels, shape.kind);
        } else if (shape.kind == K::Folding) {
            const double w = inner.width() / 3;
            for (int i = 0; i < 3; ++i) {
                const QRectF leaf(inner.left() + i * w, inner.top(), w, inner.height());
                // leaves fold in pairs towards the hinge side
                drawWindowSash(p, leaf, K::Turn, (i % 2 == 0) != right, i == (right ? 0 : 2));
            }
            // The arrow goes over the finished leaves, in a strip 20 high near their lower edge.
            drawArrow(p, QRectF(inner.left(), inner.bottom() - 26, inner.width(), 20), right, false);
        } else {
            const int n = shape.sashes;
            const double w = inner.width() / n;
            // The main sash carries the handle and the type's own kind. In a pair it is the one on
            // the opening side: index 1 for right, 0 for left.
            const int main = n == 1 ? 0 : (right ? 1 : 0);
            // the second sash of a pair only turns, unless neither does
            const K secondary = shape.kind == K::Tilt || shape.kind == K::Fixed ? shape.kind : K::Turn;
            for (int i = 0; i < n; ++i) {
                const QRectF sash(inner.left() + i * w, inner.top(), w, inner.height());
                // a single sash hinges by the opening side; twins on their outer edges
                const bool hingeRight = n == 1 ? right : i == 1;
                const bool isMain = i == main;
                if (door)
                    drawDoorLeaf(p, sash, hingeRight, isMain);
                else
                    drawWindowSash(p, sash, isMain ? shape.kind : secondary, hingeRight, isMain);
            }
        }
    }
    drawStrokeText(p, QString::number(type.tipuskod), QPointF(12, 236), 16, kInk);
    p.end();
    // The flags map each pixel to the nearest table colour instead of dithering, which suits a
    // table that already holds the blends of the smoothed edges.
    return img.convertToFormat(QImage::Format_Indexed8, pictureColourTable(),
                               Qt::ThresholdDither | Qt::AvoidDither | Qt::ColorOnly);
}

// A failed file is reported and the loop goes on, but a folder that cannot be created ends the run
// with 0. An existing file is kept without force even if the type's names or sizes have changed
// since. errors may be null.
int ensureTypePictures(const QString& iconFolder, const QList<TypeRow>& types, bool force, QStringList* errors) {
    QDir dir(iconFolder);
    if (!dir.exists() && !QDir().mkpath(iconFolder)) {
        if (errors)
            *errors << QStringLiteral("Der Ordner %1 kann nicht angelegt werden.")
                           .arg(QDir::toNativeSeparators(iconFolder));
        return 0;
    }
    int written = 0;
    for (const TypeRow& t : types) {
        // A scheme type yields 2 * 5 = 10 files, any other type 2.
        const int materials = typePictureHasScheme(t.tipuskod) ? 5 : 1;
        for (int opening = 0; opening < 2; ++opening)
            for (int material = 0; material < materials; ++material) {
                const QString path = dir.filePath(typePictureFileName(t.tipuskod, opening, material));
                if (!force && QFileInfo::exists(path))
                    continue;
                // Written whole or not at all: the dialog may read the folder meanwhile.
                QSaveFile file(path);
                const QImage img = drawTypePicture(t, opening, material);
                // Only commit() puts the file in place. If opening or saving fails, the chain
                // stops before it and QSaveFile discards what was written.
                if (file.open(QIODevice::WriteOnly) && img.save(&file, "BMP") && file.commit())
                    ++written;
                else if (errors)
                    *errors << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
            }
    }
    return written;
}

} // namespace hv
