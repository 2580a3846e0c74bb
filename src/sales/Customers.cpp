/*
 * Lists, looks up, edits, exports and imports the customers held in the store table vevo. Reads go
 * straight to the store, single edits go through the post and deleteRow of the TDM, and the import
 * writes to the store itself. The digit rule of acceptsKey tests one character, and invalidField
 * applies it to whole values, including the codes of an import. The import checks the complete
 * sheet first and reaches its single transaction only when no row was refused, so one bad code
 * leaves the table as it was. No rows are kept between calls, so each listing reads the table
 * anew.
 */
#include "sales/Customers.h"

#include "data/TDM.h"
#include "data/TableImport.h"
#include "platform/Prompter.h"
#include "platform/spreadsheet/TableSheet.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace hv {

namespace {

const QString kTable = QStringLiteral("vevo");

// Both the sort in list and the scan in nearest compare names through this collator. If only one
// of them changed, the scan would stop at a wrong row, because it relies on the order of the sort.
QCollator nameCollator() {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

QString keyOf(const Row& r, Customers::Order o) {
    return r.value(o == Customers::Order::Code ? QStringLiteral("Vevokod") : QStringLiteral("Vevonev")).toString();
}

// The code of an import row read as a number, in its decimal text form; the
// text itself when it is no number.
struct ImportCode {
    QString asNumber; // "123" for 0123
    QString asHeld;   // "0123"
};

// Returns both forms of a code, or nothing when the cell has no code. The text "0123" gives
// asNumber "123" and asHeld "0123". A numeric cell has no leading zeros to keep, so both forms are
// the same text.
std::optional<ImportCode> importCode(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        const QString t = defaultText(v);
        return ImportCode{t, t};
    }
    const QString held = v.toString().trimmed();
    if (held.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = held.toDouble(&ok);
    if (ok && std::isfinite(d))
        return ImportCode{defaultText(QVariant(d)), held};
    // Text that is no number still counts as a code, so the import refuses "12a" by its digit rule
    // instead of skipping the row as one without a code.
    return ImportCode{held, held};
}

} // namespace

Customers::Customers(TDM& dm, Prompter& prompter) : m_dm(dm), m_prompter(prompter) {}

QList<Row> Customers::list(Order order) const {
    QList<Row> rows = m_dm.store().select(kTable, {}, {}, {QStringLiteral("Vevokod")});
    if (order == Order::Name) {
        const QCollator c = nameCollator();
        // The sort is stable, so customers whose names compare equal, such as "MEIER" and "Meier",
        // stay in the code order of the select.
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            return c.compare(keyOf(a, Order::Name), keyOf(b, Order::Name)) < 0;
        });
    }
    return rows;
}

// Scans from the front, so the rows must already be sorted in the same order that is passed here.
// For the codes 100, 200 and 300 the text "150" gives index 1 and "900" gives the last index, 2.
int Customers::nearest(const QList<Row>& rows, Order order, const QString& text) {
    if (rows.isEmpty())
        return -1;
    const QCollator c = nameCollator();
    for (int i = 0; i < rows.size(); ++i) {
        const QString k = keyOf(rows[i], order);
        const int cmp = order == Order::Name ? c.compare(k, text) : k.compare(text);
        if (cmp >= 0)
            return i;
    }
    return int(rows.size()) - 1;
}

QList<Row> Customers::search(const QString& text) const {
    QList<Row> out;
    const QString t = text.trimmed();
    for (const Row& r : list(Order::Code))
        if (t.isEmpty() || keyOf(r, Order::Code).contains(t, Qt::CaseInsensitive) ||
            keyOf(r, Order::Name).contains(t, Qt::CaseInsensitive))
            out << r;
    return out;
}

std::optional<Row> Customers::byCode(const QString& code) const {
    return m_dm.store().findFirst(kTable, QStringLiteral("Vevokod"), code.trimmed());
}

// The exact code wins before any comparison by value, so "123" finds the customer "123" even when
// "00123" exists too. The scan over all customers runs only when the exact lookup fails.
std::optional<Row> Customers::find(const QString& code) const {
    if (auto r = byCode(code))
        return r;
    const auto n = wholeNumberCode(code);
    if (!n)
        return std::nullopt;
    std::optional<Row> found;
    for (const Row& r : list(Order::Code))
        if (wholeNumberCode(r.value("Vevokod").toString()) == n) {
            if (found)
                return std::nullopt; // two codes of one value: not a choice to make here
            found = r;
        }
    return found;
}

QString Customers::nameOf(const QString& code) const {
    const auto r = byCode(code);
    return r ? r->value(QStringLiteral("Vevonev")).toString() : QString();
}

QStringList Customers::editFields() {
    return {"Vevokod", "Vevonev", "Isz", "Varos", "Utca", "Tel", "Fax"};
}

QString Customers::caption(const QString& field) {
    static const QHash<QString, QString> c{
        {"vevokod", "Kunde Nr."}, {"vevonev", "Name"}, {"isz", "Postfach"}, {"varos", "Stadt"},
        {"utca", "Straße"},       {"tel", "Telefon"},  {"fax", "Fax"}};
    return c.value(field.toLower());
}

