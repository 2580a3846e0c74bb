/*
 * Stores the rows of the catalogue's tables in an SQLite file, or sends the same SQL to a server
 * connection where the store has one. Opening a folder sets up the connection and then brings the
 * schema up to date. Written values pass through normalise(), which turns blanks into NULL and
 * checks ranges, before they are bound; reads turn columns back into typed values in rows that
 * share one layout per table. Engine exceptions in reads and writes become StoreError with a code.
 * Bulk inserts hold their own statement and skip the conversions where plain bytes will do, and
 * nested transactions share the outermost one.
 */
#include "data/Store.h"

#include "data/ServerConnection.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <sqlite3.h>

namespace hv {

// SQL escapes a quote inside a quoted name by doubling it, so a"b becomes "a""b". The name is
// copied first because replace() changes the string it is called on.
QString quoteIdent(const QString& name) {
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

static const char* kRefTag = kReferenceTag;

// The reference points into the catalogue, and layoutOf() uses its address as a key. An unknown
// name throws, so callers need no null check.
const TableDef& Store::table(const QString& name) {
    const TableDef* t = findTable(name);
    if (!t)
        throw StoreError(OtherError, QStringLiteral("Unbekannte Tabelle: %1").arg(name), name);
    return *t;
}

// SQLite has no column types for dates or truth values: dates are kept as ISO text and booleans as
// 0 or 1. The auto-increment field must come out as exactly INTEGER, since SQLite accepts
// AUTOINCREMENT on no other type.
static QString sqlType(FieldType t) {
    switch (t) {
    case FieldType::String:
    case FieldType::Date:
        return "TEXT";
    case FieldType::Float:
        return "REAL";
    default:
        return "INTEGER";
    }
}

static QString sqlLiteral(const QVariant& v, FieldType t) {
    if (t == FieldType::Boolean)
        return v.toBool() ? "1" : "0";
    if (t == FieldType::String)
        return '\'' + v.toString().replace('\'', "''") + '\'';
    return v.toString();
}

// Builds the whole schema from the catalogue: each table followed by its indexes, then the
// triggers of the reference links. The triggers come last because they name both a master and a
// detail table, which must not depend on the catalogue's order.
static QStringList createStatements() {
    QStringList out;
    for (const TableDef& t : tableCatalog()) {
        QStringList cols;
        for (const FieldDef& f : t.fields) {
            QString c = quoteIdent(f.name) + ' ' + sqlType(f.type);
            if (f.type == FieldType::AutoInc)
                c += " PRIMARY KEY AUTOINCREMENT";
            if (f.required)
                c += " NOT NULL";
            if (f.defaultValue.isValid())
                c += " DEFAULT " + sqlLiteral(f.defaultValue, f.type);
            cols << c;
        }
        out << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(t.sqlName), cols.join(", "));
        // Index names share one namespace across the database, so the table's name is put in
        // front: two tables may both have an index of the same short name.
        for (const IndexDef& i : t.indexes) {
            QStringList fs;
            for (const QString& f : i.fields)
                fs << quoteIdent(f) + (i.caseInsensitive ? " COLLATE NOCASE" : "");
            out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                       .arg(i.unique ? "UNIQUE " : "", quoteIdent(t.sqlName + "_" + i.name), quoteIdent(t.sqlName),
                            fs.join(", "));
        }
    }
    // Each link gets two triggers on the master table: one stops the deletion of a row that detail
    // rows still name, the other stops a change of the field they name. The raised text is the tag
    // followed by the detail table's name, which rethrowAsStoreError() takes apart again.
    for (const ReferenceLink& l : referenceLinks()) {
        const QString name = QStringLiteral("ref_%1_%2_%3").arg(l.master, l.detail, l.detailField);
        const QString cond = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 = OLD.%3)")
                                 .arg(quoteIdent(l.detail), quoteIdent(l.detailField), quoteIdent(l.masterField));
        out << QStringLiteral(
                   "CREATE TRIGGER %1_del BEFORE DELETE ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, '%4 %5'); END")
                   .arg(name, quoteIdent(l.master), cond, kRefTag, l.detail);
        // IS NOT compares NULLs as ordinary values, where <> would give NULL and skip the trigger.
        // Writing the same value again therefore passes, which matters because update() sets every
        // field the row carries, changed or not.
        out << QStringLiteral("CREATE TRIGGER %1_upd BEFORE UPDATE OF %2 ON %3 WHEN OLD.%2 IS NOT NEW.%2 AND %4 "
                              "BEGIN SELECT RAISE(ABORT, '%5 %6'); END")
                   .arg(name, quoteIdent(l.masterField), quoteIdent(l.master), cond, kRefTag, l.detail);
    }
    return out;
}

QString schemaSql() {
    return createStatements().join(";\n") + ";\n";
}

// What the engine's failure means for the user, in the program's language; the
// engine's own text stays at the end for the support line.
static QString engineMessage(const std::exception& e, QString path = {}) {
    // The texts below have %1 directly after the noun, so the blank belongs to the path. Without a
    // path the sentence closes up with no double blank.
    if (!path.isEmpty())
        path.prepend(' ');
    const QString what = QString::fromUtf8(e.what());
    // Only engine exceptions carry a result code. Other exceptions, and engine codes not listed
    // below, keep their own text unchanged.
    const auto* sq = dynamic_cast<const SQLite::Exception*>(&e);
    if (!sq)
        return what;
    QString text;
    switch (sq->getErrorCode()) {
    case SQLITE_READONLY:
        text = QStringLiteral("Der Datenbestand%1 ist schreibgeschützt; die Änderung wurde nicht gespeichert.\n"
                              "Prüfen Sie die Schreibrechte der Datei und ihres Ordners.")
                   .arg(path);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("Der Datenbestand%1 wird gerade von einem anderen Programm geändert.\n"
                              "Versuchen Sie es in einigen Augenblicken noch einmal.")
                   .arg(path);
        break;
    case SQLITE_FULL:
        text = QStringLiteral("Der Datenträger des Datenbestands%1 ist voll; die Änderung wurde nicht gespeichert.\n"
                              "Schaffen Sie Platz und versuchen Sie es noch einmal.")
                   .arg(path);
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        text = QStringLiteral("Der Datenbestand%1 ist beschädigt oder keine Datenbank.\n"
                              "Spielen Sie eine Sicherung zurück oder legen Sie einen neuen Datenbestand an.")
                   .arg(path);
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        text = QStringLiteral("Der Datenbestand%1 kann nicht gelesen oder geschrieben werden.\n"
                              "Prüfen Sie, ob der Datenträger erreichbar ist und die Rechte stimmen.")
                   .arg(path);
        break;
    default:
        return what;
    }
    return text + QStringLiteral("\n(%1)").arg(what);
}

