/*
 * Holds the page set-up and the bands of a report as data that the layout reads later. The six
 * single bands sit in optional slots, which creation, lookup and item search all reach by kind;
 * groups live in a list of their own. A band takes its font when it is made, so the default font
 * has to be set before the bands that should use it. Setters return the object itself for
 * chaining.
 */
#include "platform/report/ReportDefinition.h"

namespace hv {

ReportGroup::ReportGroup(const QString& keyField, double headerHeightMm, const ReportFont& font)
    : m_keyField(keyField), m_header(BandKind::GroupHeader, headerHeightMm, font) {}

ReportBand& ReportGroup::footer(double heightMm) {
    // The footer takes the header's font as it is at this moment; a font set on the header
    // afterwards does not reach it, and a height passed on later calls is ignored.
    if (!m_footer)
        m_footer.emplace(BandKind::GroupFooter, heightMm, m_header.font());
    return *m_footer;
}

ReportGroup& ReportGroup::setRepeatHeaderOnNewPage(bool on) {
    m_repeatHeader = on;
    return *this;
}

ReportGroup& ReportGroup::setStartsNewPage(bool on) {
    m_newPage = on;
    return *this;
}

ReportDefinition::ReportDefinition(const QString& name) : m_name(name), m_title(name) {}

ReportDefinition& ReportDefinition::setName(const QString& name) {
    m_name = name;
    return *this;
}

ReportDefinition& ReportDefinition::setTitle(const QString& title) {
    m_title = title;
    return *this;
}

ReportDefinition& ReportDefinition::setOrientation(PageOrientation orientation) {
    m_orientation = orientation;
    return *this;
}

double ReportDefinition::pageWidthMm() const {
    return m_orientation == PageOrientation::Portrait ? kA4WidthMm : kA4HeightMm;
}

double ReportDefinition::pageHeightMm() const {
    return m_orientation == PageOrientation::Portrait ? kA4HeightMm : kA4WidthMm;
}

ReportDefinition& ReportDefinition::setMargins(double all) {
    return setMargins(MarginsMm{all, all, all, all});
}

ReportDefinition& ReportDefinition::setMargins(const MarginsMm& margins) {
    m_margins = margins;
    return *this;
}

double ReportDefinition::bodyWidthMm() const {
    // Portrait A4 with 10 mm on each side gives 210 - 10 - 10 = 190.
    return pageWidthMm() - m_margins.left - m_margins.right;
}

ReportDefinition& ReportDefinition::setPrintFirstPageHeader(bool on) {
    m_firstPageHeader = on;
    return *this;
}

ReportDefinition& ReportDefinition::setPrintLastPageFooter(bool on) {
    m_lastPageFooter = on;
    return *this;
}

ReportDefinition& ReportDefinition::setDefaultFont(const ReportFont& font) {
    m_font = font;
    return *this;
}

std::optional<ReportBand>* ReportDefinition::slot(BandKind kind) {
    switch (kind) {
    case BandKind::PageHeader:
        return &m_pageHeader;
    case BandKind::Title:
        return &m_titleBand;
    case BandKind::ColumnHeader:
        return &m_columnHeader;
    case BandKind::Detail:
        return &m_detail;
    case BandKind::Summary:
        return &m_summary;
    case BandKind::PageFooter:
        return &m_pageFooter;
    default:
        // Group bands belong to their ReportGroup and a child to its parent band, so none of them
        // has a slot here.
        return nullptr;
    }
}

ReportBand& ReportDefinition::create(BandKind kind, double heightMm) {
    std::optional<ReportBand>* s = slot(kind);
    // Needs a kind that slot() knows, as the callers below pass. An earlier band of that kind is
    // destroyed, which ends references to it and its items.
    s->emplace(kind, heightMm, m_font);
    return **s;
}

ReportBand& ReportDefinition::addPageHeader(double heightMm) {
    return create(BandKind::PageHeader, heightMm);
}
ReportBand& ReportDefinition::addTitle(double heightMm) {
    return create(BandKind::Title, heightMm);
}
ReportBand& ReportDefinition::addColumnHeader(double heightMm) {
    return create(BandKind::ColumnHeader, heightMm);
}
ReportBand& ReportDefinition::addDetail(double heightMm) {
    return create(BandKind::Detail, heightMm);
}
ReportBand& ReportDefinition::addSummary(double heightMm) {
    return create(BandKind::Summary, heightMm);
}
ReportBand& ReportDefinition::addPageFooter(double heightMm) {
    return create(BandKind::PageFooter, heightMm);
}

ReportGroup& ReportDefinition::addGroup(const QString& keyField, double headerHeightMm) {
    // Adding at the end of a deque leaves references to earlier groups valid.
    m_groups.emplace_back(keyField, headerHeightMm, m_font);
    return m_groups.back();
}

ReportBand* ReportDefinition::band(BandKind kind) {
    std::optional<ReportBand>* s = slot(kind);
    // Null stands both for a kind without a slot and for a slot that is still empty.
    return s && *s ? &**s : nullptr;
}

const ReportBand* ReportDefinition::band(BandKind kind) const {
    return const_cast<ReportDefinition*>(this)->band(kind);
}

ReportItem* ReportDefinition::findItem(const QString& name) {
    // The order decides between equal names: single bands come first as listed, then groups from
    // the outermost in, header before footer.
    for (BandKind kind : {BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader, BandKind::Detail,
                          BandKind::Summary, BandKind::PageFooter}) {
        if (ReportBand* b = band(kind)) {
            if (ReportItem* item = b->findItem(name))
                return item;
        }
    }
    for (ReportGroup& group : m_groups) {
        if (ReportItem* item = group.header().findItem(name))
            return item;
        if (ReportBand* footer = group.footerBand()) {
            if (ReportItem* item = footer->findItem(name))
                return item;
        }
    }
    return nullptr;
}

} // namespace hv
