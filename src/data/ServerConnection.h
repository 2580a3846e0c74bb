#pragma once

#include "data/Schema.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct pg_conn;
struct pg_result;

namespace hv {

// A result of the server: rows of texts, NULL told apart from an empty text.
class ServerResult {
public:
    explicit ServerResult(pg_result* r = nullptr);
    ~ServerResult();
    ServerResult(ServerResult&& o) noexcept;
    ServerResult& operator=(ServerResult&& o) noexcept;
    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    QByteArrayView bytes(int row, int column) const;
    QString text(int row, int column) const;
    qint64 integer(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE changed.
    qint64 affected() const;

private:
    pg_result* m_r = nullptr;
};

// One connection to a PostgreSQL server (libpq). The password comes from
// ~/.pgpass or PGPASSWORD as libpq finds it, else from `askPassword`; it is
// never kept anywhere else. Failures throw StoreError with the engine codes
// of the store (constraint failures) or a clear message (address, password,
// database, lost connection).
class ServerConnection {
public:
    using PasswordAsk = std::function<std::optional<QString>(const QString& prompt)>;

    static std::unique_ptr<ServerConnection> connect(const QString& uri, const PasswordAsk& askPassword = {});
    ~ServerConnection();

    // The address as it may be shown: a password in it is replaced by stars.
    static QString shownAddress(const QString& uri);
    // True when the address carries a password, which must not go into a settings file.
    static bool carriesPassword(const QString& uri);
    // The same address naming another database.
    static QString withDatabase(const QString& uri, const QString& database);

    // Runs SQL of our own; `?` placeholders take `params` (NULL for an invalid or null value).
    ServerResult exec(const QString& sql, const QVariantList& params = {}, const QString& table = {});
    // Prepared once per text, run with parameters given as texts.
    ServerResult execPrepared(const QByteArray& sql, const QList<std::optional<QByteArray>>& params,
                              const QString& table = {});

    // COPY table (columns) FROM STDIN in text form: begin, put lines, end.
    void copyInBegin(const QString& table, const QStringList& columns);
    void copyInPut(const QByteArray& lines);
    void copyInEnd();
    // COPY ... TO STDOUT in text form: every line goes to `line` (without its end).
    void copyOut(const QString& sql, const std::function<void(QByteArrayView line)>& line);

    QString address() const { return m_shown; }
    // A transaction is open on the server (BEGIN seen, no COMMIT/ROLLBACK yet).
    bool inTransaction() const;

    // `?` placeholders outside quotes become $1, $2, ...
    static QByteArray numberedPlaceholders(const QString& sql);

private:
    ServerConnection() = default;
    [[noreturn]] void fail(pg_result* r, const QString& table);
    // After a lost connection inside a transaction nothing runs until its ROLLBACK:
    // the new session would otherwise apply the rest of it on its own.
    bool refuseAfterLoss(const QByteArray& sql);
    void track(const QByteArray& sql);
    void checkCopy(int rc, const QString& table);

    pg_conn* m_conn = nullptr;
    QString m_shown;
    QString m_copyTable;
    bool m_inTransaction = false;
    bool m_lost = false;
    QString m_lostText;
    std::unordered_map<std::string, std::string> m_prepared; // SQL -> statement name
};

// A field's value as the server takes it in a parameter or COPY (NULL: nullopt).
std::optional<QByteArray> serverFieldText(const QVariant& v, FieldType t);
// A value as COPY's text form writes it (\N for NULL, escapes for tab, line end, backslash).
void appendCopyValue(QByteArray& line, QByteArrayView text);
// The fields of one COPY text line; nullopt for \N.
QList<std::optional<QByteArray>> splitCopyLine(QByteArrayView line);

} // namespace hv