std::unique_ptr<Store> Store::open(const QString& dataFolder) {
    return openFolder(dataFolder, false);
}

std::unique_ptr<Store> Store::create(const QString& dataFolder) {
    return openFolder(dataFolder, true);
}

// Both ways of opening end here. With `create` an existing file is opened as it is and only
// migrated; nothing in it is deleted. Without it the file must exist and hold at least one byte.
std::unique_ptr<Store> Store::openFolder(const QString& dataFolder, bool create) {
    if (!QFileInfo(dataFolder).isDir())
        throw StoreError(OtherError, QStringLiteral("Der Datenordner fehlt: %1").arg(dataFolder));
    std::unique_ptr<Store> s(new Store);
    s->m_path = QDir(dataFolder).filePath(fileName());
    // Only a new data set may start from nothing: a missing or emptied file
    // would otherwise quietly become an empty catalogue.
    const QFileInfo file(s->m_path);
    if (!create && (!file.exists() || file.size() == 0))
        throw StoreError(OtherError,
                         QStringLiteral("Der Datenbestand %1 %2.\nSpielen Sie eine Sicherung zurück oder legen Sie "
                                        "mit \"init\" einen neuen Datenbestand an.")
                             .arg(s->m_path, file.exists() ? QStringLiteral("ist leer") : QStringLiteral("fehlt")));
    try {
        // One thread uses a connection: no need for SQLite's own locking.
        s->m_db = std::make_unique<SQLite::Database>(s->m_path.toStdString(), SQLite::OPEN_READWRITE |
                                                                                  (create ? SQLite::OPEN_CREATE : 0) |
                                                                                  SQLite::OPEN_NOMUTEX);
        // Before anything else: the first pragmas already wait for other processes.
        s->m_db->setBusyTimeout(10000);
        s->m_db->exec("PRAGMA journal_mode=WAL");
        // In WAL mode FULL syncs the log at every commit, so a committed booking survives a power
        // failure. NORMAL could lose the last commits.
        s->m_db->exec("PRAGMA synchronous=FULL");
        s->m_db->exec("PRAGMA foreign_keys=ON");
        // Bookings and refreshes walk tables of 100,000 rows: keep their pages
        // in memory instead of reading them again from the file (32 MB).
        s->m_db->exec("PRAGMA cache_size=-32768");
        // Read pages straight from the mapped file instead of copying each
        // through a read call: a priced list of 10,000 lines reads thousands
        // of catalogue pages. Writes still go through the journal.
        s->m_db->exec("PRAGMA mmap_size=268435456");
        // A file that is no database opens fine and fails on the first read: read
        // the schema now. (A full page check would read the whole catalogue on
        // every start; damage further in is reported where it is read.)
        s->m_db->execAndGet("SELECT count(*) FROM sqlite_master");
        // Runs last, with the busy timeout set and the file proven readable, because it may write
        // the schema.
        s->migrate();
    } catch (const StoreError& e) {
        // Caught before the general handler to keep the error's own code, such as that of a schema
        // that is too new; only the path is added in front of the message.
        throw StoreError(
            e.code(),
            QStringLiteral("Der Datenbestand %1 kann nicht geöffnet werden:\n%2").arg(s->m_path, e.message()));
    } catch (const std::exception& e) {
        throw StoreError(OtherError, QStringLiteral("Der Datenbestand %1 kann nicht geöffnet werden:\n%2")
                                         .arg(s->m_path, engineMessage(e, s->m_path)));
    }
    return s;
}

Store::~Store() {
    m_statements.clear(); // before the database they belong to
    m_rawStatements.clear();
}

// Only the first statement in `sql` is compiled, as the tail pointer is not asked for. The result
// owns the handle and finalizes it; on a failed prepare the handle is null and there is nothing to
// release.
EngineStatement prepareEngineStatement(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    EngineStatement owner(st, sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw SQLite::Exception(db, rc);
    return owner;
}

// True means a row is ready to read, false that the statement has finished. Any other result
// throws, with the message read from the connection the statement belongs to, so the caller need
// not pass it.
bool stepRow(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SQLite::Exception(sqlite3_db_handle(st), rc);
}

std::optional<int> columnInt(sqlite3_stmt* q, int column) {
    return sqlite3_column_type(q, column) == SQLITE_NULL ? std::nullopt
                                                         : std::optional<int>(sqlite3_column_int(q, column));
}

std::optional<double> columnDouble(sqlite3_stmt* q, int column) {
    return sqlite3_column_type(q, column) == SQLITE_NULL ? std::nullopt
                                                         : std::optional<double>(sqlite3_column_double(q, column));
}

// The type is asked for before the text, since reading a column as text may convert it and leave
// its type undefined. The byte count is passed along, so a text is not cut at an embedded NUL.
QString columnText(sqlite3_stmt* q, int column) {
    if (sqlite3_column_type(q, column) == SQLITE_NULL)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, column)),
                             sqlite3_column_bytes(q, column));
}

// Compiled statements are kept by their SQL text for the life of the store. Unlike prepared(),
// this does not reset what it returns: the caller must reset and unbind it when done, as the guard
// in select() does.
sqlite3_stmt* Store::preparedRaw(const QString& sql) {
    std::string key = sql.toStdString();
    auto it = m_rawStatements.find(key);
    if (it == m_rawStatements.end()) {
        // The key is read here before it is moved into the map in the next step. A failed prepare
        // throws before anything is stored, so no empty entry stays behind.
        EngineStatement st = prepareEngineStatement(m_db->getHandle(), QByteArray::fromStdString(key));
        it = m_rawStatements.emplace(std::move(key), std::move(st)).first;
    }
    return it->second.get();
}

// Hands out the cached statement reset and without bindings, so a value left from an earlier run
// cannot slip into the next. The map holds pointers, so the returned reference stays good when
// more statements are added.
SQLite::Statement& Store::prepared(const QString& sql) {
    const std::string key = sql.toStdString();
    auto it = m_statements.find(key);
    if (it == m_statements.end())
        it = m_statements.emplace(key, std::make_unique<SQLite::Statement>(*m_db, key)).first;
    SQLite::Statement& st = *it->second;
    st.tryReset(); // reports the previous run's failure again, which was already handled
    st.clearBindings();
    return st;
}

