#pragma once

#include "sales/GroupSelection.h"

#include <QAbstractTableModel>

namespace hv {

// The result grid of the group selection: "BSNR", "Artikel Nr.",
// "Bezeichnung" (German), "Bezeichnung Ung.", "Bezeichnung Serbish", "PG", "WG".
class SelectionResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setArticles(QList<SelectedArticle> articles);
    const QList<SelectedArticle>& articles() const { return m_articles; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QList<SelectedArticle> m_articles;
};

} // namespace hv
