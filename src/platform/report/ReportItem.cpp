/*
 * Fills in a report item through setters that return the same item, so that calls can be chained
 * on the reference a band's builder hands out. Values are stored as given, without any check; they
 * take effect when the layout renders the item.
 */
#include "platform/report/ReportItem.h"

namespace hv {

bool ReportItem::producesText() const {
    // Only the kinds without text are listed, so a kind added to the enum counts as text until it
    // is named here.
    switch (kind) {
    case ItemKind::Image:
    case ItemKind::Line:
    case ItemKind::Shape:
        return false;
    default:
        return true;
    }
}

ReportItem& ReportItem::named(const QString& itemName) {
    name = itemName;
    return *this;
}

ReportItem& ReportItem::withFont(const ReportFont& f) {
    // Replaces the whole font, so call it before family(), pointSize(), bold() and the like, or
    // their changes are lost.
    font = f;
    return *this;
}

ReportItem& ReportItem::family(const QString& fontFamily) {
    font.family = fontFamily;
    return *this;
}

ReportItem& ReportItem::pointSize(double size) {
    font.pointSize = size;
    return *this;
}

ReportItem& ReportItem::bold(bool on) {
    font.bold = on;
    return *this;
}

ReportItem& ReportItem::italic(bool on) {
    font.italic = on;
    return *this;
}

ReportItem& ReportItem::underline(bool on) {
    font.underline = on;
    return *this;
}

ReportItem& ReportItem::colored(Rgb rgb) {
    color = rgb;
    return *this;
}

ReportItem& ReportItem::onBackground(Rgb rgb) {
    background = rgb;
    return *this;
}

ReportItem& ReportItem::transparent() {
    // No background is a state of its own, distinct from a white one.
    background.reset();
    return *this;
}

ReportItem& ReportItem::align(ReportHAlign h) {
    hAlign = h;
    return *this;
}

ReportItem& ReportItem::valign(ReportVAlign v) {
    vAlign = v;
    return *this;
}

ReportItem& ReportItem::wrapped(bool on) {
    wordWrap = on;
    return *this;
}

ReportItem& ReportItem::stretching(bool on) {
    stretch = on;
    return *this;
}

ReportItem& ReportItem::clipped(bool on) {
    clip = on;
    return *this;
}

ReportItem& ReportItem::shown(bool on) {
    visible = on;
    return *this;
}

ReportItem& ReportItem::masked(const QString& m) {
    mask = m;
    return *this;
}

ReportItem& ReportItem::withPrefix(const QString& p) {
    prefix = p;
    return *this;
}

ReportItem& ReportItem::withSuffix(const QString& s) {
    suffix = s;
    return *this;
}

ReportItem& ReportItem::withFormat(const QString& f) {
    format = f;
    return *this;
}

ReportItem& ReportItem::inScope(AggregateScope s) {
    scope = s;
    return *this;
}

ReportItem& ReportItem::pen(double widthMm) {
    penWidthMm = widthMm;
    return *this;
}

} // namespace hv