// A new file reports user_version 0 and gets the full schema; a file at SchemaVersion is left
// alone; a higher one is refused, because this program does not know what it contains.
void Store::migrate() {
    const int version = m_db->execAndGet("PRAGMA user_version").getInt();
    if (version > SchemaVersion)
        throw StoreError(OtherError, QStringLiteral("Der Datenbestand stammt von einer neueren Programmversion "
                                                    "(Schema %1, dieses Programm kennt %2).")
                                         .arg(version)
                                         .arg(SchemaVersion));
    if (version == SchemaVersion)
        return;
    // Numbered migrations: each brings the schema from version n-1 to n.
    SQLite::Transaction tx(*m_db);
    if (version < 1) {
        for (const QString& sql : createStatements())
            m_db->exec(sql.toStdString());
    }
    m_db->exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion).toStdString());
    tx.commit();
}

// ---- values ------------------------------------------------------------------

// Numbers in text come from files by the hundred thousand: parse them without
// the locale machinery, from ASCII text with a closing NUL.
static bool parseNumberAscii(const char* buf, qsizetype n, double* out) {
    // from_chars rounds exactly as strtod does and is much quicker; what it does
    // not take whole (a leading '+', hex, a value out of range) strtod decides.
    const auto r = std::from_chars(buf, buf + n, *out);
    // The whole text must be used up: "1.5" passes, while "1.5x" stops early and falls through to
    // strtod, which refuses it too. from_chars also reads "inf" and "nan", hence the test for a
    // finite value.
    if (r.ec == std::errc() && r.ptr == buf + n)
        return std::isfinite(*out);
    // strtod would follow LC_NUMERIC: the C locale's own.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    *out = strtod_l(buf, &end, c);
    // Here "+1.5" is accepted, "1,5" is refused because the C locale stops at the comma, and
    // "1e999" is refused because strtod returns infinity for it.
    return end == buf + n && std::isfinite(*out);
}

static bool parseIntegerAscii(const char* buf, qsizetype n, qlonglong* out) {
    // from_chars takes no leading '+', so it is stepped over. The result must reach the end of the
    // text: "+12" gives 12, "12.0" is refused at the point, and a number beyond 64 bits fails
    // through the error code.
    const char* begin = buf + (buf[0] == '+' ? 1 : 0);
    long long v = 0;
    const auto r = std::from_chars(begin, buf + n, v);
    *out = v;
    return r.ec == std::errc() && r.ptr == buf + n;
}

// The text, trimmed, goes into `buf` as ASCII with a closing NUL; -1 when it
// is empty, too long or not ASCII.
static qsizetype asciiNumberText(QStringView s, char* buf, qsizetype capacity) {
    s = s.trimmed();
    // The size must stay below the capacity to leave room for the closing NUL: a buffer of 72
    // takes at most 71 characters after trimming. parseNumber() and parseInteger() treat a longer
    // text as no number.
    if (s.isEmpty() || s.size() >= capacity)
        return -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c > 127)
            return -1;
        buf[i] = char(c);
    }
    buf[s.size()] = 0;
    return s.size();
}

static bool parseNumber(QStringView s, double* out) {
    char buf[72];
    const qsizetype n = asciiNumberText(s, buf, sizeof buf);
    return n >= 0 && parseNumberAscii(buf, n, out);
}

static bool parseInteger(QStringView s, qlonglong* out) {
    char buf[32];
    const qsizetype n = asciiNumberText(s, buf, sizeof buf);
    return n >= 0 && parseIntegerAscii(buf, n, out);
}

// Within the range of the field's integer type and its maximum.
static bool integerFits(const FieldDef& f, qlonglong i) {
    // Every type other than Smallint gets the 32-bit range, since normalise() returns an int and
    // storedValue() reads one. 40000 is refused for a Smallint and fits an Integer. The field's
    // maximum is an upper bound only; negative values are limited by the type alone.
    const qlonglong lo = f.type == FieldType::Smallint ? -32768 : -2147483647LL - 1;
    const qlonglong hi = f.type == FieldType::Smallint ? 32767 : 2147483647LL;
    return i >= lo && i <= hi && !(f.maximum && double(i) > *f.maximum);
}

// Brings a value to the form its field stores: QString, bool, QDate, double or int, or an invalid
// QVariant for anything blank. Whether a blank is allowed is not decided here; the callers check
// key fields, and the NOT NULL columns catch the rest.
QVariant Store::normalise(const TableDef& t, const FieldDef& f, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    auto bad = [&](const QString& why) -> StoreError {
        return StoreError(OtherError, QStringLiteral("%1.%2: %3").arg(t.sqlName, f.name, why), t.sqlName, f.name);
    };
    switch (f.type) {
    case FieldType::String: {
        QString s = v.toString();
        // at(): front() of a shared text would copy it first.
        if (s.isEmpty() || (s.at(0).isSpace() && s.trimmed().isEmpty()))
            return {};
        // Upper case comes before the length check because it can lengthen a text: "Maß" has 3
        // characters but becomes "MASS" with 4, too long for a field of size 3.
        if (f.upperCase)
            s = s.toUpper();
        if (f.size > 0 && s.size() > f.size)
            throw StoreError(TextTooLong,
                             QStringLiteral("Der Text \"%1\" ist für das Feld %2.%3 zu lang (höchstens %4 Zeichen).")
                                 .arg(s, t.sqlName, f.name)
                                 .arg(f.size),
                             t.sqlName, f.name);
        return s;
    }
    case FieldType::Boolean: {
        // Only texts are matched against the word list, and an unknown word throws. Other types
        // follow QVariant's toBool(), so any number but 0 counts as true.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            if (s.isEmpty())
                return {};
            if (s == "true" || s == "1" || s == "yes" || s == "ja" || s == "igen")
                return true;
            if (s == "false" || s == "0" || s == "no" || s == "nein" || s == "nem")
                return false;
            throw bad(QStringLiteral("\"%1\" ist kein Wahrheitswert").arg(v.toString()));
        }
        return v.toBool();
    }
    case FieldType::Date: {
        QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().trimmed(), Qt::ISODate);
        // A blank text gives an invalid date above, so it must be told apart here, before the
        // check that would report it as an error.
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return {};
        if (!d.isValid())
            throw bad(QStringLiteral("\"%1\" ist kein Datum").arg(v.toString()));
        return d;
    }
    case FieldType::Float: {
        bool ok = true;
        double d;
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            if (s.trimmed().isEmpty())
                return {};
            ok = parseNumber(s, &d);
        } else {
            d = v.toDouble(&ok);
        }
        // Infinity and NaN are refused for numeric input as well as for text. As with integers,
        // the field's maximum limits the value upwards only.
        if (!ok || !std::isfinite(d))
            throw bad(QStringLiteral("\"%1\" ist keine Zahl").arg(v.toString()));
        if (f.maximum && d > *f.maximum)
            throw StoreError(ValueTooLarge,
                             QStringLiteral("Der Wert %1 ist für das Feld %2.%3 zu groß (höchstens %4).")
                                 .arg(d)
                                 .arg(t.sqlName, f.name)
                                 .arg(*f.maximum),
                             t.sqlName, f.name);
        return d;
    }
    default: {
        bool ok = true;
        qlonglong i;
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            if (s.trimmed().isEmpty())
                return {};
            ok = parseInteger(s, &i);
        } else if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            // A double is taken only when it is whole: 3.0 becomes 3, while 3.5 is refused rather
            // than rounded without notice.
            ok = std::isfinite(d) && d == std::floor(d);
            i = qlonglong(d);
        } else {
            i = v.toLongLong(&ok);
        }
        if (!ok)
            throw bad(QStringLiteral("\"%1\" ist keine ganze Zahl").arg(v.toString()));
        // Must come before the cast to int below, which would cut a larger value down to some
        // other number.
        if (!integerFits(f, i))
            throw StoreError(ValueTooLarge,
                             QStringLiteral("Der Wert %1 liegt außerhalb des Bereichs des Feldes %2.%3.")
                                 .arg(i)
                                 .arg(t.sqlName, f.name),
                             t.sqlName, f.name);
        return f.type == FieldType::Smallint || f.type == FieldType::Integer || f.type == FieldType::AutoInc
                   ? QVariant(int(i))
                   : QVariant(i);
    }
    }
}

