#pragma once

#include "platform/report/ReportItem.h"

#include <deque>
#include <memory>

namespace hv {

enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter, Child };

// A horizontal strip of the page with positioned items. Items live in a deque,
// so a reference returned by a builder stays valid while more items are added.
// A band may have one child band, printed right after it (and so on down the
// chain); a hidden band hides its child too.
class ReportBand {
public:
    ReportBand(BandKind kind, double heightMm, const ReportFont& font = {});
    ReportBand(const ReportBand& other);
    ReportBand& operator=(const ReportBand& other);
    ReportBand(ReportBand&&) noexcept = default;
    ReportBand& operator=(ReportBand&&) noexcept = default;
    ~ReportBand();

    BandKind kind() const { return m_kind; }
    double height() const { return m_height; }
    ReportBand& setHeight(double heightMm);
    bool isVisible() const { return m_visible; }
    ReportBand& setVisible(bool visible);
    // Font given to items added from now on.
    const ReportFont& font() const { return m_font; }
    ReportBand& setFont(const ReportFont& font);

    const std::deque<ReportItem>& items() const { return m_items; }
    std::deque<ReportItem>& items() { return m_items; }
    ReportItem& add(const ReportItem& item);

    ReportItem& text(double x, double y, double w, double h, const QString& text);
    ReportItem& field(double x, double y, double w, double h, const QString& field, const QString& mask = {});
    ReportItem& parameter(double x, double y, double w, double h, const QString& name, const QString& mask = {});
    ReportItem& sum(double x, double y, double w, double h, const QString& field, const QString& mask = {},
                    AggregateScope scope = AggregateScope::Report);
    ReportItem& aggregate(AggregateFunction function, double x, double y, double w, double h, const QString& field,
                          const QString& mask = {}, AggregateScope scope = AggregateScope::Report);
    ReportItem& lineNumber(double x, double y, double w, double h);
    ReportItem& pageNumber(double x, double y, double w, double h, const QString& format = QStringLiteral("%1"));
    ReportItem& date(double x, double y, double w, double h, const QString& format = {});
    ReportItem& time(double x, double y, double w, double h, const QString& format = {});
    ReportItem& dateTime(double x, double y, double w, double h, const QString& format = {});
    ReportItem& image(double x, double y, double w, double h, const QString& path);
    ReportItem& imageData(double x, double y, double w, double h, const QByteArray& data);
    ReportItem& imageParameter(double x, double y, double w, double h, const QString& name);
    ReportItem& hLine(double x, double y, double w, double penMm = 0.25);
    ReportItem& vLine(double x, double y, double h, double penMm = 0.25);
    ReportItem& line(double x1, double y1, double x2, double y2, double penMm = 0.25);
    ReportItem& rect(double x, double y, double w, double h, double penMm = 0.25);
    ReportItem& filledRect(double x, double y, double w, double h, Rgb fill);
    // Multi-line text that wraps and grows the band.
    ReportItem& memo(double x, double y, double w, double h, const QString& text);
    ReportItem& memoParameter(double x, double y, double w, double h, const QString& name);

    // The child band; created with the given height on first call.
    ReportBand& child(double heightMm);
    ReportBand* childBand() const { return m_child.get(); }

    // First item of that name in this band or its children.
    ReportItem* findItem(const QString& name);

private:
    ReportItem& make(ItemKind kind, double x, double y, double w, double h);

    BandKind m_kind;
    double m_height;
    bool m_visible = true;
    ReportFont m_font;
    std::deque<ReportItem> m_items;
    std::unique_ptr<ReportBand> m_child;
};

} // namespace hv
