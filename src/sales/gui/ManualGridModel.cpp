/*
 * Shows the lines of the manual list from a copy that reload() takes, with one more row for a new
 * line. Edits go to ManualList::postLine and not into the copy; a queued reload() then brings the
 * result back. A quantity typed into the new row waits in m_newQuantity until its BSNR is entered,
 * since only the BSNR posts the line.
 */
#include "sales/gui/ManualGridModel.h"

#include "data/TableIO.h"

namespace hv {

ManualGridModel::ManualGridModel(ManualList& list, QObject* parent) : QAbstractTableModel(parent), m_list(list) {}

void ManualGridModel::reload() {
    beginResetModel();
    m_lines = m_list.lines();
    endResetModel();
}

// 0 stands for no stored line: the new row, or a row out of range. setData posts new lines with
// the same 0.
qint64 ManualGridModel::rowidAt(int row) const {
    return row >= 0 && row < m_lines.size() ? m_lines[row].rowid : 0;
}

// With 3 lines there are 4 rows, and row 3 is the new one. Table cells have no children, hence 0
// below a valid parent.
int ManualGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lines.size()) + 1;
}

int ManualGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant ManualGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringList{QStringLiteral("BSNR"), QStringLiteral("Db"), QStringLiteral("Megnevezés")}.value(section);
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return isNewRow(section) ? QStringLiteral("*") : QString::number(section + 1);
    return {};
}

QVariant ManualGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (isNewRow(index.row()))
        return index.column() == 1 ? QVariant(m_newQuantity) : QVariant();
    const ManualLine& l = m_lines[index.row()];
    switch (index.column()) {
    case 0:
        return l.bsnr;
    case 1:
        return valueText(l.db);
    default:
        return l.description;
    }
}

Qt::ItemFlags ManualGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() < 2)
        f |= Qt::ItemIsEditable;
    return f;
}

// The row itself stays; only its quantity cell has to be redrawn.
bool ManualGridModel::dropNewRow() {
    if (m_newQuantity.isEmpty())
        return false;
    m_newQuantity.clear();
    const QModelIndex i = index(int(m_lines.size()), 1);
    Q_EMIT dataChanged(i, i);
    return true;
}

bool ManualGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() > 1)
        return false;
    const QString text = value.toString();
    bool ok;
    if (isNewRow(index.row())) {
        if (index.column() == 1) {
            m_newQuantity = text;
            Q_EMIT dataChanged(index, index);
            return true;
        }
        // A blank BSNR posts nothing and leaves the typed quantity waiting.
        if (text.trimmed().isEmpty())
            return false;
        // A blank quantity counts as 1: "A1" entered alone posts the line with "1", after a typed
        // 5 it posts "5". The quantity is kept if posting fails.
        ok = m_list.postLine(0, text, m_newQuantity.trimmed().isEmpty() ? QStringLiteral("1") : m_newQuantity);
        if (ok)
            m_newQuantity.clear();
    } else {
        // postLine takes both values, so the one not edited is sent along from the copy.
        const ManualLine& l = m_lines[index.row()];
        ok = index.column() == 0 ? m_list.postLine(l.rowid, text, valueText(l.db))
                                 : m_list.postLine(l.rowid, l.bsnr, text);
    }
    // The editor is still closing: the rows are read again once it is gone.
    QMetaObject::invokeMethod(
        this,
        [this, ok] {
            // Runs after a failed post too, so that the grid shows the list as it stands;
            // linesChanged is for successful posts only.
            reload();
            if (ok)
                Q_EMIT linesChanged();
        },
        Qt::QueuedConnection);
    return ok;
}

} // namespace hv