bool Customers::digitsOnly(const QString& field) {
    const QString f = field.toLower();
    return f == "vevokod" || f == "isz" || f == "tel" || f == "fax";
}

bool Customers::acceptsKey(const QString& field, QChar c) {
    return !digitsOnly(field) || c.isDigit() || c == u' ';
}

// Returns the field name in the spelling of the table definition. An empty value has no character
// to fail and passes. When several fields are bad, the one returned depends on the iteration order
// of the hash.
QString Customers::invalidField(const QVariantHash& values) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!digitsOnly(it.key()))
            continue;
        const QString v = it.value().toString();
        for (QChar c : v)
            if (!acceptsKey(it.key(), c))
                return findTable(kTable)->canonicalField(it.key());
    }
    return {};
}

bool Customers::add(const QVariantHash& values) {
    Row r;
    for (auto it = values.begin(); it != values.end(); ++it)
        r.set(findTable(kTable)->canonicalField(it.key()), it.value());
    return m_dm.post(QStringLiteral("Tblvevo"), r);
}

bool Customers::change(qint64 rowid, const QVariantHash& values) {
    Row r;
    r.rowid = rowid;
    for (auto it = values.begin(); it != values.end(); ++it)
        r.set(findTable(kTable)->canonicalField(it.key()), it.value());
    return m_dm.post(QStringLiteral("Tblvevo"), r);
}

bool Customers::remove(qint64 rowid) {
    return m_dm.deleteRow(QStringLiteral("Tblvevo"), rowid);
}

// ---- export -------------------------------------------------------------------------

QString Customers::exportHeading() {
    return QStringLiteral("Kunde Nr.;Kunde name;Postfach;Stadt;Straße;Telefon Nr.;Fax Nr.;Orv;Quinta;LM");
}

QString Customers::exportPath(const ProgramFolders& folders) {
    return folders.utvonal + QStringLiteral("text/Vevo_db_exp.csv");
}