// Only fields with a default are set; the others stay absent from the row instead of being present
// as blank.
Row Store::newRow(const TableDef& t) {
    Row r;
    for (const FieldDef& f : t.fields)
        if (f.defaultValue.isValid())
            r.set(f.name, f.defaultValue);
    return r;
}

// ---- rows ----------------------------------------------------------------------

RowLayout::RowLayout(QStringList names) : m_names(std::move(names)) {
    m_index.reserve(m_names.size());
    for (int i = 0; i < m_names.size(); ++i)
        m_index.insert(m_names[i], i);
}

// Value i belongs to name i of the layout, so both must have the same length. The assertion checks
// this in debug builds only.
Row::Row(std::shared_ptr<const RowLayout> layout, QVariantList values, qint64 id)
    : rowid(id), m_layout(std::move(layout)), m_values(std::move(values)) {
    Q_ASSERT(!m_layout || m_values.size() == m_layout->size());
}

// A field of the layout is overwritten in its place; any other name goes into the row's own
// m_extra. The shared layout is const and is not touched, as other rows use it too.
void Row::set(const QString& field, const QVariant& v) {
    if (m_layout) {
        const int i = m_layout->indexOf(field);
        if (i >= 0) {
            m_values[i] = v;
            return;
        }
    }
    m_extra.insert(field, v);
}

void Row::remove(const QString& field) {
    if (m_layout && m_layout->indexOf(field) >= 0) {
        // Rare: the row leaves its layout and keeps its other fields aside.
        QVariantHash all = toHash();
        all.remove(field);
        m_layout.reset();
        m_values.clear();
        m_extra = std::move(all);
        return;
    }
    m_extra.remove(field);
}

// Replaces all fields, so anything missing from `values` is gone afterwards. The rowid is kept:
// the row still stands for the same record.
void Row::assign(const QVariantHash& values) {
    m_layout.reset();
    m_values.clear();
    m_extra = values;
}

QStringList Row::fieldNames() const {
    QStringList out;
    out.reserve(m_values.size() + m_extra.size());
    forEach([&](const QString& name, const QVariant&) { out.append(name); });
    return out;
}

QVariantHash Row::toHash() const {
    QVariantHash out;
    out.reserve(m_values.size() + m_extra.size());
    forEach([&](const QString& name, const QVariant& v) { out.insert(name, v); });
    return out;
}

// Built on first use and then shared by all rows of that table. The names follow the order of
// t.fields, the same order in which select() lists its columns, which is what lets values be
// matched by position.
std::shared_ptr<const RowLayout> Store::layoutOf(const TableDef& t) const {
    auto it = m_layouts.constFind(&t);
    if (it != m_layouts.constEnd())
        return *it;
    QStringList names;
    names.reserve(t.fields.size());
    for (const FieldDef& f : t.fields)
        names.append(f.name);
    return *m_layouts.insert(&t, std::make_shared<const RowLayout>(std::move(names)));
}

// Expects a value that normalise() has already brought into form, with the field's type choosing
// the binding. Parameter numbers start at 1, and bind() with only an index sets NULL.
static void bindValue(SQLite::Statement& st, int index, const QVariant& v, FieldType t) {
    if (!v.isValid() || v.isNull()) {
        st.bind(index);
        return;
    }
    switch (t) {
    case FieldType::String:
        st.bind(index, v.toString().toStdString());
        break;
    case FieldType::Date:
        st.bind(index, v.toDate().toString(Qt::ISODate).toStdString());
        break;
    case FieldType::Float:
        st.bind(index, v.toDouble());
        break;
    case FieldType::Boolean:
        st.bind(index, v.toBool() ? 1 : 0);
        break;
    default:
        st.bind(index, static_cast<int64_t>(v.toLongLong()));
        break;
    }
}

// For values that come without a field, such as those of a WHERE clause: the variant's own type
// decides. A QDate takes the text branch, where QVariant writes it in ISO form, the same form
// bindValue() stores, so comparisons match.
void bindAnyValue(sqlite3_stmt* st, int index, const QVariant& v) {
    int rc;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st, index);
    } else if (v.typeId() == QMetaType::Double) {
        rc = sqlite3_bind_double(st, index, v.toDouble());
    } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool) {
        rc = sqlite3_bind_int64(st, index, v.toLongLong());
    } else {
        const QByteArray text = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; `text` ends with this block, well
        // before the statement is stepped.
        rc = sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        throw SQLite::Exception(sqlite3_db_handle(st), rc);
}

// The counterpart of bindValue(): NULL becomes an invalid QVariant, ISO text a QDate, and 0 or 1 a
// bool. Reading integers as 32 bits loses nothing written through normalise(), which admits no
// larger ones.
QVariant storedValue(sqlite3_stmt* q, int c, FieldType t) {
    if (sqlite3_column_type(q, c) == SQLITE_NULL)
        return {};
    switch (t) {
    case FieldType::String:
        return columnText(q, c);
    case FieldType::Date:
        return QDate::fromString(columnText(q, c), Qt::ISODate);
    case FieldType::Float:
        return sqlite3_column_double(q, c);
    case FieldType::Boolean:
        return sqlite3_column_int(q, c) != 0;
    default:
        return sqlite3_column_int(q, c);
    }
}

