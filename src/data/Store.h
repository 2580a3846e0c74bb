#pragma once

#include "data/Schema.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace SQLite {
class Column;
class Database;
class Statement;
} // namespace SQLite

namespace hv {

class ServerConnection;
class ServerResult;

// Statements of the engine's own, for lists read column by column.
using EngineStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// The engine's integrity error codes; constraint failures of the store come
// back as these so the data module's handlers can react as they always did.
enum StoreErrorCode {
    KeyViolation = 9729,    // a row with this key exists
    RequiredMissing = 9732, // a required field is empty
    DetailRowsExist = 9734, // the row is referenced by another table
    ValueTooLarge = 9730,   // above the field's maximum
    TextTooLong = 9731,     // longer than the field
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

// The field names of rows read together, shared by all of them and never
// changed once built: a row then holds only its values.
class RowLayout {
public:
    explicit RowLayout(QStringList names);
    // Exact name; -1 when the layout has no such field.
    int indexOf(const QString& name) const {
        if (m_names.size() > kScanned)
            return m_index.value(name, -1);
        // Few names: comparing beats hashing, and most differ in length already.
        for (qsizetype i = 0; i < m_names.size(); ++i)
            if (m_names[i].size() == name.size() && m_names[i] == name)
                return int(i);
        return -1;
    }
    const QStringList& names() const { return m_names; }
    qsizetype size() const { return m_names.size(); }

private:
    static constexpr qsizetype kScanned = 12;
    QStringList m_names;
    QHash<QString, int> m_index; // for layouts of more than kScanned names
};

// One row: values by declared field name, plus the row's identity. Rows read
// from the store share their table's layout; fields set that are not in it
// are kept aside. Names are matched exactly.
struct Row {
    qint64 rowid = 0;

    Row() = default;
    // `values` holds one value per name of the layout.
    Row(std::shared_ptr<const RowLayout> layout, QVariantList values, qint64 rowid = 0);

    QVariant value(const QString& field) const {
        const QVariant* v = find(field);
        return v ? *v : QVariant();
    }
    bool isNull(const QString& field) const {
        const QVariant* v = find(field);
        return !v || v->isNull();
    }
    bool contains(const QString& field) const { return find(field) != nullptr; }
    void set(const QString& field, const QVariant& v);
    void remove(const QString& field);
    // Replaces every field by the given ones (the rowid stays).
    void assign(const QVariantHash& values);
    bool isEmpty() const { return m_values.isEmpty() && m_extra.isEmpty(); }

    // Every field set, with its value: the layout's fields first.
    template <typename F> void forEach(F&& f) const {
        if (m_layout)
            for (qsizetype i = 0; i < m_values.size(); ++i)
                f(m_layout->names()[i], m_values[i]);
        for (auto it = m_extra.constBegin(); it != m_extra.constEnd(); ++it)
            f(it.key(), it.value());
    }
    QStringList fieldNames() const;
    QVariantHash toHash() const;

private:
    const QVariant* find(const QString& field) const {
        if (m_layout) {
            const int i = m_layout->indexOf(field);
            if (i >= 0)
                return &m_values[i];
        }
        if (m_extra.isEmpty())
            return nullptr;
        const auto it = m_extra.constFind(field);
        return it == m_extra.constEnd() ? nullptr : &*it;
    }

    std::shared_ptr<const RowLayout> m_layout;
    QVariantList m_values; // one per layout name
    QVariantHash m_extra;  // fields set outside the layout
};

} // namespace hv

// A row moves in memory as its bytes: lists of rows grow without copying.
Q_DECLARE_TYPEINFO(hv::Row, Q_RELOCATABLE_TYPE);

namespace hv {

// The data set: one table per table of the catalogue, on one of two engines:
// embedded SQLite ("<data folder>/tables.sqlite") or a PostgreSQL server. The
// engine's own SQL differs only in here. Every multi-row change runs inside a
// Transaction.
class Store {
public:
    static constexpr int SchemaVersion = 1;
    static QString fileName() { return QStringLiteral("tables.sqlite"); }

