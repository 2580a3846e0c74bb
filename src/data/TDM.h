#pragma once

#include "data/Datasets.h"
#include "data/Pricing.h"
#include "data/Store.h"
#include "platform/Aliases.h"
#include "platform/Prompter.h"

#include <QHash>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace hv {

// The data module: owns the store of the current data set, resolves lookup
// and calculated fields of the named datasets, translates database errors
// into the program's messages and holds the flags the windows share.
class TDM {
public:
    // Opens the store of the data folder `folders.dataFolder()`.
    // Throws StoreError with a clear message when it cannot be opened.
    TDM(const ProgramFolders& folders, Prompter& prompter);
    ~TDM();

    Store& store() { return *m_store; }
    const ProgramFolders& folders() const { return m_folders; }
    Prompter& prompter() { return *m_prompter; }
    void setPrompter(Prompter& p) { m_prompter = &p; }

    // ---- shared flags ----
    int GearMask = 0; // cleared when the data module is created
    bool PartialRowInserted = false;
    bool ProfileRowsPending = false;
    bool PartialChanged = false;
    bool OrderListChanged = false;
    bool TotalsOnPost = false;
    bool OpeningSavedOrder = false;
    // The maintenance window's deletion flag (1 after a confirmed deletion).
    int DeletionFlag = 0;
    // Quantity text of the stored-order line being copied (read while OpeningSavedOrder).
    QString SavedOrderQuantityText;
    // Current BSNR of the manual list, shown in the price failure message.
    QString ManualCurrentBsnr;

    // Description language: 0 Hungarian, 1 German, other Serbian.
    int language() const { return m_language; }
    void setLanguage(int l) { m_language = l; }

    // ---- settings row (tarolo.DB: exactly one row) ----
    Row tarolo();
    // Writes the given fields into the settings row; false (after the
    // translated message) when the store refuses.
    bool postTarolo(const QVariantHash& changes);
    PriceSettings priceSettings();

    // ---- cached lookups ----
    const Article* article(const QString& bsnr);
    std::optional<double> groupDiscount(const std::optional<int>& pg);

    // Reads, in one statement per lookup, the rows the lookups of every row of
    // the dataset point at, so that showing a long list asks the store once.
    void preloadLookups(const QString& dataset);

    // The named lookups of every row of a dataset's table, read in one
    // statement with the values `value` gives (lookups of lookups included).
    // Empty when one of them ends in a calculated field.
    struct LookupColumns {
        QHash<qint64, int> rowOf; // rowid -> row index into `values`
        QVariantList values;      // row-major, `width` values per row
        int width = 0;
        const QVariant& at(int row, int column) const { return values[row * width + column]; }
    };
    std::optional<LookupColumns> lookupColumns(const DatasetDef& ds, const QStringList& names);
    // The statement parts that read the named lookups of the rows of a
    // dataset's table: `SELECT <columns> FROM <table> l <joins>` gives one row
    // per table row. Empty when one of them ends in a calculated field.
    struct LookupSelect {
        QStringList columns;          // one expression per name
        QList<const FieldDef*> types; // stored type of each column
        QString joins;                // LEFT JOIN clauses the columns read from
    };
    // `joined` names joins the caller's statement has already, as
    // "from.key>table.targetKey" -> alias ("l.BSNR>arlista.BSNR" -> "a"):
    // lookups along a unique key read from them.
    std::optional<LookupSelect> lookupSelect(const DatasetDef& ds, const QStringList& names,
                                             const QHash<QString, QString>& joined = {}) const;

    // Value of a stored, lookup or calculated field of a dataset row.
    QVariant value(const DatasetDef& ds, const Row& row, const QString& field);
    QVariant lookupValue(const DatasetDef& ds, const LookupDef& l, const Row& row);
    QVariant lookupByKey(const QString& targetDataset, const QString& targetKey, const QVariant& key,
                         const QString& resultField);
    QString resultFieldFor(const LookupDef& l) const;

    // ---- rows of a dataset ----
    QList<Row> rows(const QString& dataset, const QString& where = {}, const QVariantList& binds = {});