// ---- errors ------------------------------------------------------------------

void rethrowAsStoreError(const std::exception& e, const QString& table) {
    if (const auto* se = dynamic_cast<const StoreError*>(&e))
        throw *se;
    const QString what = QString::fromUtf8(e.what());
    int code = OtherError;
    if (const auto* sq = dynamic_cast<const SQLite::Exception*>(&e)) {
        // The extended code tells the kinds of constraint failure apart; the primary code is the
        // same for all of them. A reference trigger raises a text of its own, so it is recognised
        // by the tag in the message.
        const int ext = sq->getExtendedErrorCode();
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            code = KeyViolation;
        else if (ext == SQLITE_CONSTRAINT_NOTNULL)
            code = RequiredMissing;
        else if (what.contains(QLatin1String(kRefTag)) || ext == SQLITE_CONSTRAINT_FOREIGNKEY)
            code = DetailRowsExist;
    }
    QString field;
    // SQLite ends such a message with table and column: "NOT NULL constraint failed: Kunden.Name"
    // gives "Kunden.Name" after the last colon and "Name" after the last point.
    const int colon = what.lastIndexOf(':');
    if (code == RequiredMissing && colon > 0)
        field = what.mid(colon + 1).trimmed().section('.', -1);
    if (code == OtherError)
        throw StoreError(code, engineMessage(e), table, field);
    // For a reference failure, section() returns what follows the tag, which is the detail table's
    // name the trigger wrote there. Without the tag the detail is empty.
    throw constraintError(code, table, field, what.section(QLatin1String(kRefTag), 1).trimmed());
}

// Any code other than the two tested gets the duplicate-key message, so callers should pass only
// constraint codes. An unknown detail table is shown as a question mark.
StoreError constraintError(int code, const QString& table, const QString& field, const QString& detail) {
    QString message;
    if (code == DetailRowsExist)
        message = QStringLiteral("Der Satz der Tabelle %1 wird noch in der Tabelle %2 verwendet und kann nicht "
                                 "gelöscht oder umbenannt werden.\nLöschen oder ändern Sie zuerst die Zeilen "
                                 "dort, die auf ihn verweisen.")
                      .arg(table, detail.isEmpty() ? QStringLiteral("?") : detail);
    else if (code == RequiredMissing)
        message = QStringLiteral("Das Feld %1.%2 muss ausgefüllt werden.").arg(table, field);
    else
        message = QStringLiteral("Ein Satz mit diesem Schlüssel steht schon in der Tabelle %1.").arg(table);
    return StoreError(code, message, table, field);
}

// A key field is required, always: SQLite's unique indexes would take any
// number of blank keys.
static bool isKeyField(const TableDef& t, const QString& field) {
    const IndexDef* k = t.uniqueKey();
    return k && k->fields.contains(field, Qt::CaseInsensitive);
}

[[noreturn]] static void throwBlankKey(const TableDef& t, const QString& field) {
    throw StoreError(RequiredMissing,
                     QStringLiteral("Das Schlüsselfeld %1.%2 muss ausgefüllt werden.").arg(t.sqlName, field), t.sqlName,
                     field);
}

// ---- reading -----------------------------------------------------------------

QList<Row> Store::select(const TableDef& t, const QString& where, const QVariantList& binds,
                         const QStringList& orderBy) const {
    QStringList cols{"rowid"};
    for (const FieldDef& f : t.fields)
        cols << quoteIdent(f.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(','), quoteIdent(t.sqlName));
    if (!where.isEmpty())
        sql += " WHERE " + where;
    QStringList order;
    for (const QString& o : orderBy.isEmpty() ? t.orderBy : orderBy)
        order << quoteIdent(o);
    // The rowid as the last sort key settles ties, so rows with equal sort values come back in the
    // same order every time.
    order << "rowid";
    sql += " ORDER BY " + order.join(',');
    if (m_server)
        return serverSelect(t, sql, binds);
    QList<Row> out;
    try {
        // The cache of compiled statements fills during a const read, hence the cast. All rows are
        // fetched before returning, so the shared statement is free again when the next select()
        // with the same text asks for it.
        sqlite3_stmt* q = const_cast<Store*>(this)->preparedRaw(sql);
        // Reset and unbound when done, also after a failure.
        const std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> done(q, [](sqlite3_stmt* s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        });
        for (int i = 0; i < binds.size(); ++i)
            bindAnyValue(q, i + 1, binds[i]);
        const std::shared_ptr<const RowLayout> layout = layoutOf(t);
        const int n = int(t.fields.size());
        while (stepRow(q)) {
            QVariantList values;
            values.reserve(n);
            for (int i = 0; i < n; ++i)
                values.append(storedValue(q, i + 1, t.fields[i].type));
            // Column 0 is the rowid, placed first in the column list above, so field i is read
            // from column i + 1.
            out.append(Row(layout, std::move(values), sqlite3_column_int64(q, 0)));
        }
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, t.sqlName);
    }
    return out;
}

QList<Row> Store::select(const QString& tableName, const QString& where, const QVariantList& binds,
                         const QStringList& orderBy) const {
    return select(table(tableName), where, binds, orderBy);
}

// The field name cannot be a parameter, so it is first resolved to the catalogue's spelling. Among
// several matches the first in the table's default order is returned. A null value finds nothing,
// since SQL's = is never true for NULL.
std::optional<Row> Store::findFirst(const QString& tableName, const QString& field, const QVariant& value) const {
    const TableDef& t = table(tableName);
    const QString f = t.canonicalField(field);
    if (f.isEmpty())
        throw StoreError(OtherError, QStringLiteral("Unbekanntes Feld %1.%2").arg(t.sqlName, field), t.sqlName);
    const auto rows = select(t, quoteIdent(f) + " = ?", {value});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<Row> Store::byRowid(const QString& tableName, qint64 rowid) const {
    const auto rows = select(table(tableName), "rowid = ?", {rowid});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

int Store::count(const QString& tableName) const {
    const TableDef& t = table(tableName);
    if (m_server)
        return serverCount(t);
    try {
        return m_db->execAndGet(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdent(t.sqlName)).toStdString())
            .getInt();
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, t.sqlName);
    }
}

// ---- writing -----------------------------------------------------------------

