/*
 * Keeps the row ids and keys of the catalogue sorted in memory and finds positions in them for
 * typed text. load has to run first, since the binary search in nearest works only on rows sorted
 * by the same less.
 */
#include "masterdata/CatalogueSearch.h"

#include "masterdata/CatalogueRepository.h"

#include <algorithm>

namespace hv {

bool CatalogueOrder::less(const QString& a, const QString& b) const {
    // Blank keys come first, as the table's index puts them.
    if (m_field == Art::BEZEICHN)
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    return a < b;
}

void CatalogueOrder::load(Store& store, Art field, std::optional<int> group) {
    m_field = field;
    m_rows.clear();
    for (auto& k : CatalogueRepository(store).keys(field, group))
        m_rows.push_back({k.rowid, std::move(k.key)});
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](const Entry& x, const Entry& y) {
        if (less(x.key, y.key))
            return true;
        if (less(y.key, x.key))
            return false;
        // Equal keys are settled by row id, so articles sharing a description come in a fixed
        // order.
        return x.rowid < y.rowid;
    });
}

int CatalogueOrder::indexOf(qint64 rowid) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].rowid == rowid)
            return int(i);
    return -1;
}

int CatalogueOrder::nearest(const QString& text) const {
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), text,
                                     [this](const Entry& e, const QString& t) { return less(e.key, t); });
    // With the keys A1, B2 and C3, "B" gives 1 and "D" gives 3.
    return int(it - m_rows.begin());
}

} // namespace hv