// The customers are read before the progress display starts, so a store error returns without
// leaving a display open.
bool Customers::exportTo(const QString& path, Order order) {
    QList<Row> rows;
    try {
        rows = list(order);
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
    // The ten fields stand in the order of the ten titles in exportHeading; a change to one list
    // needs the same change in the other.
    static const char* fields[] = {"Vevokod", "Vevonev", "Isz", "Varos", "Utca", "Tel", "Fax", "ORV", "QUINTA", "LM"};
    const QChar decimal = QLocale().decimalPoint().at(0);
    QString text = exportHeading() + QStringLiteral("\r\n");
    m_prompter.progressBegin(QStringLiteral("Excel exp"), 100);
    for (int i = 0; i < rows.size(); ++i) {
        QStringList cells;
        for (const char* f : fields)
            cells << defaultText(rows[i].value(QLatin1String(f)), decimal);
        text += cells.join(u';') + QStringLiteral("\r\n");
        // The long long factor keeps the product from overflowing an int. Row 50 of 200 gives 25
        // and the last row gives 100; without rows the loop body never runs, so nothing is divided
        // by zero.
        m_prompter.progressStep(int((i + 1) * 100LL / rows.size()));
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool ok = writeCodepageFile(path, text);
    m_prompter.progressEnd();
    if (!ok)
        m_prompter.message(fileOpenMessage(), Prompter::Kind::Warning);
    return ok;
}

bool Customers::exportAndShow(const ProgramFolders& folders, const FilePresenter& presenter, Order order) {
    const QString path = exportPath(folders);
    if (!exportTo(path, order))
        return false;
    presenter.showWorkbook(path, 10); // a failure there stays silent; the file is written
    return true;
}

// ---- import -------------------------------------------------------------------------

QString Customers::importWorkbook(const ProgramFolders& folders) {
    return resolveWorkbookPath(folders.utvonal + QStringLiteral("text"), QStringLiteral("vevo"));
}

Customers::ImportResult Customers::importFromFolder(const ProgramFolders& folders) {
    const QString path = importWorkbook(folders);
    if (path.isEmpty()) {
        m_prompter.message(QStringLiteral("Vevo.xls fehlen!"), Prompter::Kind::Warning);
        return {};
    }
    return importFrom(path);
}

// Works in two passes: the first collects the accepted rows and the refusals, the second writes.
// ok stays false on each early return, although skipped may already be counted by then.
Customers::ImportResult Customers::importFrom(const QString& workbookPath) {
    ImportResult result;
    const QString failed = QStringLiteral("Fehler!! vevo.xls fehlen. ");
    QString error;
    const auto table = sheetToTable(workbookPath, QStringLiteral("import"), &error);
    if (!table) {
        m_prompter.message(failed + (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
                           Prompter::Kind::Error);
        return result;
    }
    // Finds a heading without regard to case or outer blanks and gives -1 when it is absent. Only
    // vevokod is required; cell turns the -1 of another column into an empty QVariant.
    auto column = [&](const char* name) {
        for (int i = 0; i < table->columns.size(); ++i)
            if (table->columns[i].trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int cCode = column("vevokod"), cName = column("vevonev"), cTown = column("varos"), cPost = column("isz"),
              cStreet = column("utca");
    if (cCode < 0) {
        m_prompter.message(failed + QStringLiteral("\nDie Spalte \"vevokod\" fehlt im Blatt \"import\"."),
                           Prompter::Kind::Error);
        return result;
    }
    auto cell = [](const QVariantList& row, int c) { return c < 0 || c >= row.size() ? QVariant() : row[c]; };
    // Every row is checked before anything changes: a code by the rules of a
    // customer typed in (digits only), no row without a code, no code twice.
    ImportRefusal refusal(workbookPath);
    QList<std::pair<ImportCode, QVariantList>> rows;
    QSet<QString> seen;
    QStringList withoutCode;
    for (int i = 0; i < table->rows.size(); ++i) {
        const QVariantList& row = table->rows[i];
        const int line = i + 2; // the heading is the sheet's first row
        // A wholly blank row, or one with no cells at all, for which all_of is true, is passed
        // over without counting as skipped.
        if (std::all_of(row.begin(), row.end(), [](const QVariant& v) { return defaultText(v).trimmed().isEmpty(); }))
            continue;
        const auto code = importCode(cell(row, cCode));
        if (!code) { // rows without a code are skipped, as they always were
            ++result.skipped;
            withoutCode << QString::number(line);
            continue;
        }
        // The check uses the text as held, because the number form would hide bad characters: the
        // text "1e3" reads as 1000, but its "e" is refused here.
        if (!invalidField({{QStringLiteral("Vevokod"), code->asHeld}}).isEmpty()) {
            refusal.rowProblem(
                i + 1, line, "Vevokod",
                QStringLiteral("die Kundennummer \"%1\" enthält andere Zeichen als Ziffern").arg(code->asHeld));
            continue;
        }
        // Repeats are found by the number form, so "0123" and "123" in one sheet count as the same
        // customer.
        if (seen.contains(code->asNumber)) {
            refusal.rowProblem(i + 1, line, "Vevokod",
                               QStringLiteral("die Kundennummer %1 steht mehrmals im Blatt").arg(code->asHeld));
            continue;
        }
        seen.insert(code->asNumber);
        rows.append({*code, row});
    }
    if (rows.isEmpty() && !refusal.any())
        refusal.fileProblem(
            withoutCode.isEmpty()
                ? QStringLiteral("das Blatt \"import\" hat keine Datenzeile; es wurde nichts geändert")
                : QStringLiteral("das Blatt \"import\" hat keine Zeile mit einer Kundennummer (Zeile %1 "
                                 "ohne); es wurde nichts geändert")
                      .arg(withoutCode.join(QStringLiteral(", "))));
    if (refusal.any()) {
        m_prompter.message(failed + QStringLiteral("\n") + refusal.text(), Prompter::Kind::Error);
        return result;
    }
    Store& store = m_dm.store();
    m_prompter.progressBegin(QStringLiteral("Import"), int(table->rows.size()));
    try {
        Store::Transaction tx(store);
        int n = 0;
        for (const auto& [code, row] : rows) {
            m_prompter.progressStep(++n);
            Row values;
            values.set("Vevonev", defaultText(cell(row, cName)));
            values.set("Varos", defaultText(cell(row, cTown)));
            values.set("Isz", defaultText(cell(row, cPost)));
            values.set("Utca", defaultText(cell(row, cStreet)));
            // The number form is tried first: "0123" looks for "123", then for "0123".
            auto found = store.findFirst(kTable, QStringLiteral("Vevokod"), code.asNumber);
            // A code held with leading zeros that is stored just so is the same customer.
            if (!found && code.asHeld != code.asNumber)
                found = store.findFirst(kTable, QStringLiteral("Vevokod"), code.asHeld);
            if (found) {
                values.rowid = found->rowid;
                store.update(kTable, values);
                ++result.updated;
            } else {
                // A new customer starts from newRow, over which the name and the three address
                // values are laid. The code is stored as held, so leading zeros survive.
                Row full = Store::newRow(*findTable(kTable));
                values.forEach([&](const QString& name, const QVariant& v) { full.set(name, v); });
                full.set("Vevokod", code.asHeld);
                store.insert(kTable, full);
                ++result.added;
            }
        }
        tx.commit();
    } catch (const StoreError& e) {
        m_prompter.progressEnd();
        m_prompter.message(failed + QStringLiteral("\n") + e.message(), Prompter::Kind::Error);
        // A fresh result is returned, because the counts already made belong to a transaction that
        // was not committed.
        return {};
    }
    m_prompter.progressEnd();
    result.ok = true;
    m_prompter.message(QStringLiteral("Import ist koplet!"), Prompter::Kind::Information);
    return result;
}

} // namespace hv