qint64 Store::insert(const QString& tableName, Row row) {
    const TableDef& t = table(tableName);
    QStringList cols, marks;
    QList<const FieldDef*> fs;
    QVariantList vals;
    row.forEach([&](const QString& name, const QVariant& value) {
        const FieldDef* f = t.field(name);
        if (!f)
            throw StoreError(OtherError, QStringLiteral("Unbekanntes Feld %1.%2").arg(t.sqlName, name), t.sqlName);
        QVariant v = normalise(t, *f, value);
        // A blank value of a field with a default takes the default, as a new record does.
        if (v.isNull() && f->defaultValue.isValid())
            return;
        // Leaving the auto-increment column out lets the engine number the row; the number comes
        // back as the rowid.
        if (v.isNull() && f->type == FieldType::AutoInc)
            return;
        cols << quoteIdent(f->name);
        marks << "?";
        fs << f;
        vals << v;
    });
    // A key field must be among the collected values and not blank. The unique index alone would
    // not stop it, as it treats NULLs as different from one another.
    if (const IndexDef* k = t.uniqueKey())
        for (const QString& kf : k->fields) {
            const qsizetype at =
                std::find_if(fs.cbegin(), fs.cend(), [&](const FieldDef* f) { return f->name == kf; }) - fs.cbegin();
            if (at == fs.size() || vals[at].isNull())
                throwBlankKey(t, kf);
        }
    // SQL has no form with empty brackets for a row without values, so it needs DEFAULT VALUES.
    const QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(t.sqlName))
                                       : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(quoteIdent(t.sqlName), cols.join(','), marks.join(','));
    if (m_server)
        return serverWrite(t, sql + QStringLiteral(" RETURNING rowid"), fs, vals, std::nullopt);
    try {
        SQLite::Statement& st = prepared(sql);
        for (int i = 0; i < vals.size(); ++i)
            bindValue(st, i + 1, vals[i], fs[i]->type);
        st.exec();
        // Reached only when the statement has succeeded, so a refused insert does not mark the
        // table as changed.
        touch(t.sqlName);
        return m_db->getLastInsertRowid();
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, t.sqlName);
    }
}

// Writes only the fields the row carries and finds the record by its rowid. Unlike insert(), a
// blank value is stored as NULL even where the field has a default. On SQLite a rowid that no
// longer exists changes nothing and raises no error.
void Store::update(const QString& tableName, const Row& row) {
    const TableDef& t = table(tableName);
    QStringList sets;
    QList<const FieldDef*> fs;
    QVariantList vals;
    row.forEach([&](const QString& name, const QVariant& value) {
        const FieldDef* f = t.field(name);
        if (!f)
            throw StoreError(OtherError, QStringLiteral("Unbekanntes Feld %1.%2").arg(t.sqlName, name), t.sqlName);
        sets << quoteIdent(f->name) + "=?";
        fs << f;
        vals << normalise(t, *f, value);
        if (vals.last().isNull() && isKeyField(t, f->name))
            throwBlankKey(t, f->name);
    });
    if (sets.isEmpty())
        return;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quoteIdent(t.sqlName), sets.join(','));
    if (m_server) {
        serverWrite(t, sql, fs, vals, row.rowid);
        return;
    }
    try {
        SQLite::Statement& st = prepared(sql);
        for (int i = 0; i < vals.size(); ++i)
            bindValue(st, i + 1, vals[i], fs[i]->type);
        // The rowid takes the last placeholder: with two fields set they use parameters 1 and 2,
        // and the rowid parameter 3.
        st.bind(int(vals.size()) + 1, static_cast<int64_t>(row.rowid));
        st.exec();
        touch(t.sqlName);
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, t.sqlName);
    }
}

// A row that detail rows still name is stopped by the delete trigger, which arrives here as an
// exception and leaves as DetailRowsExist. An unknown rowid deletes nothing on SQLite and is no
// error.
void Store::remove(const QString& tableName, qint64 rowid) {
    const TableDef& t = table(tableName);
    if (m_server) {
        serverWrite(t, QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteIdent(t.sqlName)), {}, {}, rowid);
        return;
    }
    try {
        SQLite::Statement& st = prepared(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(quoteIdent(t.sqlName)));
        st.bind(1, static_cast<int64_t>(rowid));
        st.exec();
        touch(t.sqlName);
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, t.sqlName);
    }
}

void Store::emptyTable(const QString& tableName) {
    const TableDef& t = table(tableName);
    if (m_server) {
        serverWrite(t, QStringLiteral("DELETE FROM %1").arg(quoteIdent(t.sqlName)), {}, {}, std::nullopt);
        return;
    }
    try {
        // The delete triggers run for each row. If one of them aborts, SQLite undoes the whole
        // statement, so the table is either emptied or left complete.
        m_db->exec(QStringLiteral("DELETE FROM %1").arg(quoteIdent(t.sqlName)).toStdString());
        touch(t.sqlName);
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, t.sqlName);
    }
}

// ---- bulk inserts --------------------------------------------------------------

Store::CacheSize::CacheSize(Store& s, long long kib) : m_s(s) {
    if (s.onServer())
        return; // the server keeps its own cache
    try {
        const long long previous = s.db().execAndGet("PRAGMA cache_size").getInt64();
        s.db().exec(QStringLiteral("PRAGMA cache_size = %1").arg(-kib).toStdString());
        m_previous = previous;
    } catch (const std::exception&) {
        // The cache keeps its size: slower at worst.
    }
}

// m_previous is set only after the size was really changed, so otherwise there is nothing to
// restore. Failures are swallowed because a destructor must not throw.
Store::CacheSize::~CacheSize() {
    if (!m_previous)
        return;
    try {
        m_s.db().exec(QStringLiteral("PRAGMA cache_size = %1").arg(*m_previous).toStdString());
    } catch (const std::exception&) {
    }
}

// The order of `fields` fixes the order of the parameters, and each later insert must give its
// values in that same order. The statement names all these columns every time, so the database's
// own defaults never apply to them; filled() supplies them instead.
Store::BulkInserter::BulkInserter(Store& s, const QString& tableName, const QStringList& fields, bool keepBlanks)
    : m_s(s), m_table(&Store::table(tableName)), m_keepBlanks(keepBlanks) {
    QStringList cols, marks;
    for (const QString& name : fields) {
        const FieldDef* f = m_table->field(name);
        if (!f)
            throw StoreError(OtherError, QStringLiteral("Unbekanntes Feld %1.%2").arg(m_table->sqlName, name),
                             m_table->sqlName);
        m_fields << f;
        m_key << isKeyField(*m_table, f->name);
        cols << quoteIdent(f->name);
        marks << "?";
    }
    // A missing key field is only noted here; begin() reports it at the first row. An inserter
    // that never receives a row therefore raises no error.
    if (const IndexDef* k = m_table->uniqueKey())
        for (const QString& kf : k->fields)
            if (!fields.contains(kf, Qt::CaseInsensitive))
                m_missingKey = kf;
    const std::string sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoteIdent(m_table->sqlName), cols.join(','), marks.join(','))
                                .toStdString();
    // One buffer for each field, reused from row to row. SQLite is given pointers into these
    // strings, so the list must keep its size while values are bound.
    m_texts.resize(size_t(m_fields.size()));
    s.touch(m_table->sqlName);
    if (s.onServer()) {
        m_serverSql = ServerConnection::numberedPlaceholders(QString::fromStdString(sql) + " RETURNING rowid");
        return;
    }
    sqlite3* db = s.m_db->getHandle();
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &m_st, nullptr);
    if (rc != SQLITE_OK)
        throw SQLite::Exception(db, rc);
    m_texts.resize(size_t(m_fields.size()));
    s.touch(m_table->sqlName);
}

