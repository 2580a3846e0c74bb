#pragma once

#include "data/Store.h"

#include <QAbstractTableModel>
#include <functional>

namespace hv {

// A grid over rows of a table with declared columns: a stored field, or a
// value computed from the row (lookups). Columns with a setter are edited in
// place; the setter stores the value and says whether it was taken.
class SalesRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString title;
        QString field;                                             // stored field, or empty
        std::function<QVariant(const Row&)> value = {};            // computed value instead of the field
        std::function<bool(const Row&, const QVariant&)> set = {}; // in-place edit
        bool rightAligned = false;
        QString mask = {}; // display mask of numbers
    };

    explicit SalesRowModel(QList<Column> columns, QObject* parent = nullptr);

    void setRows(QList<Row> rows);
    const QList<Row>& rows() const { return m_rows; }
    const Row* rowAt(int row) const { return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr; }
    // The row of a stored value (first match), or -1.
    int find(const QString& field, const QVariant& value) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Called after an in-place edit was stored (the window reloads its rows).
    std::function<void(int row)> afterEdit;

private:
    QVariant raw(const Row& r, const Column& c) const;
    QList<Column> m_columns;
    QList<Row> m_rows;
};

} // namespace hv