    // Opens (and migrates) the store of a data folder. Throws StoreError with a
    // clear message on a missing, empty, damaged or newer store.
    static std::unique_ptr<Store> open(const QString& dataFolder);
    // The same, creating the store when the folder has none yet: new data sets only.
    static std::unique_ptr<Store> create(const QString& dataFolder);
    using PasswordAsk = std::function<std::optional<QString>(const QString& prompt)>;
    // The data set on a PostgreSQL server (libpq address). Throws StoreError with a
    // clear message on a wrong address, refused password, missing database, a
    // database without a data set or of a newer schema.
    static std::unique_ptr<Store> openServer(const QString& uri, const PasswordAsk& askPassword = {});
    // An empty database for a new data set; one that holds any table is refused and
    // left as it is. The tables come with createTables(), in the caller's transaction.
    static std::unique_ptr<Store> openEmptyServer(const QString& uri, const PasswordAsk& askPassword = {});
    void createTables();
    // A new, empty data set in an empty database of the server.
    static std::unique_ptr<Store> createServer(const QString& uri, const PasswordAsk& askPassword = {});
    ~Store();

    // The embedded engine's connection, for the fast paths written for it; on a
    // server data set it throws StoreError saying the operation is not available there.
    SQLite::Database& db();
    // The file of the data set, or the server address as it may be shown.
    QString path() const { return m_path; }
    bool onServer() const { return m_server != nullptr; }
    ServerConnection& server() { return *m_server; }

    // Rows of a table in its natural order (or the given fields), optionally
    // restricted by a parameterised condition written by the program itself.
    QList<Row> select(const TableDef& t, const QString& where = {}, const QVariantList& binds = {},
                      const QStringList& orderBy = {}) const;
    QList<Row> select(const QString& table, const QString& where = {}, const QVariantList& binds = {},
                      const QStringList& orderBy = {}) const;
    std::optional<Row> findFirst(const QString& table, const QString& field, const QVariant& value) const;
    std::optional<Row> byRowid(const QString& table, qint64 rowid) const;
    int count(const QString& table) const;

    // Rows of SQL of our own (`?` marks the values), read column by column on
    // either engine. Statements differ between the engines only where noted.
    class Query {
    public:
        Query(Store& s, const QString& sql, const QVariantList& binds = {});
        ~Query();
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        // Moves to the next row; false when there is none. Throws StoreError.
        bool next();
        bool isNull(int column) const;
        qint64 int64(int column) const;
        double real(int column) const;
        QString text(int column) const;
        // As select() reads a field of the type; NULL stays null.
        QVariant value(int column, FieldType t) const;

    private:
        Store& m_s;
        QString m_sql;
        sqlite3_stmt* m_st = nullptr;
        std::unique_ptr<ServerResult> m_result;
        EngineStatement m_own{nullptr, nullptr}; // when the shared statement is in use
        int m_row = -1;
    };
    // Runs SQL of our own that changes rows; the number of rows it changed.
    // Constraint failures throw StoreError with the engine codes.
    qint64 execute(const QString& sql, const QVariantList& binds = {}, const QString& table = {});
    // True when the table has a unique index on this one column.
    bool uniqueColumn(const QString& table, const QString& column);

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
    void touch(const QString& table) {
        ++m_generations[table];
        ++m_writes;
    }
    // Bumped with every generation: unchanged means no table changed.
    quint64 writes() const { return m_writes; }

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
        // insert() where a field's value may come as such a text instead: a
        // field whose `texts` entry is not null takes it as insertText() does.
        qint64 insert(const QVariantList& values, const QList<QByteArrayView>& texts);
        const TableDef& table() const { return *m_table; }

