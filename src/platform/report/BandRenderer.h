#pragma once

#include "platform/report/ReportLayout.h"

#include <QHash>
#include <vector>

namespace hv {

// What the items of one band see when they are resolved.
struct BandContext {
    int row = -1;       // current row; -1 when there is none
    int scopeFirst = 0; // rows counted by group-scope aggregates and line numbers
    int scopeLast = -1; // (inclusive)
    int page = 1;
    int pageCount = 0; // 0 while not yet known
};

struct RenderedItem {
    PageItem item;     // rect relative to the band
    QStringList lines; // text items: the lines shown
    bool splittable = false;
    const ReportItem* pageCountItem = nullptr; // text needs the final page count
};

struct RenderedBand {
    double height = 0;
    std::vector<RenderedItem> items;
};

// Resolves the items of a band for one context: values fetched and formatted,
// sums taken, text broken into lines, stretching applied.
class BandRenderer {
public:
    BandRenderer(const ReportDataSource& data, const ReportLayoutOptions& options, const TextMeasurer& measurer);

    int rowCount() const { return m_rows; }
    RenderedBand render(const ReportBand& band, const BandContext& context);
    // Lines of a text item inside its own (unstretched) rectangle.
    QStringList fitLines(const ReportItem& item, const QString& text) const;
    QString pageNumberText(const ReportItem& item, int page, int pageCount) const;

private:
    QString itemText(const ReportItem& item, const BandContext& context);
    QString valueText(const QVariant& value, const QString& mask) const;
    QVariant aggregate(AggregateFunction function, const QString& field, int first, int last);
    QVariant parameter(const QString& name) const;
    QStringList textLines(const ReportItem& item, const QString& text) const;

    const ReportDataSource& m_data;
    const ReportLayoutOptions& m_options;
    const TextMeasurer& m_measurer;
    int m_rows;
    QDateTime m_printTime;
    QHash<QString, QVariant> m_parameters; // lower-case names
    QHash<QString, QVariant> m_aggregates;
};

} // namespace hv
