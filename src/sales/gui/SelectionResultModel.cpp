/*
 * Holds the articles of a group selection and shows them read-only, one per row. setArticles()
 * replaces the list inside a model reset, so views drop their old indexes and read anew.
 */
#include "sales/gui/SelectionResultModel.h"

#include <QBrush>

namespace hv {

void SelectionResultModel::setArticles(QList<SelectedArticle> articles) {
    beginResetModel();
    m_articles = std::move(articles);
    endResetModel();
}

int SelectionResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_articles.size());
}

// The count, the titles in headerData and the cases in data() have to change together.
int SelectionResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 7;
}

QVariant SelectionResultModel::headerData(int section, Qt::Orientation o, int role) const {
    // Row headers come from the base class, which numbers the rows from 1.
    if (o != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, o, role);
    static const QStringList titles{"BSNR", "Artikel Nr.", "Bezeichnung", "Bezeichnung Ung.", "Bezeichnung Serbish",
                                    "PG",   "WG"};
    switch (role) {
    case Qt::DisplayRole:
        return titles.value(section);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        return QBrush(Qt::blue);
    default:
        return {};
    }
}

QVariant SelectionResultModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || index.row() >= m_articles.size())
        return {};
    const SelectedArticle& a = m_articles[index.row()];
    // Each case matches the title at the same position: column 2 shows nemet under "Bezeichnung",
    // column 3 shows bezeichn under "Bezeichnung Ung.".
    switch (index.column()) {
    case 0:
        return a.bsnr;
    case 1:
        return a.artikel;
    case 2:
        return a.nemet;
    case 3:
        return a.bezeichn;
    case 4:
        return a.szerb;
    case 5:
        return a.grupp;
    default:
        return a.wg;
    }
}

} // namespace hv