    private:
        void begin();
        // The value a blank takes (the field's default), refusing a blank key.
        QVariant filled(int i, QVariant v) const;
        qint64 serverInsert(const QVariantList& normalised);
        void bindNormalised(int i, QVariant v);
        void bindText(int i, const char* data, qsizetype size);
        void bindTextValue(int i, QByteArrayView b);
        qint64 step();

        Store& m_s;
        const TableDef* m_table;
        QList<const FieldDef*> m_fields;
        QList<bool> m_key;            // per field: part of the table's key
        QString m_missingKey;         // a key field the rows do not bring
        sqlite3_stmt* m_st = nullptr; // its own statement: values are bound without copies
        bool m_keepBlanks = false;
        std::vector<std::string> m_texts; // per field: bytes bound until the step
        QByteArray m_serverSql;
    };

    // The connection's page cache holds `kib` KiB while this lives; the
    // setting before comes back afterwards.
    class CacheSize {
    public:
        CacheSize(Store& s, long long kib);
        ~CacheSize();
        CacheSize(const CacheSize&) = delete;
        CacheSize& operator=(const CacheSize&) = delete;

    private:
        Store& m_s;
        std::optional<long long> m_previous;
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
    // The layout of rows read with every field of the table, built once.
    std::shared_ptr<const RowLayout> layoutOf(const TableDef& t) const;

    // Prepared statements of our own SQL, reused: bulk loads insert many rows.
    SQLite::Statement& prepared(const QString& sql);
    // The same as the engine's own statement, reset and unbound: select() reads
    // whole lists column by column without a wrapper object per value.
    sqlite3_stmt* preparedRaw(const QString& sql);

    // Server parts of the operations above.
    QList<Row> serverSelect(const TableDef& t, const QString& sql, const QVariantList& binds) const;
    qint64 serverWrite(const TableDef& t, const QString& sql, const QList<const FieldDef*>& fields,
                       const QVariantList& values, const std::optional<qint64>& rowid);
    // Runs a write on the server; inside a transaction a refused one leaves the rest usable.
    ServerResult serverGuarded(const QString& table, const std::function<ServerResult()>& write);
    int serverCount(const TableDef& t) const;

    std::unique_ptr<SQLite::Database> m_db;
    std::unique_ptr<ServerConnection> m_server;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_statements;
    std::unordered_map<std::string, EngineStatement> m_rawStatements;
    QString m_path;
    QHash<QString, quint64> m_generations;
    quint64 m_writes = 0;
    mutable QHash<const TableDef*, std::shared_ptr<const RowLayout>> m_layouts;
    int m_txDepth = 0;
};

// Runs SQL of our own and maps constraint failures to StoreError.
[[noreturn]] void rethrowAsStoreError(const std::exception& e, const QString& table);
// The error of a constraint failure (KeyViolation, RequiredMissing, DetailRowsExist), worded alike
// on every engine; `detail` names the referencing table of DetailRowsExist.
StoreError constraintError(int code, const QString& table, const QString& field, const QString& detail = {});
// Marks the engines' own reference check failures (raised by the schema's triggers).
inline constexpr const char* kReferenceTag = "HV9734";

QString quoteIdent(const QString& name);

// Binds a value by its own type (NULL, number or text).
void bindAnyValue(sqlite3_stmt* st, int index, const QVariant& v);
// A value read from a result column as `Store::select` reads a field of the type.
QVariant storedValue(sqlite3_stmt* q, int column, FieldType t);

// Throws SQLite::Exception when the SQL does not compile.
EngineStatement prepareEngineStatement(sqlite3* db, const QByteArray& sql);
// True on a row, false when done; throws SQLite::Exception on an error.
bool stepRow(sqlite3_stmt* st);
// A column of the current row; nothing (an empty text) when it is NULL.
std::optional<int> columnInt(sqlite3_stmt* q, int column);
std::optional<double> columnDouble(sqlite3_stmt* q, int column);
QString columnText(sqlite3_stmt* q, int column);
QString schemaSql(); // CREATE statements of the current schema, for documentation and tests

} // namespace hv
