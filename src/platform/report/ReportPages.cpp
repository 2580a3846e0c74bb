/*
 * Answers questions about a laid-out report by scanning its items in the order they were placed. A
 * page's lookups run through its own items, and the report's text list joins the page lists in
 * page order.
 */
#include "platform/report/ReportPages.h"

namespace hv {

QStringList ReportPage::texts() const {
    QStringList result;
    for (const PageItem& item : items) {
        if (item.kind == PageItem::Kind::Text)
            result.append(item.text);
    }
    return result;
}

// Matches the whole text exactly, including case and any '\n' put in by wrapping.
bool ReportPage::hasText(const QString& text) const {
    for (const PageItem& item : items) {
        if (item.kind == PageItem::Kind::Text && item.text == text)
            return true;
    }
    return false;
}

// The pointers refer into items, so adding or removing items can leave them dangling.
QList<const PageItem*> ReportPage::itemsNamed(const QString& name) const {
    QList<const PageItem*> result;
    for (const PageItem& item : items) {
        if (item.name == name)
            result.append(&item);
    }
    return result;
}

const PageItem* ReportPage::firstNamed(const QString& name) const {
    for (const PageItem& item : items) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

QStringList ReportPages::texts() const {
    QStringList result;
    for (const ReportPage& page : pages)
        result += page.texts();
    return result;
}

} // namespace hv
