#pragma once

#include "data/Store.h"

#include <QHash>
#include <QString>

namespace hv {

// The lines of an order list (reszosszesit or osszesit) by order number, read
// once and kept in step with every write. Writes go straight to the store;
// callers run them inside one Store::Transaction, and a write the store
// refuses throws StoreError.
class QuantityTable {
public:
    QuantityTable(Store& store, const QString& table);

    bool contains(const QString& bsnr) const { return m_lines.contains(key(bsnr)); }
    qint64 quantity(const QString& bsnr) const { return m_lines.value(key(bsnr)).darab; }
    int size() const { return int(m_lines.size()); }

    // Finds or appends the line and increases its quantity.
    void add(const QString& bsnr, qint64 quantity);
    void setQuantity(const QString& bsnr, qint64 quantity);
    void remove(const QString& bsnr);
    // Gives a line another order number; a line already holding that number
    // takes over the quantity instead (the key must stay unique).
    void rename(const QString& from, const QString& to);

    // Order number as the table stores it (upper-cased where the field is).
    QString key(const QString& bsnr) const;

private:
    struct Line {
        qint64 rowid = 0;
        qint64 darab = 0;
    };
    Store& m_store;
    QString m_table;
    bool m_upper = false;
    QHash<QString, Line> m_lines;
};

} // namespace hv
