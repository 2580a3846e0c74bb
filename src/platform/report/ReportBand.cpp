/*
 * Holds one report band: its height, visibility, font, items and an optional child band. The
 * methods that place an item go through make, which sets kind, rectangle and the band's current
 * font, and then fill in what that kind needs. They return the stored item, so the caller can
 * adjust it further. Values are only described here by field or parameter name; BandRenderer
 * fetches them.
 */
#include "platform/report/ReportBand.h"

#include <algorithm>

namespace hv {

// A negative height becomes 0, here and in setHeight.
ReportBand::ReportBand(BandKind kind, double heightMm, const ReportFont& font)
    : m_kind(kind), m_height(std::max(0.0, heightMm)), m_font(font) {}

// The child is owned through a unique_ptr, so it is cloned; that runs this constructor again and
// copies a whole chain of children. The two bands then share no items.
ReportBand::ReportBand(const ReportBand& other)
    : m_kind(other.m_kind), m_height(other.m_height), m_visible(other.m_visible), m_font(other.m_font),
      m_items(other.m_items), m_child(other.m_child ? std::make_unique<ReportBand>(*other.m_child) : nullptr) {}

ReportBand& ReportBand::operator=(const ReportBand& other) {
    if (this != &other) {
        // Copying first keeps the source intact when it is this band's own child, which the
        // assignment below destroys. That assignment needs a separate move operator, or it would
        // call this function again.
        ReportBand copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ReportBand::~ReportBand() = default;

ReportBand& ReportBand::setHeight(double heightMm) {
    m_height = std::max(0.0, heightMm);
    return *this;
}

ReportBand& ReportBand::setVisible(bool visible) {
    m_visible = visible;
    return *this;
}

// Affects only items and a child made afterwards; existing ones keep the font they were given.
ReportBand& ReportBand::setFont(const ReportFont& font) {
    m_font = font;
    return *this;
}

// The band stores a copy, so later changes must go through the returned reference, not the
// argument.
ReportItem& ReportBand::add(const ReportItem& item) {
    m_items.push_back(item);
    return m_items.back();
}

ReportItem& ReportBand::make(ItemKind kind, double x, double y, double w, double h) {
    ReportItem item;
    item.kind = kind;
    item.rect = {x, y, w, h};
    item.font = m_font;
    return add(item);
}

ReportItem& ReportBand::text(double x, double y, double w, double h, const QString& text) {
    ReportItem& item = make(ItemKind::Text, x, y, w, h);
    item.text = text;
    return item;
}

ReportItem& ReportBand::field(double x, double y, double w, double h, const QString& field, const QString& mask) {
    ReportItem& item = make(ItemKind::Field, x, y, w, h);
    item.source = field;
    item.mask = mask;
    return item;
}

ReportItem& ReportBand::parameter(double x, double y, double w, double h, const QString& name, const QString& mask) {
    ReportItem& item = make(ItemKind::Parameter, x, y, w, h);
    item.source = name;
    item.mask = mask;
    return item;
}

ReportItem& ReportBand::sum(double x, double y, double w, double h, const QString& field, const QString& mask,
                            AggregateScope scope) {
    return aggregate(AggregateFunction::Sum, x, y, w, h, field, mask, scope);
}

// An empty field with Count counts rows; the other functions need a field to read numbers from.
ReportItem& ReportBand::aggregate(AggregateFunction function, double x, double y, double w, double h,
                                  const QString& field, const QString& mask, AggregateScope scope) {
    ReportItem& item = make(ItemKind::Aggregate, x, y, w, h);
    item.function = function;
    item.source = field;
    item.mask = mask;
    item.scope = scope;
    return item;
}

ReportItem& ReportBand::lineNumber(double x, double y, double w, double h) {
    return make(ItemKind::LineNumber, x, y, w, h);
}

// In the format "%1" is replaced by the page and "%2" by the page count; an empty format shows the
// page alone.
ReportItem& ReportBand::pageNumber(double x, double y, double w, double h, const QString& format) {
    ReportItem& item = make(ItemKind::PageNumber, x, y, w, h);
    item.format = format;
    return item;
}

ReportItem& ReportBand::date(double x, double y, double w, double h, const QString& format) {
    ReportItem& item = make(ItemKind::Date, x, y, w, h);
    item.format = format;
    return item;
}

ReportItem& ReportBand::time(double x, double y, double w, double h, const QString& format) {
    ReportItem& item = make(ItemKind::Time, x, y, w, h);
    item.format = format;
    return item;
}

ReportItem& ReportBand::dateTime(double x, double y, double w, double h, const QString& format) {
    ReportItem& item = make(ItemKind::DateTime, x, y, w, h);
    item.format = format;
    return item;
}

ReportItem& ReportBand::image(double x, double y, double w, double h, const QString& path) {
    ReportItem& item = make(ItemKind::Image, x, y, w, h);
    item.imagePath = path;
    return item;
}

ReportItem& ReportBand::imageData(double x, double y, double w, double h, const QByteArray& data) {
    ReportItem& item = make(ItemKind::Image, x, y, w, h);
    item.imageData = data;
    return item;
}

// The parameter is looked up at render time and may hold image bytes or a path; without either the
// image is skipped.
ReportItem& ReportBand::imageParameter(double x, double y, double w, double h, const QString& name) {
    ReportItem& item = make(ItemKind::Image, x, y, w, h);
    item.source = name;
    return item;
}

ReportItem& ReportBand::hLine(double x, double y, double w, double penMm) {
    return make(ItemKind::Line, x, y, w, 0).pen(penMm);
}

ReportItem& ReportBand::vLine(double x, double y, double h, double penMm) {
    return make(ItemKind::Line, x, y, 0, h).pen(penMm);
}

// The rectangle keeps the signed distance: from (10, 20) to (5, 30) the width is -5 and the height
// 10. Swapping the ends to make both positive would tilt the line the other way.
ReportItem& ReportBand::line(double x1, double y1, double x2, double y2, double penMm) {
    return make(ItemKind::Line, x1, y1, x2 - x1, y2 - y1).pen(penMm);
}

ReportItem& ReportBand::rect(double x, double y, double w, double h, double penMm) {
    return make(ItemKind::Shape, x, y, w, h).pen(penMm);
}

// Colour and background both get the fill, and the pen width is 0.
ReportItem& ReportBand::filledRect(double x, double y, double w, double h, Rgb fill) {
    ReportItem& item = make(ItemKind::Shape, x, y, w, h).pen(0);
    item.color = fill;
    item.background = fill;
    return item;
}

ReportItem& ReportBand::memo(double x, double y, double w, double h, const QString& text) {
    // The parameter named text hides the method, hence this->. With wrapping and stretching on,
    // the height given is a minimum that BandRenderer enlarges for longer text.
    return this->text(x, y, w, h, text).wrapped().stretching();
}

ReportItem& ReportBand::memoParameter(double x, double y, double w, double h, const QString& name) {
    return parameter(x, y, w, h, name).wrapped().stretching();
}

ReportBand& ReportBand::child(double heightMm) {
    // Created on the first call only; later calls return the same child and ignore their height.
    // It starts with the font this band has at that moment.
    if (!m_child)
        m_child = std::make_unique<ReportBand>(BandKind::Child, heightMm, m_font);
    return *m_child;
}

// The comparison is exact, including case, and the first match wins, with this band's items
// searched before those of its children. Returns nullptr when none has the name.
ReportItem* ReportBand::findItem(const QString& name) {
    for (ReportItem& item : m_items) {
        if (item.name == name)
            return &item;
    }
    return m_child ? m_child->findItem(name) : nullptr;
}

} // namespace hv
