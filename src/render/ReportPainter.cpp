/*
 * Paints laid-out report pages, whose items are measured in millimetres, onto a QPainter, a paged
 * device or a PDF file. The PDF functions end in paintReport, which picks the page range and the
 * scale and calls paintReportPage for each page. Line breaks and positions come from the layout;
 * here they are only scaled and drawn. Failures are returned as false with a message in `error`,
 * if the caller passed one.
 */
#include "render/ReportPainter.h"

#include "render/ReportTextMeasurer.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <vector>

namespace hv {

namespace {

QColor toColor(Rgb rgb) {
    // Whatever the top byte holds is replaced by full opacity: 0x6A3535 becomes the opaque colour
    // (106, 53, 53).
    return QColor::fromRgb(QRgb(0xFF000000u | (rgb & 0xFFFFFFu)));
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Converts millimetres to device units, with a factor for each axis because a printer's horizontal
// and vertical resolutions can differ. At 300 dpi the factor is 300 / 25.4 = 11.81, so 10 mm
// become about 118 units.
class PageScale {
public:
    PageScale(double x, double y) : m_x(x), m_y(y) {}
    QRectF rect(const RectMm& r) const { return QRectF(r.x * m_x, r.y * m_y, r.width * m_x, r.height * m_y); }
    QPointF point(double x, double y) const { return QPointF(x * m_x, y * m_y); }
    double x(double mm) const { return mm * m_x; }
    double y(double mm) const { return mm * m_y; }

private:
    double m_x;
    double m_y;
};

Qt::Alignment horizontal(ReportHAlign align) {
    switch (align) {
    case ReportHAlign::Center:
        return Qt::AlignHCenter;
    case ReportHAlign::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// Fonts of a page, made once: building a QFont means a look-up of its family.
class FontCache {
public:
    // The reference holds only until the next call, since adding a font can move the vector's
    // elements. Callers should hand it to the painter at once, as paintText does.
    const QFont& get(const ReportFont& font) {
        for (const auto& [known, qfont] : m_fonts)
            if (known == font)
                return qfont;
        m_fonts.emplace_back(font, toQFont(font));
        return m_fonts.back().second;
    }

private:
    std::vector<std::pair<ReportFont, QFont>> m_fonts;
};

void paintText(QPainter& painter, const PageItem& item, const PageScale& scale, FontCache& fonts) {
    const QRectF box = scale.rect(item.rect);
    if (item.background)
        painter.fillRect(box, toColor(*item.background));
    if (item.text.isEmpty())
        return;
    const QStringList lines = item.lines();
    const double lineHeight = scale.y(item.lineHeightMm);
    // The lines are placed as one block. In a box 10 mm high, two lines of 4 mm make a block of 8
    // mm, which starts 1 mm down when centred and 2 mm down at the bottom. A block taller than its
    // box gives a negative shift and sticks out at the top, unless the item is clipped.
    const double block = lines.size() * lineHeight;
    double top = box.top();
    if (item.vAlign == ReportVAlign::Center)
        top += (box.height() - block) / 2;
    else if (item.vAlign == ReportVAlign::Bottom)
        top += box.height() - block;

    // Only a clip needs undoing afterwards; font and pen are set by every item that draws with them.
    if (item.clip) {
        painter.save();
        // Intersecting keeps a clip that the caller has already set on the painter.
        painter.setClipRect(box, Qt::IntersectClip);
    }
    painter.setFont(fonts.get(item.font));
    painter.setPen(toColor(item.color));
    // Lines were broken by the layout; the painter never wraps.
    const int flags = int(horizontal(item.hAlign)) | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRectF(box.left(), top + i * lineHeight, box.width(), lineHeight), flags, lines[i]);
    if (item.clip)
        painter.restore();
}

QPen penFor(const PageItem& item, const PageScale& scale) {
    QPen pen(toColor(item.color));
    // Never thinner than one device unit, so that fine lines stay visible: 0.05 mm at 300 dpi
    // would be 0.59 units and is drawn as 1. The horizontal scale is used for lines of every
    // direction.
    pen.setWidthF(std::max(scale.x(item.penWidthMm), 1.0));
    // Flat caps end a line exactly at its end points; Qt's default square cap would lengthen it by
    // half the pen width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintImage(QPainter& painter, const PageItem& item, const PageScale& scale) {
    QImage image;
    // Embedded bytes take precedence; the path is read only when there are none.
    if (!item.imageData.isEmpty())
        image.loadFromData(item.imageData);
    else
        image.load(item.imagePath);
    // A missing picture leaves its place empty rather than stopping the print.
    if (image.isNull())
        return;
    QRectF target = scale.rect(item.rect);
    if (item.keepAspect) {
        // The largest size of the picture's own proportions that fits, then centred. A picture of
        // 400 x 300 in a box of 40 x 40 units becomes 40 x 30, with 5 units free above and below.
        const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    painter.drawImage(target, image);
}

} // namespace

QPageLayout reportPageLayout(const ReportPages& pages) {
    const double shortSide = std::min(pages.pageWidthMm, pages.pageHeightMm);
    const double longSide = std::max(pages.pageWidthMm, pages.pageHeightMm);
    // QPageSize is given upright, short side first, and the orientation turns it. A landscape A4
    // page of 297 x 210 mm is passed as 210 x 297 plus Landscape; passing the sides unsorted would
    // turn it twice.
    return QPageLayout(QPageSize(QSizeF(shortSide, longSide), QPageSize::Millimeter),
                       pages.orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void paintReportPage(QPainter& painter, const ReportPage& page, double dotsPerMmX, double dotsPerMmY) {
    const PageScale scale(dotsPerMmX, dotsPerMmY);
    // Paired with the restore at the end, so the caller's painter gets back its pen, font, brush
    // and render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    FontCache fonts;
    // Items are painted in list order, so a later one covers an earlier one where they overlap.
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            paintText(painter, item, scale, fonts);
            break;
        case PageItem::Kind::Line:
            painter.setPen(penFor(item, scale));
            painter.drawLine(scale.point(item.rect.x, item.rect.y), scale.point(item.rect.right(), item.rect.bottom()));
            break;
        case PageItem::Kind::Rect:
            // A width of 0 means no outline at all; penFor would raise it to a line of one unit.
            painter.setPen(item.penWidthMm > 0 ? penFor(item, scale) : QPen(Qt::NoPen));
            painter.setBrush(item.background ? QBrush(toColor(*item.background)) : QBrush(Qt::NoBrush));
            painter.drawRect(scale.rect(item.rect));
            painter.setBrush(Qt::NoBrush);
            break;
        case PageItem::Kind::Image:
            paintImage(painter, item, scale);
            break;
        }
    }
    painter.restore();
}

bool paintReport(QPagedPaintDevice& device, const ReportPages& pages, QString* error, int fromPage, int toPage) {
    const int count = pages.pageCount();
    // Pages count from 1, and a toPage of 0 or less means up to the last. Of five pages, 2 to 0
    // prints 2-5 and 4 to 9 prints 4-5, while starting at 6 leaves nothing and is an error.
    const int first = std::max(1, fromPage);
    const int last = toPage <= 0 ? count : std::min(toPage, count);
    if (count == 0 || first > last) {
        setError(error, QStringLiteral("Der Bericht hat keine Seiten zum Drucken."));
        return false;
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        setError(error, QStringLiteral("Der Drucker kann nicht benutzt werden."));
        return false;
    }
    const double dotsPerMmX = device.logicalDpiX() / 25.4;
    const double dotsPerMmY = device.logicalDpiY() / 25.4;
    for (int number = first; number <= last; ++number) {
        // Beginning the painter already opens the first page, so a new one is asked for only
        // between pages; otherwise the output would start with a blank sheet.
        if (number > first && !device.newPage()) {
            painter.end();
            setError(error, QStringLiteral("Die Seite %1 kann nicht gedruckt werden.").arg(number));
            return false;
        }
        paintReportPage(painter, pages.pages[size_t(number - 1)], dotsPerMmX, dotsPerMmY);
    }
    if (!painter.end()) {
        setError(error, QStringLiteral("Der Bericht kann nicht fertig gedruckt werden."));
        return false;
    }
    return true;
}

bool saveReportPdf(const ReportPages& pages, const QString& path, QString* error) {
    if (pages.pageCount() == 0) {
        setError(error, QStringLiteral("Der Bericht hat keine Seiten zum Drucken."));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, file.errorString()));
        return false;
    }
    {
        // The writer lives in its own block so that it is gone before the file is committed. If
        // painting fails, the write is cancelled and a file already at that path stays as it was.
        QPdfWriter writer(&file);
        // Set before painting, because paintReport derives its scale from the device's resolution.
        writer.setResolution(QtTextMeasurer::kResolution);
        writer.setTitle(pages.title);
        writer.setCreator(QStringLiteral("viradadoz"));
        writer.setPageLayout(reportPageLayout(pages));
        if (!paintReport(writer, pages, error)) {
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        setError(error, QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool saveReportPdf(const ReportDefinition& definition, const ReportDataSource& data, const ReportLayoutOptions& options,
                   const QString& path, QString* error) {
    const QtTextMeasurer measurer;
    // The options are copied so that a measurer can be filled in without touching the caller's.
    // The copy points at the local measurer, which therefore has to outlive the layout call.
    ReportLayoutOptions withMetrics = options;
    if (!withMetrics.measurer)
        withMetrics.measurer = &measurer;
    return saveReportPdf(layoutReport(definition, data, withMetrics), path, error);
}

} // namespace hv
