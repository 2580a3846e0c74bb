#pragma once

#include "platform/report/ReportTypes.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace hv {

enum class ItemKind {
    Text,       // static text (also a memo: set wordWrap and stretch)
    Field,      // value of `source` in the current row
    Parameter,  // named value handed in with the layout options
    Aggregate,  // sum/count/min/max/average of `source` over the rows of `scope`
    LineNumber, // running number of the detail row
    PageNumber, // `format`: %1 page number, %2 page count (default "%1")
    Date,       // the print time; `format` is a QDateTime format (empty: short locale format)
    Time,
    DateTime,
    Image, // `imagePath` or `imageData`, or from the parameter named by `source`
    Line,  // from the rect's top-left to its bottom-right (height 0: horizontal)
    Shape, // rectangle; outline in `color`, filled with `background` when set
};

enum class AggregateFunction { Sum, Count, Min, Max, Average };

// Rows an aggregate or a line number counts: every row of the report, or the
// rows of the group the band belongs to (the innermost group for the detail).
enum class AggregateScope { Report, Group };

// One positioned thing on a band. A plain struct with chainable setters, so
// that reports read naturally when they are written in code:
//   band.field(20, 0, 60, 5, "BSNR").named("QRDBText3").alignRight().masked("### ###");
struct ReportItem {
    ItemKind kind = ItemKind::Text;
    QString name;
    RectMm rect; // relative to the band's top-left corner
    QString text;
    QString source; // field name, parameter name or aggregated field
    QString mask;   // handed to the layout's formatter
    QString prefix;
    QString suffix;
    QString format;
    AggregateFunction function = AggregateFunction::Sum;
    AggregateScope scope = AggregateScope::Report;

    ReportFont font;
    Rgb color = kBlack;
    std::optional<Rgb> background; // transparent when empty
    ReportHAlign hAlign = ReportHAlign::Left;
    ReportVAlign vAlign = ReportVAlign::Top;
    bool wordWrap = false;
    bool stretch = false; // grow (and grow the band) to show every line
    bool clip = false;    // cut text at the rectangle (else a long line runs on past it)
    bool visible = true;

    double penWidthMm = 0.25;
    QString imagePath;
    QByteArray imageData;
    bool keepAspect = true;

    bool producesText() const;

    ReportItem& named(const QString& itemName);
    ReportItem& withFont(const ReportFont& f);
    ReportItem& family(const QString& fontFamily);
    ReportItem& pointSize(double size);
    ReportItem& bold(bool on = true);
    ReportItem& italic(bool on = true);
    ReportItem& underline(bool on = true);
    ReportItem& colored(Rgb rgb);
    ReportItem& onBackground(Rgb rgb);
    ReportItem& transparent();
    ReportItem& align(ReportHAlign h);
    ReportItem& alignRight() { return align(ReportHAlign::Right); }
    ReportItem& alignCenter() { return align(ReportHAlign::Center); }
    ReportItem& valign(ReportVAlign v);
    ReportItem& wrapped(bool on = true);
    ReportItem& stretching(bool on = true);
    ReportItem& clipped(bool on = true);
    ReportItem& shown(bool on);
    ReportItem& hidden() { return shown(false); }
    ReportItem& masked(const QString& m);
    ReportItem& withPrefix(const QString& p);
    ReportItem& withSuffix(const QString& s);
    ReportItem& withFormat(const QString& f);
    ReportItem& inScope(AggregateScope s);
    ReportItem& pen(double widthMm);
    ReportItem& stretchImage() {
        keepAspect = false;
        return *this;
    }
};

} // namespace hv
