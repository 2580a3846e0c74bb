/*
 * Presents rows of one dataset to a grid and sends edits out through the post callback. Stored
 * rows sit in m_rows, and at most one row being inserted sits in m_pending, shown just behind
 * them. Edits of a stored row are posted cell by cell, while those of the pending row gather until
 * postPending() moves it into m_rows. Cell values are resolved by the data module, so a column may
 * name a lookup field.
 */
#include "masterdata/gui/MasterGridModel.h"

#include "data/TDM.h"
#include "data/TableIO.h"

#include <QHeaderView>
#include <QTableView>

namespace hv {

MasterGridModel::MasterGridModel(TDM& dm, const QString& dataset, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_dm(dm), m_ds(findDataset(dataset)), m_columns(std::move(columns)) {}

void MasterGridModel::setRows(QList<Row> rows) {
    beginResetModel();
    // Any pending row is discarded within the same reset, so unposted input does not survive new
    // rows.
    m_rows = std::move(rows);
    m_pending.reset();
    endResetModel();
}

std::optional<Row> MasterGridModel::rowAt(int row) const {
    if (row >= 0 && row < m_rows.size())
        return m_rows[row];
    // With three stored rows, 0 to 2 come from m_rows and 3 is the pending row, if there is one.
    if (m_pending && row == m_rows.size())
        return *m_pending;
    return std::nullopt;
}

// Searches stored rows only; -1 means not found, also for the pending row.
int MasterGridModel::rowOfRowid(qint64 rowid) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].rowid == rowid)
            return i;
    return -1;
}

void MasterGridModel::setColumnField(int column, const QString& field) {
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].field = field;
    Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

int MasterGridModel::beginInsert(const Row& fresh) {
    // A second call ignores the fresh row and returns the position of the one already pending.
    if (m_pending)
        return int(m_rows.size());
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_pending = fresh;
    endInsertRows();
    return int(m_rows.size());
}

bool MasterGridModel::postPending() {
    if (!m_pending)
        return true;
    // post receives a copy it may change, and that changed copy is what gets stored. When it
    // refuses, or none is set, the pending row stays with its input.
    Row r = *m_pending;
    if (!post || !post(r))
        return false;
    const int at = int(m_rows.size());
    m_pending.reset();
    m_rows.append(r);
    // The row count is the same before and after, one pending row having become a stored one, so
    // only a data change is signalled.
    Q_EMIT dataChanged(index(at, 0), index(at, columnCount() - 1));
    return true;
}

void MasterGridModel::dropPending() {
    if (!m_pending)
        return;
    beginRemoveRows({}, int(m_rows.size()), int(m_rows.size()));
    m_pending.reset();
    endRemoveRows();
}

int MasterGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size()) + (m_pending ? 1 : 0);
}

int MasterGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MasterGridModel::data(const QModelIndex& index, int role) const {
    const auto row = rowAt(index.row());
    if (!row || index.column() >= m_columns.size() || !m_ds)
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariant v = m_dm.value(*m_ds, *row, m_columns[index.column()].field);
    return role == Qt::EditRole ? QVariant(valueText(v)) : QVariant(valueText(v));
}

QVariant MasterGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags MasterGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() < m_columns.size() && m_columns[index.column()].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool MasterGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() >= m_columns.size() || !m_columns[index.column()].editable)
        return false;
    const QString field = m_columns[index.column()].field;
    // Blank input is stored as a null value, not as an empty string.
    const QVariant v = value.toString().trimmed().isEmpty() ? QVariant() : value;
    if (m_pending && index.row() == m_rows.size()) {
        m_pending->set(field, v);
        Q_EMIT dataChanged(index, index);
        return true;
    }
    if (index.row() < 0 || index.row() >= m_rows.size())
        return false;
    // The copy replaces the stored row only once post has accepted it, so a refusal leaves the old
    // values on display.
    Row changed = m_rows[index.row()];
    changed.set(field, v);
    if (!post || !post(changed))
        return false;
    m_rows[index.row()] = changed;
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

} // namespace hv
