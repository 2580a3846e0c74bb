/*
 * Runs SQL on a PostgreSQL server through libpq and turns its failures into StoreError. connect
 * opens the session; exec sends statements without parameters directly and passes others to
 * execPrepared, which prepares each text once per session. Failing results end in fail, which
 * frees them and throws. A connection lost inside a transaction sets m_lost, and refuseAfterLoss
 * then rejects further work until a ROLLBACK. Bulk loading needs copyInBegin, copyInPut and
 * copyInEnd in that order; appendCopyValue and splitCopyLine write and read the text form of such
 * lines.
 */
#include "data/ServerConnection.h"

#include "data/Store.h"

#include <QDate>
#include <QUrl>
#include <QUrlQuery>
#include <charconv>
#include <libpq-fe.h>

namespace hv {

// ---- results -------------------------------------------------------------------

ServerResult::ServerResult(pg_result* r) : m_r(r) {}
ServerResult::~ServerResult() {
    PQclear(m_r);
}
ServerResult::ServerResult(ServerResult&& o) noexcept : m_r(o.m_r) {
    o.m_r = nullptr;
}
ServerResult& ServerResult::operator=(ServerResult&& o) noexcept {
    // The old result passes to o and is freed by o's destructor.
    std::swap(m_r, o.m_r);
    return *this;
}
int ServerResult::rows() const {
    return m_r ? PQntuples(m_r) : 0;
}
int ServerResult::columns() const {
    return m_r ? PQnfields(m_r) : 0;
}
bool ServerResult::isNull(int row, int column) const {
    return PQgetisnull(m_r, row, column) != 0;
}
// The view points into the result's own memory and must not outlive this object.
QByteArrayView ServerResult::bytes(int row, int column) const {
    return QByteArrayView(PQgetvalue(m_r, row, column), PQgetlength(m_r, row, column));
}
QString ServerResult::text(int row, int column) const {
    const QByteArrayView b = bytes(row, column);
    return QString::fromUtf8(b.data(), b.size());
}
// v stays 0 when the field is NULL, empty or does not begin with a number; 12.7 gives 12.
qint64 ServerResult::integer(int row, int column) const {
    const QByteArrayView b = bytes(row, column);
    qint64 v = 0;
    std::from_chars(b.data(), b.data() + b.size(), v);
    return v;
}

qint64 ServerResult::affected() const {
    return m_r ? QByteArray(PQcmdTuples(m_r)).toLongLong() : 0;
}

// ---- addresses -----------------------------------------------------------------

static bool isServerUri(const QString& uri) {
    return uri.startsWith(QLatin1String("postgresql://")) || uri.startsWith(QLatin1String("postgres://"));
}

// Replaces the password by *** both before the host and in the query part. Text that does not
// parse as a URL is cut to what follows its last @, or shown whole if it has none.
QString ServerConnection::shownAddress(const QString& uri) {
    QUrl url(uri);
    if (!url.isValid())
        return uri.section('@', -1);
    if (!url.password().isEmpty())
        url.setPassword(QStringLiteral("***"));
    QUrlQuery q(url);
    if (q.hasQueryItem(QStringLiteral("password"))) {
        q.removeAllQueryItems(QStringLiteral("password"));
        q.addQueryItem(QStringLiteral("password"), QStringLiteral("***"));
        url.setQuery(q);
    }
    return url.toString(QUrl::PrettyDecoded);
}

bool ServerConnection::carriesPassword(const QString& uri) {
    const QUrl url(uri);
    return !url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password"));
}

// Swaps only the path, so user, port and query settings carry over; the fully encoded form can be
// passed to connect.
QString ServerConnection::withDatabase(const QString& uri, const QString& database) {
    QUrl url(uri);
    url.setPath('/' + database);
    return url.toString(QUrl::FullyEncoded);
}

// ---- connecting ----------------------------------------------------------------

static QString libpqText(pg_conn* c) {
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

// The list ends at the first null key, so without a password that pair is simply absent. With one,
// it follows dbname and therefore wins over a password in the address. The last argument 1 lets
// libpq expand dbname as a connection address.
static pg_conn* open(const QByteArray& uri, const QByteArray* password) {
    // The address's own settings come last and win over these defaults.
    const char* keys[] = {"connect_timeout", "fallback_application_name",     "client_encoding",
                          "dbname",          password ? "password" : nullptr, nullptr};
    const char* values[] = {"10",   "viradadoz", "UTF8", uri.constData(), password ? password->constData() : nullptr,
                            nullptr};
    return PQconnectdbParams(keys, values, 1);
}

// Tries first without a separate password so that libpq can use the address, PGPASSWORD or the
// password file; askPassword is called only if the server wants a password and none was found.
// Without an askPassword function the question is skipped, and an answer without a value ends in
// StoreError.
std::unique_ptr<ServerConnection> ServerConnection::connect(const QString& uri, const PasswordAsk& askPassword) {
    const QString shown = shownAddress(uri);
    if (!isServerUri(uri))
        throw StoreError(OtherError, QStringLiteral("\"%1\" ist keine Adresse eines Datenbankservers; erwartet wird "
                                                    "postgresql://BENUTZER@RECHNER:PORT/DATENBANK.")
                                         .arg(shown));
    const QByteArray u = uri.toUtf8();
    pg_conn* c = open(u, nullptr);
    if (PQstatus(c) != CONNECTION_OK && PQconnectionNeedsPassword(c) && askPassword) {
        PQfinish(c);
        const auto pw = askPassword(QStringLiteral("Passwort für den Datenbankserver %1:").arg(shown));
        if (!pw)
            throw StoreError(
                OtherError,
                QStringLiteral("Ohne Passwort kann der Datenbankserver %1 nicht geöffnet werden.").arg(shown));
        const QByteArray p = pw->toUtf8();
        c = open(u, &p);
    }
    if (PQstatus(c) != CONNECTION_OK) {
        // Text and flags are read before PQfinish destroys c. A failed connect has no result with
        // an SQLSTATE, so the flags and the message wording decide which text is shown.
        const QString why = libpqText(c);
        const bool passwordRefused =
            PQconnectionUsedPassword(c) || why.contains(QLatin1String("password authentication"));
        const bool passwordMissing = PQconnectionNeedsPassword(c);
        PQfinish(c);
        QString text;
        if (passwordRefused)
            text = QStringLiteral("Der Datenbankserver %1 hat die Anmeldung abgelehnt: Benutzer oder Passwort stimmen "
                                  "nicht.");
        else if (passwordMissing)
            text = QStringLiteral("Der Datenbankserver %1 verlangt ein Passwort (~/.pgpass, PGPASSWORD oder die "
                                  "Eingabe im Programm).");
        else if (why.contains(QLatin1String("database")) && why.contains(QLatin1String("does not exist")))
            text = QStringLiteral("Die Datenbank des Datenbankservers %1 gibt es nicht. Legen Sie sie auf dem Server "
                                  "an oder prüfen Sie den Namen.");
        else
            text = QStringLiteral("Der Datenbankserver %1 ist nicht erreichbar. Prüfen Sie Adresse, Port und ob der "
                                  "Server läuft.");
        throw StoreError(OtherError, text.arg(shown) + QStringLiteral("\n(%1)").arg(why));
    }
    std::unique_ptr<ServerConnection> s(new ServerConnection);
    s->m_conn = c;
    s->m_shown = shown;
    // s already owns the connection, so it is closed if this statement throws.
    s->exec(QStringLiteral("SET client_min_messages = warning"));
    return s;
}

ServerConnection::~ServerConnection() {
    PQfinish(m_conn);
}

// A failed transaction counts, since it still has to be rolled back; a broken connection has an
// unknown state and gives false.
bool ServerConnection::inTransaction() const {
    const PGTransactionStatusType t = PQtransactionStatus(m_conn);
    return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || t == PQTRANS_ACTIVE;
}

// ---- statements ----------------------------------------------------------------

QByteArray ServerConnection::numberedPlaceholders(const QString& sql) {
    // Rewrites ? to $1, $2 and so on, as PostgreSQL expects: a = ? AND b = '?' becomes a = $1 AND
    // b = '?'. A doubled quote closes and reopens the quoted part, so it needs no case of its own.
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    char quote = 0;
    int n = 0;
    for (const char c : in) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}

static std::optional<QByteArray> paramText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QByteArray(v.toBool() ? "1" : "0");
    case QMetaType::Double: {
        char buf[32];
        // Shortest text that reads back as the same double, whatever the locale; to_chars writes
        // no end mark, so the length comes from r.ptr.
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble());
        return QByteArray(buf, r.ptr - buf);
    }
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

// Returns true only for the ROLLBACK that ends a lost transaction; that transaction is gone with
// its session, so nothing needs to be sent. Other statements throw until then: on the renewed
// connection they would run outside the transaction and be kept one by one.
bool ServerConnection::refuseAfterLoss(const QByteArray& sql) {
    if (!m_lost) {
        // A connection lost between operations comes back when the server is there again.
        if (PQstatus(m_conn) == CONNECTION_BAD) {
            // The prepared names belong to the dead session and would be unknown to the new one.
            m_prepared.clear();
            PQreset(m_conn);
        }
        return false;
    }
    if (sql == "ROLLBACK") {
        m_lost = m_inTransaction = false;
        return true;
    }
    throw StoreError(OtherError, m_lostText);
}

// Runs before the statement is sent, so a connection that breaks during BEGIN already counts as
// lost inside a transaction. BEGIN may carry options; COMMIT and ROLLBACK must match exactly.
void ServerConnection::track(const QByteArray& sql) {
    if (sql.startsWith("BEGIN"))
        m_inTransaction = true;
    else if (sql == "COMMIT" || sql == "ROLLBACK")
        m_inTransaction = false;
}

// Without parameters the text goes out unchanged, so a ? in it is not replaced. The ROLLBACK after
// a loss gives an empty result with 0 rows.
ServerResult ServerConnection::exec(const QString& sql, const QVariantList& params, const QString& table) {
    if (params.isEmpty()) {
        const QByteArray text = sql.toUtf8();
        if (refuseAfterLoss(text))
            return ServerResult();
        track(text);
        pg_result* r = PQexec(m_conn, text.constData());
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            fail(r, table);
        return ServerResult(r);
    }
    QList<std::optional<QByteArray>> texts;
    for (const QVariant& v : params)
        texts << paramText(v);
    return execPrepared(numberedPlaceholders(sql), texts, table);
}

ServerResult ServerConnection::execPrepared(const QByteArray& sql, const QList<std::optional<QByteArray>>& params,
                                            const QString& table) {
    refuseAfterLoss(sql);
    auto it = m_prepared.find(sql.toStdString());
    if (it == m_prepared.end()) {
        // Names count up as hv1, hv2 and so on. The size of the map can serve as counter because
        // entries are not removed singly here, only all at once when their session ends.
        const std::string name = "hv" + std::to_string(m_prepared.size() + 1);
        pg_result* r = PQprepare(m_conn, name.c_str(), sql.constData(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            fail(r, table);
        PQclear(r);
        it = m_prepared.emplace(sql.toStdString(), name).first;
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(size_t(params.size()));
    lengths.reserve(size_t(params.size()));
    for (const auto& p : params) {
        // A null pointer sends SQL NULL; the others point into params, which outlives the call.
        values.push_back(p ? p->constData() : nullptr);
        lengths.push_back(p ? int(p->size()) : 0);
    }
    pg_result* r =
        PQexecPrepared(m_conn, it->second.c_str(), int(values.size()), values.data(), lengths.data(), nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        fail(r, table);
    return ServerResult(r);
}

// Takes ownership of r and always throws. r may be null, when libpq could not produce a result;
// the fields are then empty and the message comes from the connection. The texts are copied before
// PQclear because they point into r. A table named by the caller goes before the one the server
// reports.
void ServerConnection::fail(pg_result* r, const QString& table) {
    const QString state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    const QString primary = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
    const QString column = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_COLUMN_NAME));
    const QString resultTable = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_TABLE_NAME));
    const QString why = r ? QString::fromUtf8(PQresultErrorMessage(r)).trimmed() : libpqText(m_conn);
    PQclear(r);
    const QString t = table.isEmpty() ? resultTable : table;
    if (state == QLatin1String("23505"))
        throw constraintError(KeyViolation, t, column);
    if (state == QLatin1String("23502"))
        throw constraintError(RequiredMissing, t, column);
    if (state == QLatin1String("23503")) {
        const QString detail = primary.contains(QLatin1String(kReferenceTag))
                                   ? primary.section(QLatin1String(kReferenceTag), 1).trimmed()
                                   : QString();
        throw constraintError(DetailRowsExist, t, column, detail);
    }
    // Without a state the failure is libpq's own: the connection broke on the way.
    const bool lost = PQstatus(m_conn) == CONNECTION_BAD || state.isEmpty() ||
                      state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"));
    if (lost) {
        // Prepared statements die with the session; the next use prepares them again.
        m_prepared.clear();
        PQreset(m_conn);
        const QString text = QStringLiteral("Die Verbindung zum Datenbankserver %1 ist abgebrochen. Der Vorgang wurde "
                                            "nicht ausgeführt; nichts davon ist gespeichert.\nPrüfen Sie den Server "
                                            "und das Netz und versuchen Sie es noch einmal.\n(%2)")
                                 .arg(m_shown, why);
        // Outside a transaction the next statement may simply use the renewed connection. Inside
        // one, m_lost holds back the rest of it and m_lostText repeats the same message.
        m_lost = m_inTransaction;
        m_lostText = text;
        throw StoreError(OtherError, text, t);
    }
    throw StoreError(OtherError,
                     QStringLiteral("Der Datenbankserver %1 hat den Vorgang abgelehnt:\n%2").arg(m_shown, why), t);
}

// ---- bulk copies ---------------------------------------------------------------

void ServerConnection::checkCopy(int rc, const QString& table) {
    if (rc != 1)
        fail(PQgetResult(m_conn), table);
}

// Starts a copy whose lines must list their fields in the order of columns. Until copyInEnd the
// connection is in copy mode and takes no other statement. The empty text passed to
// refuseAfterLoss can never match ROLLBACK, so a lost transaction throws here.
void ServerConnection::copyInBegin(const QString& table, const QStringList& columns) {
    refuseAfterLoss({});
    QStringList cols;
    for (const QString& c : columns)
        cols << quoteIdent(c);
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quoteIdent(table), cols.join(','));
    pg_result* r = PQexec(m_conn, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COPY_IN)
        fail(r, table);
    PQclear(r);
    m_copyTable = table;
}

