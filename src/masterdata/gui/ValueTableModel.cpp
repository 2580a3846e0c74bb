/*
 * Serves rows of plain values to a table view, with formatting and editing left to callbacks. The
 * titles set the number of columns and the rows need not match it: a shorter row shows blank
 * cells, surplus values stay hidden. Ids are kept beside the rows and belong to them by position.
 */
#include "masterdata/gui/ValueTableModel.h"

namespace hv {

void ValueTableModel::setTitles(const QStringList& titles) {
    beginResetModel();
    m_titles = titles;
    endResetModel();
}

// Ids are replaced along with the rows. Without them idAt() gives 0 and rowOfId() gives -1.
void ValueTableModel::setRows(QList<QVariantList> rows, QList<qint64> ids) {
    beginResetModel();
    m_rows = std::move(rows);
    m_ids = std::move(ids);
    endResetModel();
}

void ValueTableModel::setEditable(QSet<int> columns, std::function<bool(int, int, const QVariant&)> onEdit) {
    m_editable = std::move(columns);
    m_onEdit = std::move(onEdit);
}

// A valid parent is a cell, and cells of a table have no children.
int ValueTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}
int ValueTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant ValueTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant v = m_rows[index.row()].value(index.column());
    if (role == Qt::DisplayRole)
        return format ? format(index.column(), v) : v;
    // The editor gets the raw value, not the formatted text, so digits hidden by the format
    // survive an edit.
    if (role == Qt::EditRole)
        return v;
    // Goes by the stored type, so a number passed as text is not right-aligned.
    if (role == Qt::TextAlignmentRole && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ValueTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags ValueTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_editable.contains(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

// The callback decides first; the cell changes and views are told only if it returns true. It must
// leave the rows in place, as the same index is written afterwards.
bool ValueTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !m_editable.contains(index.column()) || !m_onEdit)
        return false;
    if (!m_onEdit(index.row(), index.column(), value))
        return false;
    m_rows[index.row()][index.column()] = value;
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace hv
