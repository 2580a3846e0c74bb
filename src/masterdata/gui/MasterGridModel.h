#pragma once

// Grid model of the maintenance pages: rows of one dataset with declared columns.

#include "data/Store.h"

#include <QAbstractTableModel>
#include <functional>
#include <optional>

class QTableView;

namespace hv {

class TDM;
struct DatasetDef;

// Stored and lookup columns of a dataset's rows (lookups through the data
// module). An editable grid writes each changed cell through `post`; a row
// being inserted is held at the end until it is posted or dropped.
class MasterGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field; // stored or lookup field of the dataset
        QString title;
        bool editable = false;
    };

    MasterGridModel(TDM& dm, const QString& dataset, QList<Column> columns, QObject* parent = nullptr);

    void setRows(QList<Row> rows);
    const QList<Row>& rows() const { return m_rows; }
    // The row shown at a position (a pending row included).
    std::optional<Row> rowAt(int row) const;
    int rowOfRowid(qint64 rowid) const;
    void setColumnField(int column, const QString& field);

    // Writes an edited row; false keeps the old value.
    std::function<bool(Row&)> post;

    // Insert: a new row at the end, posted by postPending().
    int beginInsert(const Row& fresh);
    bool hasPending() const { return m_pending.has_value(); }
    bool postPending();
    void dropPending();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    TDM& m_dm;
    const DatasetDef* m_ds;
    QList<Column> m_columns;
    QList<Row> m_rows;
    std::optional<Row> m_pending;
};

} // namespace hv
