#pragma once

// Grid model of the catalogue maintenance page: every article in the chosen
// order (order number, old order number or description), optionally only one
// product group, with the group's alias and discount looked up and the
// colours that mark negative groups and group 44.

#include "masterdata/CatalogueArticle.h"
#include "masterdata/CatalogueSearch.h"

#include <QAbstractTableModel>
#include <QHash>
#include <optional>

namespace hv {

class TDM;

class CatalogueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field; // a catalogue field, or the lookups "kod" and "wg"
        QString title;
    };
    static const QList<Column>& columnList();
    static int columnOf(const QString& field);
    static const QColor& group44Colour();

    explicit CatalogueModel(TDM& dm, QObject* parent = nullptr);

    // Re-reads the order (after a change from outside or of the filter).
    void reload();
    // False until the first reload: the page reads the catalogue when it is first shown or used.
    bool loaded() const { return m_loaded; }
    void setOrder(Art field);
    Art order() const { return m_order.field(); }
    void setGroupFilter(std::optional<int> group);
    std::optional<int> groupFilter() const { return m_group; }

    int nearest(const QString& text) const { return m_order.nearest(text); }
    qint64 rowidAt(int row) const { return m_order.rowidAt(row); }
    int rowOf(qint64 rowid) const { return m_order.indexOf(rowid); }
    std::optional<CatalogueArticle> articleAt(int row) const;

    // A new article with this order number (no fixed price); its row or -1.
    int insertArticle(const QString& bsnr);
    // Asks "Möchten Sie es löschen?" and deletes; false when it stays.
    bool deleteRow(int row);

    void setDecimal(QChar decimal) { m_decimal = decimal; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    const CatalogueArticle* cached(int row) const;

    TDM& m_dm;
    CatalogueOrder m_order;
    std::optional<int> m_group;
    bool m_loaded = false;
    QHash<int, std::pair<QString, QVariant>> m_groups; // PG -> alias, discount
    mutable QHash<qint64, CatalogueArticle> m_cache;
    QChar m_decimal = QChar('.');
};

} // namespace hv
