#pragma once

#include "platform/report/ReportLayout.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <functional>
#include <ostream>


namespace hvtest {

// One millimetre a character, lines 5 mm apart: wrap results are easy to count.
class FixedMeasurer : public hv::TextMeasurer {
public:
    double textWidthMm(const QString& text, const hv::ReportFont&) const override { return text.size(); }
    double lineHeightMm(const hv::ReportFont&) const override { return 5.0; }
};

// Rows of nr (1..n), name ("Artikel n"), price (n * 1.5), grp (from groupOf).
inline hv::TableDataSource makeRows(int count, const std::function<QString(int)>& groupOf = {}) {
    hv::TableDataSource data({"nr", "name", "price", "grp"});
    for (int i = 1; i <= count; ++i)
        data.addRow({i, QStringLiteral("Artikel %1").arg(i), i * 1.5, groupOf ? groupOf(i) : QString()});
    return data;
}

// Texts of one page whose definition item has the given name.
inline QStringList namedTexts(const hv::ReportPage& page, const QString& name) {
    QStringList result;
    for (const hv::PageItem* item : page.itemsNamed(name))
        result.append(item->text);
    return result;
}

inline QStringList namedTexts(const hv::ReportPages& pages, const QString& name) {
    QStringList result;
    for (const hv::ReportPage& page : pages.pages)
        result += namedTexts(page, name);
    return result;
}

} // namespace hvtest
