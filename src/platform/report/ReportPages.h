#pragma once

#include "platform/report/ReportTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace hv {

// A fully resolved thing on a page: texts are formatted and already broken
// into lines, rectangles are in millimetres from the paper's top-left corner.
struct PageItem {
    enum class Kind { Text, Line, Rect, Image };

    Kind kind = Kind::Text;
    QString name; // the definition item's name, for finding it again
    RectMm rect;  // a line runs from (x, y) to (right, bottom)
    QString text; // lines joined by '\n'
    double lineHeightMm = 0;
    ReportFont font;
    Rgb color = kBlack;
    std::optional<Rgb> background;
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportVAlign vAlign = ReportVAlign::Top;
    bool clip = false;
    double penWidthMm = 0;
    QString imagePath;
    QByteArray imageData;
    bool keepAspect = true;

    QStringList lines() const { return text.split(QLatin1Char('\n')); }
};

struct ReportPage {
    int number = 0; // 1-based
    std::vector<PageItem> items;

    // Texts of the page in the order they were placed.
    QStringList texts() const;
    bool hasText(const QString& text) const;
    // Items made from the definition item of that name, top to bottom.
    QList<const PageItem*> itemsNamed(const QString& name) const;
    const PageItem* firstNamed(const QString& name) const;
};

struct ReportPages {
    QString title;
    PageOrientation orientation = PageOrientation::Portrait;
    double pageWidthMm = kA4WidthMm;
    double pageHeightMm = kA4HeightMm;
    std::vector<ReportPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Every text of every page, page by page.
    QStringList texts() const;
};

} // namespace hv