void ServerConnection::copyInPut(const QByteArray& lines) {
    checkCopy(PQputCopyData(m_conn, lines.constData(), int(lines.size())), m_copyTable);
}

void ServerConnection::copyInEnd() {
    checkCopy(PQputCopyEnd(m_conn, nullptr), m_copyTable);
    pg_result* r = PQgetResult(m_conn);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        fail(r, m_copyTable);
    PQclear(r);
    // libpq is ready for the next statement only after PQgetResult has returned null.
    while ((r = PQgetResult(m_conn)))
        PQclear(r);
}

// Calls line once per row, without the newline, which splitCopyLine would add to the last field.
// The view points into a buffer freed right after the call, so line must copy what it keeps.
void ServerConnection::copyOut(const QString& sql, const std::function<void(QByteArrayView)>& line) {
    refuseAfterLoss({});
    pg_result* r = PQexec(m_conn, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COPY_OUT)
        fail(r, {});
    PQclear(r);
    for (;;) {
        char* buf = nullptr;
        const int n = PQgetCopyData(m_conn, &buf, 0);
        if (n == -1)
            break;
        if (n < 0)
            fail(PQgetResult(m_conn), {});
        QByteArrayView l(buf, n);
        if (l.endsWith('\n'))
            l.chop(1);
        try {
            line(l);
        } catch (...) {
            // The buffer belongs to this loop and has to be freed even when line throws.
            PQfreemem(buf);
            throw;
        }
        PQfreemem(buf);
    }
    r = PQgetResult(m_conn);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        fail(r, {});
    PQclear(r);
    while ((r = PQgetResult(m_conn)))
        PQclear(r);
}

