#pragma once

#include "orders/JobListRun.h"

#include <QAbstractTableModel>

namespace hv {

// The result table of a job list: line, window, verdict (or the message that
// refused it) and the articles it added.
class JobResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Line, Window, Verdict, Articles, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void setResults(const QList<JobResult>& rows);
    void append(const JobResult& row);
    void clear();
    const QList<JobResult>& results() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QList<JobResult> m_rows;
};

} // namespace hv
