#pragma once

// A table of plain values for the master-data windows' lists (preview lists,
// foreign articles, fixed prices): titles, rows with an id each, and the
// columns a callback may change.

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace hv {

class ValueTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ValueTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setTitles(const QStringList& titles);
    void setRows(QList<QVariantList> rows, QList<qint64> ids = {});
    qint64 idAt(int row) const { return m_ids.value(row); }
    int rowOfId(qint64 id) const { return int(m_ids.indexOf(id)); }
    const QVariantList& rowValues(int row) const { return m_rows[row]; }

    // Edits of these columns go to `onEdit(row, column, text)`; false keeps the old value.
    void setEditable(QSet<int> columns, std::function<bool(int, int, const QVariant&)> onEdit);
    // Display text of a value (numbers shown in the user's format by the caller's choice).
    std::function<QString(int column, const QVariant&)> format;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QStringList m_titles;
    QList<QVariantList> m_rows;
    QList<qint64> m_ids;
    QSet<int> m_editable;
    std::function<bool(int, int, const QVariant&)> m_onEdit;
};

} // namespace hv
