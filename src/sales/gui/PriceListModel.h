#pragma once

#include "data/Store.h"

#include <QAbstractTableModel>
#include <QHash>

namespace hv {

class ArticleSearchModel;

// The catalogue as the search window's price list: BSNR, Artikel, the
// description of the language, PE, the euro and local prices and the group
// alias, in the order of the search field. Rows are read when shown.
class PriceListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PriceListModel(ArticleSearchModel& search, QObject* parent = nullptr);

    // The order or the filter changed: every row anew.
    void reload();
    std::optional<Row> row(int r) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    ArticleSearchModel& m_search;
    mutable QHash<int, std::optional<Row>> m_rows;
    bool m_opened = false;
};

} // namespace hv