// Finalizing a null statement does nothing, which covers the server case. step() does not mark the
// table as changed for each row, so this is done once more after the last one.
Store::BulkInserter::~BulkInserter() {
    sqlite3_finalize(m_st);
    m_s.touch(m_table->sqlName);
}

void Store::BulkInserter::begin() {
    if (!m_missingKey.isEmpty())
        throwBlankKey(*m_table, m_missingKey);
}

static void checkBind(sqlite3_stmt* st, int rc) {
    if (rc != SQLITE_OK)
        throw SQLite::Exception(sqlite3_db_handle(st), rc);
}

// The bytes stay where they are until the step: the caller's values, or the
// field's own buffer for texts made here.
void Store::BulkInserter::bindText(int i, const char* data, qsizetype size) {
    checkBind(m_st, sqlite3_bind_text(m_st, i + 1, data, int(size), SQLITE_STATIC));
}

// Decides what a blank becomes. With a default of 0, a blank turns into 0; with keepBlanks it
// stays NULL, unless the field is required, where NULL would be refused. Keys are checked after
// that, so a default can fill a key field.
QVariant Store::BulkInserter::filled(int i, QVariant v) const {
    const FieldDef& f = *m_fields[i];
    if (v.isNull() && f.defaultValue.isValid() && (!m_keepBlanks || f.required))
        v = f.defaultValue;
    if (v.isNull() && m_key[i])
        throwBlankKey(*m_table, f.name);
    return v;
}

// Takes a value that has been through normalise(). A text is written to the field's own buffer
// because `v` ends with this call, while SQLite reads the bytes only in step().
void Store::BulkInserter::bindNormalised(int i, QVariant v) {
    const FieldDef& f = *m_fields[i];
    v = filled(i, std::move(v));
    // As bindValue() binds them.
    if (v.isNull()) {
        checkBind(m_st, sqlite3_bind_null(m_st, i + 1));
        return;
    }
    switch (f.type) {
    case FieldType::String:
    case FieldType::Date: {
        std::string& b = m_texts[size_t(i)];
        const QString text = f.type == FieldType::Date ? v.toDate().toString(Qt::ISODate) : v.toString();
        // Plain ASCII goes into the field's buffer as it is, without a byte array of its own.
        const auto* u = reinterpret_cast<const char16_t*>(text.constData());
        // Below 0x80 each UTF-16 unit is exactly one UTF-8 byte, so the units can be narrowed one
        // by one. Anything else is converted properly through toUtf8().
        if (std::all_of(u, u + text.size(), [](char16_t c) { return c < 0x80; })) {
            b.resize(size_t(text.size()));
            std::copy(u, u + text.size(), b.begin());
        } else {
            const QByteArray utf8 = text.toUtf8();
            b.assign(utf8.constData(), size_t(utf8.size()));
        }
        bindText(i, b.data(), qsizetype(b.size()));
        break;
    }
    case FieldType::Float:
        checkBind(m_st, sqlite3_bind_double(m_st, i + 1, v.toDouble()));
        break;
    case FieldType::Boolean:
        checkBind(m_st, sqlite3_bind_int64(m_st, i + 1, v.toBool() ? 1 : 0));
        break;
    default:
        checkBind(m_st, sqlite3_bind_int64(m_st, i + 1, v.toLongLong()));
        break;
    }
}

qint64 Store::BulkInserter::step() {
    const int rc = sqlite3_step(m_st);
    if (rc != SQLITE_DONE) {
        // The engine's message and codes first: the reset keeps them, but be plain about it.
        SQLite::Exception e(sqlite3_db_handle(m_st), rc);
        sqlite3_reset(m_st);
        throw e;
    }
    // A statement must be reset before new values can be bound. Bindings survive the reset, so
    // each insert has to bind every parameter again, including the NULLs; otherwise a value of the
    // previous row would remain.
    sqlite3_reset(m_st);
    return sqlite3_last_insert_rowid(sqlite3_db_handle(m_st));
}

// Values beyond the end of a short list count as blank and go through filled() like any other
// blank. For the server the whole row is normalised first and then sent at once.
qint64 Store::BulkInserter::insert(const QVariantList& values) {
    try {
        begin();
        if (m_s.onServer()) {
            QVariantList normalised;
            for (int i = 0; i < m_fields.size(); ++i)
                normalised << normalise(*m_table, *m_fields[i], i < values.size() ? values[i] : QVariant());
            return serverInsert(normalised);
        }
        for (int i = 0; i < m_fields.size(); ++i)
            bindNormalised(i, normalise(*m_table, *m_fields[i], i < values.size() ? values[i] : QVariant()));
        return step();
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, m_table->sqlName);
    }
}

namespace {

bool isAsciiSpace(char c) {
    // Besides the blank, this covers tab, line feed, vertical tab, form feed and carriage return,
    // which lie next to each other in ASCII.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The ASCII text of a number without its surrounding blanks, with a closing
// NUL, in `buf`; -1 when that needs the general path (other characters, too long).
qsizetype asciiNumberBytes(QByteArrayView b, char* buf, qsizetype capacity) {
    qsizetype from = 0, to = b.size();
    while (from < to && isAsciiSpace(b[from]))
        ++from;
    while (to > from && isAsciiSpace(b[to - 1]))
        --to;
    const qsizetype n = to - from;
    // Equal is already too long, as the closing NUL needs one byte. Blank input returns 0, not -1,
    // so the caller can tell an empty value from one that needs the general path.
    if (n >= capacity)
        return -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(b[from + i]) >= 0x80)
            return -1;
        buf[i] = b[from + i];
    }
    buf[n] = 0;
    return n;
}

