#pragma once

#include "data/Store.h"
#include "masterdata/CatalogueArticle.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace SQLite {
class Statement;
}

namespace hv {

class Store;

// The catalogue table read and written in bulk: every article at once for the
// refreshes and their preview, and the plain look-ups the maintenance page
// needs. Callers hold the transaction.
class CatalogueRepository {
public:
    explicit CatalogueRepository(Store& store);
    ~CatalogueRepository();

    Store& store() { return m_store; }

    // Every article, ordered by BSNR.
    QList<CatalogueArticle> loadAll() const;
    std::optional<CatalogueArticle> find(const QString& bsnr) const;
    std::optional<CatalogueArticle> byRowid(qint64 rowid) const;
    int count() const;

    // Writes the given fields of a stored article. Values are checked as the
    // store checks them, unless they come checked already (`checked`).
    void update(const CatalogueArticle& a, const QList<Art>& fields, bool checked = false);
    // Inserts an article with the given fields; returns its rowid.
    qint64 insert(const CatalogueArticle& a, const QList<Art>& fields, bool checked = false);

    // A large write keeps its pages in memory rather than spilling them to
    // the journal as it goes; the connection's setting comes back afterwards.
    class LargeWrite : public Store::CacheSize {
    public:
        explicit LargeWrite(Store& store) : CacheSize(store, 131072) {}
    };
    void remove(qint64 rowid);

    // Order numbers the modules, data sheets and converter refer to (the
    // catalogue cannot lose these articles).
    QSet<QString> referencedOrderNumbers() const;

    // Row ids with their sort key in one of the page's orders; `field` is
    // BSNR, ARTIKEL or BEZEICHN. Only articles of group `group` when given.
    struct KeyedRow {
        qint64 rowid;
        QString key;
    };
    std::vector<KeyedRow> keys(Art field, std::optional<int> group = std::nullopt) const;

    // Marks the catalogue as changed for the caches of the data module.
    void touch();

private:
    SQLite::Statement& statement(const QString& sql);

    Store& m_store;
    std::map<QString, std::unique_ptr<SQLite::Statement>> m_statements; // bulk writes reuse them
};

} // namespace hv
