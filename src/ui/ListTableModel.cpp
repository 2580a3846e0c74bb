/*
 * Serves a list of value rows to a view and passes edits on without storing them. setRows replaces
 * everything inside a model reset, and setMarked then colours rows by number, so marks have to be
 * set after the rows. An edit passes the check in flags and reaches onEdit through setData, which
 * changes no cell and emits no signal itself. The view shows the new value once onEdit has called
 * setRows.
 */
#include "ui/ListTableModel.h"

#include <QFont>

namespace hv {

ListTableModel::ListTableModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

void ListTableModel::setRows(QList<QVariantList> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    // Marks and tips are keyed by row number and would land on unrelated rows after the exchange.
    m_marked.clear();
    m_tips.clear();
    endResetModel();
}

void ListTableModel::setMarked(const QSet<int>& rows, const QColor& colour, const QHash<int, QString>& tips) {
    m_marked = rows;
    m_tips = tips;
    m_markColour = colour;
    // Reports the whole grid as changed, so earlier marks are repainted too: 3 rows and 2 columns
    // give (0,0) to (2,1). Without rows there is no valid last index to report.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_columns.size()) - 1));
}

int ListTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // A row shorter than the column list yields an empty value here, because cell looks up
        // both positions with a default.
        return cell(index.row(), index.column());
    case Qt::EditRole:
        // Editing works on text whatever type the cell holds, so the delegate opens a text field
        // and onEdit receives a string.
        return cell(index.row(), index.column()).toString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment((c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case Qt::FontRole:
        if (c.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        return m_marked.contains(index.row()) ? QVariant(m_markColour) : QVariant();
    case Qt::ToolTipRole:
        return m_tips.value(index.row());
    default:
        return {};
    }
}

QVariant ListTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags ListTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A column marked editable stays locked while the model is read-only or no onEdit is set.
    if (index.isValid() && !m_readOnly && m_columns.value(index.column()).editable && onEdit)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ListTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Asking flags also guarantees that onEdit is set before it is called below.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // onEdit may replace the rows; the index is not used afterwards.
    return onEdit(index.row(), index.column(), value.toString());
}

} // namespace hv
