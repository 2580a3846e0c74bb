#pragma once

#include "masterdata/CatalogueArticle.h"

#include <QString>
#include <optional>
#include <vector>

namespace hv {

class Store;

// The catalogue in one of the maintenance page's orders (order number, old
// order number, description) and the search as you type: the first article
// whose key is not less than the typed text. Descriptions are ordered without
// regard to case, the order numbers as stored (upper case).
class CatalogueOrder {
public:
    // Reads the row ids and keys; `group`: only that product group.
    void load(Store& store, Art field, std::optional<int> group = std::nullopt);

    Art field() const { return m_field; }
    int size() const { return int(m_rows.size()); }
    qint64 rowidAt(int i) const { return m_rows[size_t(i)].rowid; }
    int indexOf(qint64 rowid) const; // -1 when absent
    // Position of the nearest row for a typed text (size() when every key is smaller).
    int nearest(const QString& text) const;

private:
    struct Entry {
        qint64 rowid;
        QString key;
    };
    bool less(const QString& a, const QString& b) const;

    Art m_field = Art::BSNR;
    std::vector<Entry> m_rows;
};

} // namespace hv
