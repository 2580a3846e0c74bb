/*
 * Serves a list of rows through column descriptions, so that one model fits different grids.
 * Reading goes through raw(), which picks the computed value or the stored field, and data() then
 * formats it. An edit passes through the column's setter, then into the local row, and is
 * announced to the views before afterEdit runs. setRows() replaces all rows at once, which ends
 * the life of pointers from rowAt().
 */
#include "sales/gui/SalesRowModel.h"

#include "platform/NumberFormat.h"

#include <QLocale>

namespace hv {

SalesRowModel::SalesRowModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

void SalesRowModel::setRows(QList<Row> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Values are compared as text, so the number 7 finds "7", and a null value finds an empty text.
int SalesRowModel::find(const QString& field, const QVariant& value) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].value(field).toString() == value.toString())
            return i;
    return -1;
}

int SalesRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SalesRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

// A value function takes precedence over the field, even if both are given.
QVariant SalesRowModel::raw(const Row& r, const Column& c) const {
    return c.value ? c.value(r) : r.value(c.field);
}

QVariant SalesRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns[index.column()];
    const QVariant v = raw(m_rows[index.row()], c);
    switch (role) {
    case Qt::DisplayRole:
        if (!c.mask.isEmpty() && !v.isNull())
            return formatNumber(v.toDouble(), c.mask, QLocale().decimalPoint().at(0));
        return v.isNull() ? QVariant(QString()) : v;
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        return c.rightAligned ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant SalesRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SalesRowModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A setter is what makes a column editable; there is no separate switch.
    if (index.isValid() && index.column() < m_columns.size() && m_columns[index.column()].set)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SalesRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    const Column& c = m_columns[index.column()];
    // The setter sees the row as it was before the edit. If it refuses, the row stays unchanged
    // and no signal goes out.
    if (!c.set || !c.set(m_rows[index.row()], value))
        return false;
    // Keeps the local copy in step with what the setter took. A column without a field has nothing
    // to update here.
    if (!c.field.isEmpty())
        m_rows[index.row()].set(c.field, value);
    Q_EMIT dataChanged(index, index);
    // Comes last because the callback may call setRows(), after which the index no longer stands
    // for the edited row.
    if (afterEdit)
        afterEdit(index.row());
    return true;
}

} // namespace hv
