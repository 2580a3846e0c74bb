#pragma once

#include "platform/report/ReportBand.h"

#include <deque>
#include <optional>

namespace hv {

// One level of grouping: a new group starts whenever the value of `keyField`
// changes from one row to the next (or an outer group starts).
class ReportGroup {
public:
    ReportGroup(const QString& keyField, double headerHeightMm, const ReportFont& font);

    const QString& keyField() const { return m_keyField; }
    ReportBand& header() { return m_header; }
    const ReportBand& header() const { return m_header; }
    // The group footer; created with the given height on first call.
    ReportBand& footer(double heightMm);
    const ReportBand* footerBand() const { return m_footer ? &*m_footer : nullptr; }
    ReportBand* footerBand() { return m_footer ? &*m_footer : nullptr; }

    // Print the header again at the top of a page the group continues on.
    bool repeatHeaderOnNewPage() const { return m_repeatHeader; }
    ReportGroup& setRepeatHeaderOnNewPage(bool on);
    // Start every group but the first on a new page.
    bool startsNewPage() const { return m_newPage; }
    ReportGroup& setStartsNewPage(bool on);

private:
    QString m_keyField;
    ReportBand m_header;
    std::optional<ReportBand> m_footer;
    bool m_repeatHeader = false;
    bool m_newPage = false;
};

// A banded report: page set-up and bands, top to bottom. Built in code:
//   ReportDefinition def("order");
//   def.setMargins(10);
//   def.addPageHeader(30).text(0, 0, 80, 8, "Artikel list").pointSize(14).bold();
//   def.addDetail(5).field(10, 0, 80, 5, "megnevezes");
class ReportDefinition {
public:
    explicit ReportDefinition(const QString& name = {});

    // Key of the remembered printer set-up.
    const QString& name() const { return m_name; }
    ReportDefinition& setName(const QString& name);
    // Window caption of the preview and title of a saved document.
    const QString& title() const { return m_title; }
    ReportDefinition& setTitle(const QString& title);

    // A4; width and height follow the orientation.
    PageOrientation orientation() const { return m_orientation; }
    ReportDefinition& setOrientation(PageOrientation orientation);
    double pageWidthMm() const;
    double pageHeightMm() const;
    const MarginsMm& margins() const { return m_margins; }
    ReportDefinition& setMargins(double all);
    ReportDefinition& setMargins(const MarginsMm& margins);
    // Width between the left and right margins.
    double bodyWidthMm() const;

    bool printFirstPageHeader() const { return m_firstPageHeader; }
    ReportDefinition& setPrintFirstPageHeader(bool on);
    bool printLastPageFooter() const { return m_lastPageFooter; }
    ReportDefinition& setPrintLastPageFooter(bool on);

    // Font of bands created from now on (and so of their items).
    const ReportFont& defaultFont() const { return m_font; }
    ReportDefinition& setDefaultFont(const ReportFont& font);

    // Each creates the band (replacing an earlier one of that kind).
    ReportBand& addPageHeader(double heightMm);
    ReportBand& addTitle(double heightMm);
    ReportBand& addColumnHeader(double heightMm);
    ReportBand& addDetail(double heightMm);
    ReportBand& addSummary(double heightMm);
    ReportBand& addPageFooter(double heightMm);
    // Groups nest in the order they are added: the first is the outermost.
    ReportGroup& addGroup(const QString& keyField, double headerHeightMm);

    // The band of that kind, or null. Group bands are reached through groups().
    ReportBand* band(BandKind kind);
    const ReportBand* band(BandKind kind) const;
    std::deque<ReportGroup>& groups() { return m_groups; }
    const std::deque<ReportGroup>& groups() const { return m_groups; }

    // First item of that name in any band, for changes before a print
    // (colour of prices, bound field of a column, hidden picture...).
    ReportItem* findItem(const QString& name);

private:
    std::optional<ReportBand>* slot(BandKind kind);
    ReportBand& create(BandKind kind, double heightMm);

    QString m_name;
    QString m_title;
    PageOrientation m_orientation = PageOrientation::Portrait;
    MarginsMm m_margins;
    bool m_firstPageHeader = true;
    bool m_lastPageFooter = true;
    ReportFont m_font;
    std::optional<ReportBand> m_pageHeader;
    std::optional<ReportBand> m_titleBand;
    std::optional<ReportBand> m_columnHeader;
    std::optional<ReportBand> m_detail;
    std::optional<ReportBand> m_summary;
    std::optional<ReportBand> m_pageFooter;
    std::deque<ReportGroup> m_groups;
};

} // namespace hv