// Characters (UTF-16 code units, as QString counts them) of valid UTF-8, and
// whether it is all ASCII.
qsizetype utf16Length(QByteArrayView b, bool* ascii) {
    qsizetype n = 0;
    bool plain = true;
    // Counts lead bytes instead of decoding: "aä" has 3 bytes and gives 1 + 1 + 0 = 2, as QString
    // would count it. A character of four bytes gives 2.
    for (const char ch : b) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            plain = false;
            // Continuation bytes add nothing; a four-byte form is a surrogate pair.
            n += (c & 0xC0) == 0x80 ? 0 : (c >= 0xF0 ? 2 : 1);
        } else {
            ++n;
        }
    }
    *ascii = plain;
    return n;
}

} // namespace

// Plain values (ASCII numbers, texts that fit) are checked and bound straight
// from the bytes; everything else, and every value the field refuses, takes
// the general path, which gives the same value or the same error.
qint64 Store::BulkInserter::insertText(const QList<QByteArrayView>& values) {
    // A list of invalid values stands behind the texts, so a null text ends up blank on the server
    // as it does on SQLite.
    if (m_s.onServer())
        return insert(QVariantList(m_fields.size()), values);
    try {
        begin();
        for (int i = 0; i < m_fields.size(); ++i)
            bindTextValue(i, i < values.size() ? values[i] : QByteArrayView());
        return step();
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, m_table->sqlName);
    }
}

// For each field a text that is not null wins over the value at the same place. An empty text that
// is not null still counts as given: it makes the field blank and does not fall back to the value.
qint64 Store::BulkInserter::insert(const QVariantList& values, const QList<QByteArrayView>& texts) {
    try {
        begin();
        if (m_s.onServer()) {
            QVariantList normalised;
            for (int i = 0; i < m_fields.size(); ++i)
                normalised << normalise(*m_table, *m_fields[i],
                                        i < texts.size() && !texts[i].isNull()
                                            ? QVariant(QString::fromUtf8(texts[i]))
                                            : (i < values.size() ? values[i] : QVariant()));
            return serverInsert(normalised);
        }
        for (int i = 0; i < m_fields.size(); ++i) {
            if (i < texts.size() && !texts[i].isNull())
                bindTextValue(i, texts[i]);
            else
                bindNormalised(i, normalise(*m_table, *m_fields[i], i < values.size() ? values[i] : QVariant()));
        }
        return step();
    } catch (const std::exception& e) {
        rethrowAsStoreError(e, m_table->sqlName);
    }
}

// A `break` in the switch means that the short way does not apply and leads to the general
// conversion at the end; a `return` means the value is bound. The bytes of `b` must stay valid
// until step(), as they may be bound without a copy.
void Store::BulkInserter::bindTextValue(int i, QByteArrayView b) {
    const FieldDef& f = *m_fields[i];
    if (b.isEmpty()) {
        bindNormalised(i, QVariant());
        return;
    }
    switch (f.type) {
    case FieldType::String: {
        // A leading blank may make the whole text blank, in Unicode's sense.
        if (isAsciiSpace(b[0]) || static_cast<unsigned char>(b[0]) >= 0x80)
            break;
        bool ascii = false;
        const qsizetype length = utf16Length(b, &ascii);
        // Length is compared in QString's units, so both paths agree on what fits. Too long a text
        // goes on to normalise(), which raises the error. Upper case outside ASCII is left to Qt,
        // since "ß" becomes "SS".
        if ((f.size > 0 && length > f.size) || (f.upperCase && !ascii))
            break;
        // Only a text that really has lower-case letters is copied into the field's buffer and
        // changed there. One that is already in capitals is bound from the caller's bytes.
        if (f.upperCase && std::any_of(b.begin(), b.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            std::string& up = m_texts[size_t(i)];
            up.assign(b.data(), size_t(b.size()));
            for (char& c : up)
                if (c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
            bindText(i, up.data(), qsizetype(up.size()));
        } else { // the caller's bytes live until the step
            bindText(i, b.data(), b.size());
        }
        return;
    }
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Smallint:
    case FieldType::AutoInc: {
        char buf[72];
        const qsizetype n = asciiNumberBytes(b, buf, sizeof buf);
        // A number field of blanks alone is treated like an empty one, so it becomes the default
        // or NULL and not an error.
        if (n == 0) {
            bindNormalised(i, QVariant());
            return;
        }
        if (n < 0)
            break;
        if (f.type == FieldType::Float) {
            double d;
            // Text that is no number, or one above the maximum, is not reported here: the general
            // path reads it again and raises the error with its full message.
            if (!parseNumberAscii(buf, n, &d) || (f.maximum && d > *f.maximum))
                break;
            checkBind(m_st, sqlite3_bind_double(m_st, i + 1, d));
        } else {
            qlonglong v;
            if (!parseIntegerAscii(buf, n, &v) || !integerFits(f, v))
                break;
            checkBind(m_st, sqlite3_bind_int64(m_st, i + 1, v));
        }
        return;
    }
    default:
        break;
    }
    // Dates, booleans and everything the short way passed on end here. The value is converted to
    // QString and checked by the same rules as any other input.
    bindNormalised(i, normalise(*m_table, f, QString::fromUtf8(b)));
}

// ---- transactions --------------------------------------------------------------

Store::Transaction::Transaction(Store& s) : m_s(s) {
    // Nested transactions join the outer one: the whole operation commits or rolls back together.
    m_outer = s.m_txDepth == 0;
    if (m_outer && s.m_server)
        s.m_server->exec(QStringLiteral("BEGIN"));
    else if (m_outer)
        s.m_db->exec("BEGIN IMMEDIATE");
    // Counted only after BEGIN has succeeded. If it throws, the object was never built, its
    // destructor does not run, and the depth stays right.
    ++s.m_txDepth;
}

// Rolls back only when this is the outermost transaction and commit() did not complete. An inner
// one that ends without commit() sends nothing itself, so the exception or the outer code must
// keep the outer one from committing.
Store::Transaction::~Transaction() {
    --m_s.m_txDepth;
    if (!m_done && m_outer) {
        try {
            if (m_s.m_server)
                m_s.m_server->exec(QStringLiteral("ROLLBACK"));
            else
                m_s.m_db->exec("ROLLBACK");
        } catch (...) {
        }
        // Cached rows may reflect rolled-back writes.
        for (auto it = m_s.m_generations.begin(); it != m_s.m_generations.end(); ++it)
            ++it.value();
        ++m_s.m_writes;
    }
}

// For an inner transaction this only marks it as finished; its writes become permanent when the
// outermost one commits.
void Store::Transaction::commit() {
    if (m_outer && m_s.m_server)
        m_s.m_server->exec(QStringLiteral("COMMIT"));
    else if (m_outer)
        m_s.m_db->exec("COMMIT");
    // Set only after COMMIT has gone through. If COMMIT throws, the destructor still rolls back.
    m_done = true;
}

} // namespace hv
