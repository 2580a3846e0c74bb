/*
 * Paints the program's background and splash pictures in memory and puts them on disk where they
 * are missing. Each picture is a gradient with a row of silhouettes over its lower part.
 * ensureDeliveredPictures draws all three, writes those whose file does not exist yet, and then
 * derives the clean copy from the background file on disk, so that step has to come last. A file
 * that is already there is left as it is.
 */
#include "render/DeliveredPictures.h"

#include "platform/ConfigPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>

namespace hv {

namespace {

// A row of window and door silhouettes along the bottom: what the program is about.
void drawSilhouettes(QPainter& p, const QRectF& area, const QColor& frame, const QColor& glass) {
    const double h = area.height();
    // The tallest shape is 2.6 units and stands 0.25 units above the bottom edge, so with 3.2
    // units to the height 0.35 units stay free above it.
    const double unit = h / 3.2;
    double x = area.left() + unit * 0.4;
    const double base = area.bottom() - unit * 0.25;
    const struct {
        double w, h;
        int sashes;
        bool door;
    } shapes[] = {{1.2, 1.8, 1, false}, {2.0, 1.6, 2, false}, {1.1, 2.6, 1, true},
                  {2.6, 2.6, 3, true},  {1.0, 1.2, 1, false}, {1.6, 1.9, 2, false}};
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& s : shapes) {
        const QRectF outer(x, base - s.h * unit, s.w * unit, s.h * unit);
        // The row ends at the first shape that would come too near the right edge; narrower ones
        // after it are not tried. The background picture is about 9.5 units wide and gets four
        // shapes, as the fifth would end at 9.7; the splash picture, about 6.7 units wide, gets
        // three.
        if (outer.right() > area.right() - unit * 0.3)
            break;
        p.setPen(Qt::NoPen);
        p.setBrush(frame);
        p.drawRect(outer);
        const double border = unit * 0.08;
        // One border is taken off first, so that each sash carries the border on its left and the
        // last one closes the frame. For the three-sash door: (2.6 - 0.08) / 3 = 0.84 units a
        // step, panes of 0.76, and 3 x 0.76 + 4 x 0.08 gives 2.6 again.
        const double sashW = (outer.width() - border) / s.sashes;
        for (int i = 0; i < s.sashes; ++i) {
            const QRectF sash(outer.left() + border + i * sashW, outer.top() + border, sashW - border,
                              outer.height() - 2 * border);
            p.setBrush(glass);
            p.drawRect(sash);
            // Opening symbol: the triangle of a turn sash, its apex on the handle side.
            p.setPen(QPen(frame, unit * 0.02));
            p.setBrush(Qt::NoBrush);
            // Apexes alternate, so the two sashes of a double window point at the bar between
            // them.
            const bool right = (i % 2) == 0;
            const QPointF apex(right ? sash.right() : sash.left(), sash.center().y());
            p.drawLine(QPointF(right ? sash.left() : sash.right(), sash.top()), apex);
            p.drawLine(QPointF(right ? sash.left() : sash.right(), sash.bottom()), apex);
            // Windows also tilt: the triangle from the bottom corners to the top centre.
            if (!s.door) {
                const QPointF top(sash.center().x(), sash.top());
                p.drawLine(sash.bottomLeft(), top);
                p.drawLine(sash.bottomRight(), top);
            }
            // Without this the glass of the next sash would get an outline from the symbol's pen.
            p.setPen(Qt::NoPen);
        }
        x = outer.right() + unit * 0.35;
    }
}

bool writeJpeg(const QImage& img, const QString& path, QStringList* errors) {
    // QSaveFile puts the picture at its path only on commit. A failed write therefore leaves no
    // half-written JPEG, which the existence check of a later call would take for a finished
    // picture.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !img.save(&f, "JPG", 90) || !f.commit()) {
        if (errors)
            *errors << QStringLiteral("Das Bild %1 kann nicht geschrieben werden.").arg(path);
        return false;
    }
    return true;
}

} // namespace

QImage drawBackgroundPicture(bool working) {
    QImage img(574, 257, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    // The main window's own colour (106, 53, 53), lighter while a window is open over it.
    g.setColorAt(0, working ? QColor(150, 96, 96) : QColor(126, 66, 66));
    g.setColorAt(1, working ? QColor(96, 52, 52) : QColor(72, 32, 32));
    p.fillRect(img.rect(), g);
    drawSilhouettes(p, QRectF(0, img.height() * 0.25, img.width(), img.height() * 0.75),
                    working ? QColor(235, 225, 225) : QColor(205, 190, 190),
                    working ? QColor(170, 200, 225) : QColor(120, 150, 180));
    return img;
}

QImage drawSplashPicture() {
    QImage img(460, 273, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, img.width(), img.height());
    g.setColorAt(0, QColor(187, 204, 217));
    g.setColorAt(1, QColor(106, 53, 53));
    p.fillRect(img.rect(), g);
    drawSilhouettes(p, QRectF(0, img.height() * 0.2, img.width(), img.height() * 0.8), QColor(245, 245, 245),
                    QColor(150, 185, 215));
    return img;
}

int ensureDeliveredPictures(const QString& programRoot, QStringList* errors) {
    int written = 0;
    QDir().mkpath(joinPath(programRoot, "icon"));
    QDir().mkpath(joinPath(programRoot, "ment"));
    const QString hatter = joinPath(programRoot, "icon/hatter.jpg");
    const struct {
        QString path;
        QImage image;
    } pictures[] = {{hatter, drawBackgroundPicture(false)},
                    {joinPath(programRoot, "icon/hatterDS.jpg"), drawBackgroundPicture(true)},
                    {joinPath(programRoot, "icon/nyitokepd.jpg"), drawSplashPicture()}};
    for (const auto& pic : pictures)
        if (!QFileInfo::exists(pic.path) && writeJpeg(pic.image, pic.path, errors))
            ++written;
    // The clean copy the start-up restores a replaced background from.
    const QString clean = joinPath(programRoot, "ment/hatter.db");
    // Copied from the file rather than from the drawn image, so it matches whatever hatter.jpg
    // holds now. When that file could not be written, no copy is tried and no second error is
    // added. With a new root the count returned is 4.
    if (!QFileInfo::exists(clean) && QFileInfo::exists(hatter)) {
        if (QFile::copy(hatter, clean))
            ++written;
        else if (errors)
            *errors << QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(clean);
    }
    return written;
}

} // namespace hv