// Unlike paramText, chooses the form by the declared field type and not by the type v holds.
// Integer, Smallint and AutoInc share the default branch.
std::optional<QByteArray> serverFieldText(const QVariant& v, FieldType t) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (t) {
    case FieldType::String:
        return v.toString().toUtf8();
    case FieldType::Date:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case FieldType::Float: {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble());
        return QByteArray(buf, r.ptr - buf);
    }
    case FieldType::Boolean:
        return QByteArray(v.toBool() ? "1" : "0");
    default:
        return QByteArray::number(v.toLongLong());
    }
}

// Escapes one value so that a tab or newline in it is not taken for a separator. The caller adds
// the tabs, the line end and the mark for NULL; a value that reads \N gets its backslash doubled
// and comes back as text.
void appendCopyValue(QByteArray& line, QByteArrayView text) {
    for (const char c : text) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

// Undoes the escapes of appendCopyValue. A line of 7, tab, \N, tab gives three fields: 7, NULL and
// an empty text. An empty line gives one empty field, and a lone backslash at the end is kept.
QList<std::optional<QByteArray>> splitCopyLine(QByteArrayView line) {
    QList<std::optional<QByteArray>> out;
    QByteArray field;
    bool null = false;
    auto close = [&] {
        out << (null ? std::nullopt : std::optional<QByteArray>(field));
        field.clear();
        null = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            close();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char e = line[++i];
            switch (e) {
            case 'N':
                null = true;
                break;
            case 't':
                field += '\t';
                break;
            case 'n':
                field += '\n';
                break;
            case 'r':
                field += '\r';
                break;
            case 'b':
                field += '\b';
                break;
            case 'f':
                field += '\f';
                break;
            case 'v':
                field += '\v';
                break;
            default:
                field += e;
            }
        } else {
            field += c;
        }
    }
    // The last field has no tab behind it, so it is closed here.
    close();
    return out;
}

} // namespace hv
