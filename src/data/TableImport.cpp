/*
 * Takes rows into one table, all or none, within a single transaction. The calls run in order:
 * begin() maps the heading and opens the transaction, add() or addText() checks and inserts one
 * row each, finish() judges the whole and commits. Problems of the data are not thrown but
 * gathered in m_refusal, and a single one there makes finish() roll everything back. Rows after a
 * refused one are still checked, so one run can report many problems.
 */
#include "data/TableImport.h"

#include "data/TableIO.h"
#include "platform/Prompter.h"

#include <algorithm>

namespace hv {

namespace {

// The refusal text lists this many problems; a hostile file could bring millions.
constexpr qsizetype kShownProblems = 1000;

// A byte scan is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or above and
// never look like a line break.
bool hasLineBreak(QByteArrayView v) {
    return std::any_of(v.begin(), v.end(), [](char ch) { return ch == '\n' || ch == '\r'; });
}

bool hasLineBreak(const QVariant& v) {
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString s = v.toString();
    return s.contains(u'\n') || s.contains(u'\r');
}

// A key field the header may leave out: the store numbers it or fills its default.
bool keyFilledByStore(const FieldDef& f) {
    return f.type == FieldType::AutoInc || f.defaultValue.isValid();
}

// Rules of the program beyond the field types: the stock list has no row
// without an article number, and a stock is never below 0 (bookings refuse that too).
struct RowRule {
    const char* table;
    const char* field;
    enum Kind { NotBlank, NotNegative } kind;
};
constexpr RowRule kRowRules[] = {{"keszlet", "Bsnr", RowRule::NotBlank}, {"keszlet", "Darab", RowRule::NotNegative}};

QString ruleProblem(RowRule::Kind kind, const QString& field, const QString& value) {
    const QString v = value.trimmed();
    if (kind == RowRule::NotBlank && v.isEmpty())
        return QStringLiteral("das Feld %1 ist leer").arg(field);
    bool number = false;
    if (kind == RowRule::NotNegative && v.toDouble(&number) < 0 && number)
        return QStringLiteral("der Wert %1 im Feld %2 ist negativ").arg(v, field);
    return {};
}

} // namespace

QString clippedReason(const QString& reason) {
    // A reason quotes the refused value; a hostile file's value may be megabytes long.
    constexpr qsizetype kLongest = 400;
    return reason.size() <= kLongest ? reason : reason.left(kLongest) + QStringLiteral("…");
}

QString ImportRefusal::text() const {
    QStringList lines;
    for (qsizetype i = 0; i < m_problems.size() && i < kShownProblems; ++i) {
        const ImportProblem& p = m_problems[i];
        // A reader's own message names the file already.
        if (p.row == 0 && !m_source.isEmpty() && p.reason.contains(m_source)) {
            lines << clippedReason(p.reason);
            continue;
        }
        QString where = m_source;
        if (p.row > 0) {
            where += QStringLiteral(", Datenzeile %1").arg(p.row);
            if (p.line > 0)
                where += QStringLiteral(" (Zeile %1)").arg(p.line);
        }
        lines << QStringLiteral("%1: %2").arg(where, clippedReason(p.reason));
    }
    if (m_problems.size() > kShownProblems)
        lines << QStringLiteral("%1: ... und %2 weitere abgewiesene Zeilen")
                     .arg(m_source)
                     .arg(m_problems.size() - kShownProblems);
    return lines.join(u'\n');
}

bool isWholesaleChange(int before, int after) {
    // More than half of the rows must go: from 10 rows, 5 left is no wholesale change (10 < 10
    // fails), 4 left is one (8 < 10). An empty table has nothing to lose.
    return before > 0 && (after == 0 || 2 * after < before);
}

QString wholesaleQuestion(const QString& table, int before, int after) {
    return QStringLiteral("Die Tabelle %1 hat %2 Zeilen; nach dem Ersetzen blieben %3. %4 Zeilen gehen verloren.\n"
                          "Möchten Sie die Tabelle wirklich ersetzen?")
        .arg(table)
        .arg(before)
        .arg(after)
        .arg(before - after);
}

// Asking without a prompter counts as a no. Each no is also written to the refusal, so a caller
// may go by refusal.any() instead of the result, as finish() does.
bool allowWholesaleChange(const QString& table, int before, int after, WholesaleChange policy, Prompter* prompter,
                          ImportRefusal& refusal) {
    if (!isWholesaleChange(before, after) || policy == WholesaleChange::Allow)
        return true;
    if (policy == WholesaleChange::Ask && prompter && prompter->askYesNo(wholesaleQuestion(table, before, after)))
        return true;
    refusal.fileProblem(QStringLiteral("die Tabelle %1 hätte danach %2 statt %3 Zeilen (%4 gingen verloren); "
                                       "ohne Bestätigung bleibt sie unverändert")
                            .arg(table)
                            .arg(after)
                            .arg(before)
                            .arg(before - after));
    return false;
}

// Gives the declared spelling of each heading name, in file order, so that position i names the
// field of value i in a row. It goes on after a problem to report all of them at once, and the
// list is dropped if there was one.
std::optional<QStringList> mapHeader(const TableDef& t, const QStringList& header, ImportRefusal& refusal) {
    QStringList fields;
    bool ok = true;
    for (const QString& h : header) {
        const QString f = t.canonicalField(h.trimmed());
        if (f.isEmpty()) {
            refusal.fileProblem(QStringLiteral("unbekanntes Feld \"%1\" in der Tabelle %2").arg(h, t.sqlName));
            ok = false;
        } else if (fields.contains(f)) {
            refusal.fileProblem(QStringLiteral("das Feld %1 steht zweimal in der Kopfzeile").arg(f));
            ok = false;
        }
        fields << f;
    }
    if (const IndexDef* key = t.uniqueKey())
        for (const QString& k : key->fields) {
            const FieldDef* f = t.field(k);
            if (f && !keyFilledByStore(*f) && !fields.contains(f->name)) {
                refusal.fileProblem(QStringLiteral("die Kopfzeile nennt das Schlüsselfeld %1 nicht").arg(f->name));
                ok = false;
            }
        }
    if (!ok)
        return std::nullopt;
    return fields;
}

TableImport::TableImport(Store& store, const TableDef& table, QString source, Options options)
    : m_store(store), m_table(table), m_options(options), m_refusal(std::move(source)),
      m_oneRow(holdsExactlyOneRow(table)) {}

// An import given up before finish() ends here without a commit, which undoes its rows.
TableImport::~TableImport() {
    // The inserter's statement goes before the transaction ends.
    m_inserter.reset();
    m_tx.reset();
}

bool TableImport::begin(const QStringList& header) {
    const std::optional<QStringList> fields = mapHeader(m_table, header, m_refusal);
    if (!fields)
        return false;
    m_fields = *fields;
    for (const RowRule& rule : kRowRules)
        if (m_table.sqlName == QLatin1String(rule.table)) {
            const int column = int(m_fields.indexOf(QLatin1String(rule.field)));
            // A heading without the field breaks NotBlank for every row, so it is refused at once;
            // NotNegative has nothing to check then and is left out.
            if (column < 0 && rule.kind == RowRule::NotBlank) {
                m_refusal.fileProblem(QStringLiteral("die Kopfzeile nennt das Feld %1 nicht").arg(rule.field));
                return false;
            }
            if (column >= 0)
                m_rules.append({column, int(rule.kind)});
        }
    try {
        // Counted before the table is emptied: countRow() and the wholesale check need the old
        // number.
        m_before = m_store.count(m_table.sqlName);
        // New pages go out to the journal as they fill: a big cache would take
        // fresh memory (a page fault) for each of them.
        m_cache = std::make_unique<Store::CacheSize>(m_store, 2000);
        m_tx = std::make_unique<Store::Transaction>(m_store);
        // Emptying inside the transaction lets a later refusal bring the old rows back.
        if (m_options.replace)
            m_store.emptyTable(m_table.sqlName);
        m_inserter = std::make_unique<Store::BulkInserter>(m_store, m_table.sqlName, m_fields);
    } catch (const StoreError& e) {
        // m_inserter is still null here, so checkRow() turns down any row that follows, and the
        // noted problem keeps finish() from committing.
        m_refusal.fileProblem(e.message());
        return false;
    } catch (const std::exception& e) {
        m_refusal.fileProblem(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool TableImport::followsRules(int line, const std::function<QString(int)>& valueAt) {
    for (const auto& [column, kind] : m_rules) {
        const QString why = ruleProblem(RowRule::Kind(kind), m_fields[column], valueAt(column));
        if (!why.isEmpty()) {
            m_refusal.rowProblem(m_dataRow, line, m_fields[column], why);
            return false;
        }
    }
    return true;
}

bool TableImport::countRow(int line, int values) {
    // Counted before the checks, so refused rows keep the numbers of later rows in step with the
    // file.
    ++m_dataRow;
    // The later checks index m_fields by column, which is in range only once the widths match.
    if (values != m_fields.size()) {
        m_refusal.rowProblem(m_dataRow, line, {},
                             QStringLiteral("%1 Felder statt %2").arg(values).arg(m_fields.size()));
        return false;
    }
    // With replace the old row is gone and does not count: the first row passes (0 + 0), the
    // second does not (1 + 0). Appending to a table that has its row refuses the first already (0
    // + 1).
    if (m_oneRow && m_rows + (m_options.replace ? 0 : m_before) >= 1) {
        m_refusal.rowProblem(m_dataRow, line, {},
                             QStringLiteral("die Tabelle %1 hält genau eine Zeile").arg(m_table.sqlName));
        return false;
    }
    return true;
}

void TableImport::refuse(int line, const StoreError& e) {
    QString why = e.message();
    QString field = e.field();
    // A key violation is reported under all fields of the key, joined by +, since the row clashes
    // by their combination; codes not handled here keep the store's own message.
    if (e.code() == KeyViolation) {
        const IndexDef* key = m_table.uniqueKey();
        field = key ? key->fields.join(u'+') : QString();
        why = QStringLiteral("der Schlüssel ist schon vorhanden (%1)").arg(field);
    } else if (e.code() == RequiredMissing) {
        why = QStringLiteral("ein Pflichtfeld ist leer (%1)").arg(e.field());
    }
    m_refusal.rowProblem(m_dataRow, line, field, why);
}

bool TableImport::checkRow(int line, qsizetype values, const std::function<bool(qsizetype)>& breaksLine,
                           const std::function<QString(int)>& valueAt) {
    // Without an inserter, begin() failed or finish() has run, and the row is not even counted.
    if (!m_inserter || !countRow(line, int(values)))
        return false;
    for (qsizetype c = 0; c < values; ++c)
        // Text fields hold one line; a line break would come back as two rows in every list.
        if (breaksLine(c)) {
            m_refusal.rowProblem(m_dataRow, line, m_fields[c],
                                 QStringLiteral("das Feld %1 enthält einen Zeilenumbruch").arg(m_fields[c]));
            return false;
        }
    // Values are turned to text only for the columns a rule names, so a table without rules pays
    // nothing.
    return m_rules.isEmpty() || followsRules(line, valueAt);
}

// A row the store refuses is noted and leaves the transaction open for the next. Exceptions other
// than StoreError pass to the caller.
void TableImport::insertRow(int line, const std::function<void()>& insert) {
    try {
        insert();
        ++m_rows;
    } catch (const StoreError& e) {
        refuse(line, e);
    }
}

void TableImport::addText(const QList<QByteArrayView>& values, int line) {
    if (checkRow(
            line, values.size(), [&](qsizetype c) { return hasLineBreak(values[c]); },
            [&](int c) { return QString::fromUtf8(values[c]); }))
        insertRow(line, [&] { m_inserter->insertText(values); });
}

void TableImport::add(const QVariantList& values, int line) {
    if (checkRow(
            line, values.size(), [&](qsizetype c) { return hasLineBreak(values[c]); },
            [&](int c) { return values[c].toString(); }))
        insertRow(line, [&] { m_inserter->insert(values); });
}

bool TableImport::finish() {
    // Statement first, then the transaction, as in the destructor. No transaction means begin()
    // did not get that far or finish() ran before.
    m_inserter.reset();
    if (!m_tx)
        return false;
    if (!m_refusal.any() && m_dataRow == 0 && m_options.headingOnlyIsRefused)
        m_refusal.fileProblem(QStringLiteral("die Datei hat keine Datenzeile; es wurde nichts geändert"));
    // The settings row is one row: every reader takes the first, and without it
    // the exchange rate and the profile would silently fall back to defaults.
    if (!m_refusal.any() && m_oneRow && m_store.count(m_table.sqlName) != 1)
        m_refusal.fileProblem(QStringLiteral("die Tabelle %1 hält genau eine Zeile (die Datei bringt %2)")
                                  .arg(m_table.sqlName)
                                  .arg(m_rows));
    // Comes last, so the user is asked only about a file that has no other problem. The verdict
    // arrives through m_refusal.
    if (!m_refusal.any() && m_options.replace)
        allowWholesaleChange(m_table.sqlName, m_before, m_rows, m_options.wholesale, m_options.prompter, m_refusal);
    if (m_refusal.any()) {
        // The transaction goes before the cache size, which begin() set before opening it.
        m_tx.reset();
        m_cache.reset();
        m_rows = 0;
        return false;
    }
    try {
        m_tx->commit();
    } catch (const std::exception& e) {
        m_refusal.fileProblem(QString::fromUtf8(e.what()));
        m_rows = 0;
    }
    m_tx.reset();
    m_cache.reset();
    return !m_refusal.any();
}

} // namespace hv
