#pragma once

#include "data/Store.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace hv {

class Prompter;

// One refused row of an import, or the file as a whole (row 0).
struct ImportProblem {
    int row = 0;  // data row, from 1
    int line = 0; // line or sheet row the data row starts on; 0 when the source has none
    QString field;
    QString reason;
};

// Everything an import refused, with the file it came from. Every refused row
// is kept; the text shows the first thousand and counts the rest.
class ImportRefusal {
public:
    explicit ImportRefusal(QString source = {}) : m_source(std::move(source)) {}
    const QString& source() const { return m_source; }
    void fileProblem(const QString& reason) { m_problems.append({0, 0, {}, reason}); }
    void rowProblem(int row, int line, const QString& field, const QString& reason) {
        m_problems.append({row, line, field, reason});
    }
    bool any() const { return !m_problems.isEmpty(); }
    const QList<ImportProblem>& problems() const { return m_problems; }
    // "<file>, Datenzeile 3 (Zeile 4), Feld Rab: reason", one line each.
    QString text() const;

private:
    QString m_source;
    QList<ImportProblem> m_problems;
};

// A reason as the refusal shows it: a value it quotes is cut after a few hundred characters.
QString clippedReason(const QString& reason);

// What a replace that would leave a table empty, or with fewer than half of
// the rows it had, does: ask the user (the windows), go on (asked before) or refuse.
enum class WholesaleChange { Ask, Allow, Refuse };

// True when a replace from `before` to `after` rows needs the user's yes.
bool isWholesaleChange(int before, int after);
// The question that names how many rows go.
QString wholesaleQuestion(const QString& table, int before, int after);
// Whether the change may go ahead; a refusal is added to `refusal`.
bool allowWholesaleChange(const QString& table, int before, int after, WholesaleChange policy, Prompter* prompter,
                          ImportRefusal& refusal);

// The header of a file mapped to a table's fields, names compared without
// regard to case. An unknown or repeated column and a key field the header
// lacks are refused with their names. The fields in the columns' order.
std::optional<QStringList> mapHeader(const TableDef& t, const QStringList& header, ImportRefusal& refusal);

// The one path rows from outside take into a table: the header is mapped,
// every row is checked against the schema as the store takes it (required
// fields, blank keys, numbers, whole numbers, ranges and maxima, text
// lengths, duplicates within the file and against the rows that stay), and
// everything runs in one transaction that commits only when no row was
// refused. Rows may come as a text file's bytes or as values.
class TableImport {
public:
    struct Options {
        bool replace = true;              // empty the table first
        bool headingOnlyIsRefused = true; // a file without data rows changes nothing
        WholesaleChange wholesale = WholesaleChange::Ask;
        Prompter* prompter = nullptr;
    };

    TableImport(Store& store, const TableDef& table, QString source, Options options);
    ~TableImport();
    TableImport(const TableImport&) = delete;
    TableImport& operator=(const TableImport&) = delete;

    // Maps the header and opens the transaction; false when the header is refused.
    bool begin(const QStringList& header);
    // One data row; `line` is where it starts in the file (0: unknown).
    void addText(const QList<QByteArrayView>& values, int line);
    void add(const QVariantList& values, int line);
    // A problem of the file past the header (a reading error); the import fails.
    void fileProblem(const QString& reason) { m_refusal.fileProblem(reason); }
    // Commits when nothing was refused; otherwise the store stays as it was.
    bool finish();

    const ImportRefusal& refusal() const { return m_refusal; }
    const QStringList& fields() const { return m_fields; }
    int rows() const { return m_rows; }        // rows taken
    int dataRows() const { return m_dataRow; } // rows read
    int rowsBefore() const { return m_before; }

private:
    bool countRow(int line, int values);
    bool followsRules(int line, const std::function<QString(int)>& valueAt);
    // Field count, line breaks and the program's rules; the store checks the values as it takes them.
    bool checkRow(int line, qsizetype values, const std::function<bool(qsizetype)>& breaksLine,
                  const std::function<QString(int)>& valueAt);
    void insertRow(int line, const std::function<void()>& insert);
    void refuse(int line, const StoreError& e);

    Store& m_store;
    const TableDef& m_table;
    Options m_options;
    ImportRefusal m_refusal;
    QStringList m_fields;
    QList<std::pair<int, int>> m_rules; // column, rule kind
    int m_before = 0;
    int m_rows = 0;
    int m_dataRow = 0;
    bool m_oneRow = false;
    std::unique_ptr<Store::CacheSize> m_cache;
    std::unique_ptr<Store::Transaction> m_tx;
    std::unique_ptr<Store::BulkInserter> m_inserter;
};

} // namespace hv