    // Calculated price fields of an order line (Tblreszossz, tblkigyujt, Tblkeszlet).
    // On failure the message is shown (not for the stock) and, for the order
    // lists, the line is deleted; the result is then empty.
    std::optional<LinePrice> calcLine(const QString& dataset, const Row& row);
    // Pure variant without message or deletion.
    std::optional<LinePrice> priceOf(const QString& bsnr, double n, bool stock);

    // ---- writes through the dataset handlers ----
    // Insert or update (row.rowid == 0 inserts). Translates errors through the
    // dataset's post-error handler; returns false when the post did not happen.
    bool post(const QString& dataset, Row& row);
    // Delete with the dataset's before-delete confirmation and delete-error handler.
    bool deleteRow(const QString& dataset, qint64 rowid);

    // Handlers of the behaviour, exposed for tests.
    enum class ErrorAction { Abort, Fail };
    ErrorAction TblarlistaPostError(const QString& dataset, const StoreError& e);
    ErrorAction TblmodulkarbDeleteError(const QString& dataset, const StoreError& e);
    bool TblmodulBeforeDelete(const QString& dataset);

    // Drops every cache (after a bulk change from outside).
    void invalidateCaches();

private:
    struct CacheEntry {
        QString table, keyField;
        quint64 gen = ~0ull;    // the table's generation the rows belong to
        quint64 writes = ~0ull; // the store's write count when that was last checked
        QHash<QString, std::optional<Row>> rows;
    };
    struct LookupJoins {
        QHash<QString, QString> aliases; // "from.key>table.targetKey" -> join alias
        QStringList clauses;
        QHash<QString, bool> unique; // "table.column" -> has a unique index
    };
    bool lookupSql(const DatasetDef& ds, const LookupDef& l, const QString& from, int depth, QString& expr,
                   const FieldDef*& result, LookupJoins* joins) const;
    // What a field name of a dataset stands for, worked out once per name.
    struct FieldRef {
        enum class Kind { None, Stored, Lookup, ArticlePrice, LinePrice };
        Kind kind = Kind::None;
        QString name; // Stored: declared name; Lookup: the row's key field
        const LookupDef* lookup = nullptr;
        const DatasetDef* target = nullptr; // Lookup: the dataset it reads
        CacheEntry* cache = nullptr;        // Lookup: rows of the target by its key
        int price = -1;                     // LinePrice: 0 ar, 1 ar2, 2 ear, 3 ear2, 4 gew
    };
    FieldRef resolveField(const DatasetDef& ds, const QString& field);
    const FieldRef& fieldRef(const DatasetDef& ds, const QString& field, FieldRef& scratch);
    CacheEntry& cacheOf(const QString& table, const QString& keyField);
    const std::optional<Row>& cachedRow(CacheEntry& c, const QVariant& key);
    QVariant lookupIn(const DatasetDef* target, CacheEntry& cache, const QVariant& key, const QString& resultField);
    QVariant linePrice(const DatasetDef& ds, const Row& row, int price);

    ProgramFolders m_folders;
    Prompter* m_prompter;
    std::unique_ptr<Store> m_store;
    int m_language = 1;
    // (table, key field) -> rows; entries stay put, so field references may point at them.
    std::map<std::pair<QString, QString>, CacheEntry> m_caches;
    std::vector<QHash<QString, FieldRef>> m_fieldRefs; // per dataset of the catalogue
    struct LastPrice {
        bool valid = false;
        QString bsnr;
        double n = 0;
        bool stock = false;
        quint64 gens[3] = {};   // arlista, rabat, tarolo
        quint64 writes = ~0ull; // the store's write count when the generations were compared
        std::optional<LinePrice> price;
    } m_lastPrice;
    quint64 m_priceSettingsGen = ~0ull;
    PriceSettings m_priceSettings;
    quint64 m_articleGen = ~0ull;
    // Articles looked up so far (empty: not in the catalogue). The hash holds
    // small nodes pointing into the list: a long order list looks up thousands
    // of articles, and big nodes scattered in memory cost a cache miss each.
    // The list never moves an article: callers keep the pointer a lookup gave.
    QHash<QString, int> m_articleIndex;
    std::deque<std::optional<Article>> m_articles;
    quint64 m_rabatGen = ~0ull;
    QHash<int, std::optional<double>> m_rabat;
    quint64 m_taroloGen = ~0ull;
    Row m_tarolo;
};

} // namespace hv
