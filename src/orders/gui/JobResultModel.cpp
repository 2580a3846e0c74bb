/*
 * Shows job results as a flat, read-only table with one row per result. Changes to the rows run
 * between the begin and end calls of the Qt model, which keep attached views in step. The cell
 * texts are put together on request from the stored results.
 */
#include "orders/gui/JobResultModel.h"

#include <QBrush>
#include <QColor>

namespace hv {

void JobResultModel::setResults(const QList<JobResult>& rows) {
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void JobResultModel::append(const JobResult& row) {
    // The new row's index is the old size: with 3 rows it is 3, given as both first and last
    // because one row is added.
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
}

void JobResultModel::clear() {
    setResults({});
}

int JobResultModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children; only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int JobResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JobResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const JobResult& r = m_rows[index.row()];
    // The tooltip repeats the cell text, so an entry cut off by a narrow column can still be read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case Line:
            return r.line;
        case Window:
            return r.label.isEmpty() ? r.window : r.label + QStringLiteral(": ") + r.window;
        // A refusal shows its message and leaves the notes out; an acceptance adds them, so notes
        // "a" and "b" give "angenommen (a b)".
        case Verdict: {
            if (!r.accepted)
                return QStringLiteral("abgelehnt: ") + r.message;
            QString text = QStringLiteral("angenommen");
            if (!r.notes.isEmpty())
                text += QStringLiteral(" (") + r.notes.join(QStringLiteral(" ")) + u')';
            return text;
        }
        case Articles: {
            QStringList parts;
            // 3 pieces of article 100 read "3 × 100".
            for (const auto& [bsnr, pieces] : r.articles)
                parts << QStringLiteral("%1 × %2").arg(pieces).arg(bsnr);
            return parts.join(QStringLiteral(", "));
        }
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole && index.column() == Verdict)
        return QBrush(r.accepted ? QColor(0, 110, 0) : QColor(170, 0, 0));
    return {};
}

QVariant JobResultModel::headerData(int section, Qt::Orientation o, int role) const {
    // Row headers fall to the base class, which numbers them from 1.
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    switch (section) {
    case Line:
        return QStringLiteral("Zeile");
    case Window:
        return QStringLiteral("Fenster");
    case Verdict:
        return QStringLiteral("Ergebnis");
    case Articles:
        return QStringLiteral("Artikel");
    default:
        return {};
    }
}

} // namespace hv
