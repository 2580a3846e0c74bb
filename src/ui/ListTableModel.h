#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace hv {

// A grid over rows a service delivered as plain values: declared column
// titles, right-aligned number columns, an optional bold column and marked
// rows. Edits of editable columns go to `onEdit`, which stores them (and
// refreshes the rows) or refuses; nothing is kept here that the store has not
// accepted.
class ListTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString title;
        bool number = false;
        bool editable = false;
        bool bold = false;
    };

    explicit ListTableModel(QList<Column> columns, QObject* parent = nullptr);

    void setRows(QList<QVariantList> rows);
    const QList<QVariantList>& rows() const { return m_rows; }
    QVariant cell(int row, int column) const { return m_rows.value(row).value(column); }
    // Rows shown with a background colour (and their tool tip).
    void setMarked(const QSet<int>& rows, const QColor& colour, const QHash<int, QString>& tips = {});

    // row, column, typed text: true when stored.
    std::function<bool(int, int, const QString&)> onEdit;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void setReadOnly(bool on) { m_readOnly = on; }

private:
    QList<Column> m_columns;
    QList<QVariantList> m_rows;
    QSet<int> m_marked;
    QHash<int, QString> m_tips;
    QColor m_markColour;
    bool m_readOnly = false;
};

} // namespace hv
