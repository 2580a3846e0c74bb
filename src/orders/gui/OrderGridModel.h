#pragma once

#include "orders/GridLayout.h"
#include "orders/OrderCollection.h"

#include <QAbstractTableModel>
#include <QHash>
#include <optional>

namespace hv {

struct DatasetDef;

// One of the two order grids (partial summary, order list) over the lines an
// OrderCollection refresh delivers. Columns are declared by field: stored
// fields of the list, lookups through the data module, calculated prices.
// Darab is editable in both grids, BSNR in the partial summary (and in the
// order list only on a line being added). Edits are checked against the
// catalogue and posted through the data module; after a post `lineStored`
// asks the window to refresh.
class OrderGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Stored, Lookup, Calculated };
    struct Column {
        QString field; // as the dataset declares it
        QString title;
        Kind kind = Kind::Stored;
    };

    OrderGridModel(OrderCollection& orders, OrderGrid grid, QObject* parent = nullptr);

    OrderGrid grid() const { return m_grid; }
    const DatasetDef& dataset() const { return *m_ds; }

    // Columns from a layout, in the layout's field order; fields the dataset
    // does not know are left out. Returns the layout entries taken, in column order.
    QList<int> setColumns(const GridLayout& layout);
    const QList<Column>& columns() const { return m_columns; }
    int columnOf(const QString& field) const; // case-insensitive; -1 when absent
    // Rebinds the description column(s) to another language's field.
    void setDescriptionField(const QString& field);

    void setLines(const PricedLines& lines);
    const PricedLines& lines() const { return m_lines; }
    // One line stored anew: replaced in place, moved to its key position, or
    // inserted when new. The totals are summed again as a fresh read sums them.
    void updateLine(const OrderLine& line);
    void removeLine(qint64 rowid);
    // Lines marked with a background and a tip (by BSNR), e.g. those short in stock.
    void setMarkedLines(const QHash<QString, QString>& tips);
    // Columns the grid hides: their lookups are not read ahead (cells of them
    // are looked up one by one when asked for).
    void setHiddenColumns(const QList<bool>& hidden);
    // Display of converted prices and decimals.
    void setDisplay(const QString& convertedMask, QChar decimal);

    // Row of a stored line; -1 when absent.
    int rowOf(qint64 rowid) const;
    qint64 rowidAt(int row) const;

    // A line being added: shown after the stored lines until it is stored or dropped.
    int appendPendingLine();
    bool hasPendingLine() const { return m_pending.has_value(); }
    int pendingRow() const { return hasPendingLine() ? int(m_lines.lines.size()) : -1; }
    void dropPendingLine();
    bool isEditable(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A line was written; the window re-reads the lists.
    void lineStored(qint64 rowid, bool inserted);
    // The next cell to type into (the quantity after a new order number).
    void editRequested(int row, int column);

private:
    struct Pending {
        QString bsnr;
        QString quantity;
    };
    QVariant displayValue(int row, int column) const;
    // The lookup columns of every line, read in one statement (again when the
    // lines or the columns change); data() then asks the store nothing.
    void readLookups();
    void bindLookups(); // which columns are read ahead; drops what was read
    QVariantList lookupsOf(const OrderLine& line) const;
    bool lookupsCurrent() const;
    bool setPending(const Column& c, const QString& text);
    bool setStored(int row, const Column& c, const QString& text);

    OrderCollection& m_orders;
    OrderGrid m_grid;
    const DatasetDef* m_ds;
    QList<Column> m_columns;
    PricedLines m_lines;
    std::optional<Pending> m_pending;
    QHash<QString, QString> m_marked;
    QStringList m_lookupNames;      // the lookup fields of the columns
    QList<int> m_lookupAt;          // per column: its index in m_lookupNames, or -1
    QList<QVariantList> m_lookups;  // per line: the values of m_lookupNames; empty when not read
    QList<std::pair<QString, quint64>> m_lookupGenerations; // of the tables the lookups read
    int m_lookupLanguage = -1;
    QList<bool> m_hidden;
    QString m_convertedMask = QStringLiteral("### ###");
    QChar m_decimal = QChar('.');
};

// The description field of a language: 0 "megnevezes", 1 "nemet", other "szerb".
QString orderDescriptionField(int language);

} // namespace hv
