#pragma once

#include "data/Schema.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

struct sqlite3_stmt;

namespace SQLite {
class Column;
class Database;
class Statement;
} // namespace SQLite

namespace hv {

// The engine's integrity error codes; constraint failures of the store come
// back as these so the data module's handlers can react as they always did.
enum StoreErrorCode {
    KeyViolation = 9729,     // a row with this key exists
    RequiredMissing = 9732,  // a required field is empty
    DetailRowsExist = 9734,  // the row is referenced by another table
    ValueTooLarge = 9730,    // above the field's maximum
    TextTooLong = 9731,      // longer than the field
    OtherError = 1,
};

class StoreError : public std::runtime_error {
public:
    StoreError(int code, QString message, QString table = {}, QString field = {})
        : std::runtime_error(message.toStdString()), m_code(code), m_message(std::move(message)),
          m_table(std::move(table)), m_field(std::move(field)) {}
    int code() const { return m_code; }
    const QString& message() const { return m_message; }
    const QString& table() const { return m_table; }
    const QString& field() const { return m_field; }

private:
    int m_code;
    QString m_message, m_table, m_field;
};

// One row: values by declared field name, plus the row's identity.
struct Row {
    qint64 rowid = 0;
    QVariantHash values; // keys are the declared field names

    QVariant value(const QString& field) const { return values.value(field); }
    bool isNull(const QString& field) const { return values.value(field).isNull(); }
    void set(const QString& field, const QVariant& v) { values.insert(field, v); }
};

// The SQLite data set "<data folder>/tables.sqlite": one table per table of the
// catalogue. Every multi-row change runs inside a Transaction.
class Store {
public:
    static constexpr int SchemaVersion = 1;
    static QString fileName() { return QStringLiteral("tables.sqlite"); }

    // Opens (and migrates) the store of a data folder. Throws StoreError with a
    // clear message on a missing, empty, damaged or newer store.
    static std::unique_ptr<Store> open(const QString& dataFolder);
    // The same, creating the store when the folder has none yet: new data sets only.
    static std::unique_ptr<Store> create(const QString& dataFolder);
    ~Store();

    SQLite::Database& db() { return *m_db; }
    QString path() const { return m_path; }

    // Rows of a table in its natural order (or the given fields), optionally
    // restricted by a parameterised condition written by the program itself.
    QList<Row> select(const TableDef& t, const QString& where = {}, const QVariantList& binds = {},
                      const QStringList& orderBy = {}) const;
    QList<Row> select(const QString& table, const QString& where = {}, const QVariantList& binds = {},
                      const QStringList& orderBy = {}) const;
    std::optional<Row> findFirst(const QString& table, const QString& field, const QVariant& value) const;
    std::optional<Row> byRowid(const QString& table, qint64 rowid) const;
    int count(const QString& table) const;

    // Writes check text sizes, maxima and upper-case masks first; constraint
    // failures throw StoreError with the engine codes above.
    qint64 insert(const QString& table, Row row);
    void update(const QString& table, const Row& row);
    void remove(const QString& table, qint64 rowid);
    void emptyTable(const QString& table);

    // Normalises one value for a field: empty text -> NULL, upper-case mask,
    // numbers from text; throws StoreError on a value the field cannot hold.
    static QVariant normalise(const TableDef& t, const FieldDef& f, const QVariant& v);
    // Fills the defaults of a new row.
    static Row newRow(const TableDef& t);

    // Bumped on every write to a table, so caches can tell they are stale.
    quint64 generation(const QString& table) const { return m_generations.value(table); }
    void touch(const QString& table) { ++m_generations[table]; }

    // Inserts many rows with the same fields through one prepared statement:
    // values are normalised as insert() does, blanks of fields with a default
    // take the default (with keepBlanks only those of required fields: rows
    // copied from old tables keep their blanks). Used by loads and imports.
    class BulkInserter {
    public:
        BulkInserter(Store& s, const QString& table, const QStringList& fields, bool keepBlanks = false);
        BulkInserter(const BulkInserter&) = delete;
        BulkInserter& operator=(const BulkInserter&) = delete;
        ~BulkInserter();
        // One value per field given to the constructor. Throws StoreError.
        qint64 insert(const QVariantList& values);
        // The same for values as a text file brings them: valid UTF-8, an empty
        // text is blank. Gives what insert() gives for those values as QStrings,
        // without making QStrings of the plain ones.
        qint64 insertText(const QList<QByteArrayView>& values);
        const TableDef& table() const { return *m_table; }

    private:
        void begin();
        void bindNormalised(int i, QVariant v);
        void bindText(int i, const char* data, qsizetype size);
        qint64 step();

        Store& m_s;
        const TableDef* m_table;
        QList<const FieldDef*> m_fields;
        QList<bool> m_key; // per field: part of the table's key
        QString m_missingKey; // a key field the rows do not bring
        sqlite3_stmt* m_st = nullptr; // its own statement: values are bound without copies
        bool m_keepBlanks = false;
        std::vector<std::string> m_texts; // per field: bytes bound until the step
    };

    class Transaction {
    public:
        explicit Transaction(Store& s);
        ~Transaction();
        void commit();

    private:
        Store& m_s;
        bool m_done = false;
        bool m_outer = false;
    };

private:
    Store() = default;
    static std::unique_ptr<Store> openFolder(const QString& dataFolder, bool create);
    void migrate();
    static const TableDef& table(const QString& name);

    // Prepared statements of our own SQL, reused: bulk loads insert many rows.
    SQLite::Statement& prepared(const QString& sql);

    std::unique_ptr<SQLite::Database> m_db;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_statements;
    QString m_path;
    QHash<QString, quint64> m_generations;
    int m_txDepth = 0;
};

// Runs SQL of our own and maps constraint failures to StoreError.
[[noreturn]] void rethrowAsStoreError(const std::exception& e, const QString& table);

QString quoteIdent(const QString& name);

// A value read from a result column as `Store::select` reads a field of the type.
QVariant storedValue(const SQLite::Column& c, FieldType t);
QVariant storedValue(sqlite3_stmt* q, int column, FieldType t);
QString schemaSql(); // CREATE statements of the current schema, for documentation and tests

} // namespace hv
