#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

namespace hv {

class Store;

// The catalogue arlista in the order of one of its text columns, held in
// memory so that searching while typing stays instant on a large catalogue:
// the nearest match is a binary search, a "contains" search one pass over
// the prepared keys. Keys compare without regard to case (Unicode case
// folding); equal keys keep the order of the primary key BSNR. An order is
// built on first use and again after the catalogue changed.
class ArticleSearchIndex {
public:
    explicit ArticleSearchIndex(Store& store);

    // The columns an order can follow.
    static const QStringList& columns(); // BSNR, ARTIKEL, BEZEICHN, Nemet, Szerb
    static QString foldKey(const QString& text) { return text.toCaseFolded(); }

    int count();
    // Row ids of the catalogue in the order of `column`.
    const QVector<qint64>& rowids(const QString& column);
    // Position of a row id in that order, -1 when it is not there.
    int positionOf(const QString& column, qint64 rowid);
    // The first position whose key is equal to or sorts after `text`; -1
    // when every key sorts before it.
    int nearest(const QString& column, const QString& text);
    // Positions, in order, whose key contains `text` (all when it is empty);
    // at most `limit` of them when limit > 0.
    QVector<int> containing(const QString& column, const QString& text, int limit = 0);

    // The catalogue's change count as the store reports it.
    quint64 generation() const;

    // Forgets every order (the next use reads the catalogue again).
    void invalidate();

private:
    struct Order {
        QVector<qint64> rowids;
        std::vector<QString> keys; // folded, in order
        QHash<qint64, int> positions;
    };
    Order& order(const QString& column);

    Store& m_store;
    quint64 m_generation = ~0ull;
    QHash<QString, Order> m_orders;
};

} // namespace hv
