/*
 * Keeps the discount groups of the table rabat, where group n has a mirror under the code -n.
 * Groups are created and removed together with their mirrors, but setDiscount and importDiscounts
 * do not carry a discount over to the mirror; copyToMirrors does that in a separate call. The
 * filter in visible decides which groups a filtered view shows, and the import changes just those.
 * Operations that write several rows do so in one transaction, so a store error leaves no half of
 * the work behind.
 */
#include "sales/DiscountGroups.h"

#include "data/TDM.h"
#include "data/TableImport.h"
#include "platform/Prompter.h"
#include "platform/spreadsheet/TableSheet.h"
#include "platform/spreadsheet/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>

namespace hv {

namespace {

const QString kTable = QStringLiteral("rabat");

QString exportFailedMessage(const QString& folder) {
    return QStringLiteral("Hiba az exportálásban!\n        Kérem ellenorizze létezik-e\n..\\dovudivov\\%1  könyvtár!")
        .arg(folder);
}

// Text of a cell as the spreadsheet shows it: 12 rather than 12.0.
QString cellText(const QVariant& v) {
    return defaultText(v).trimmed();
}

// A discount cell: empty is 0, a number or a text holding one; nothing otherwise.
std::optional<double> numberCell(const QVariant& v) {
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::Double)
        return std::isfinite(v.toDouble()) ? std::optional<double>(v.toDouble()) : std::nullopt;
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return 0.0;
    // The C notation is tried first and the user's locale second, so "12.5" reads as 12.5
    // everywhere, and "12,5" does so under a locale with a decimal comma.
    bool ok = false;
    double d = t.toDouble(&ok);
    if (!ok)
        d = QLocale().toDouble(t, &ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

} // namespace

std::optional<int> groupCode(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

DiscountGroups::DiscountGroups(TDM& dm, Prompter& prompter) : m_dm(dm), m_prompter(prompter) {}

// Mirrors, 0 and the codes 200 to 900 are left out: 199 and 901 are visible, while 200, 900 and -5
// are not.
bool DiscountGroups::visible(int pg) {
    return (pg >= 1 && pg <= 199) || pg > 900;
}

QList<Row> DiscountGroups::view(bool filter, Order order) const {
    QList<Row> rows = m_dm.store().select(kTable, {}, {}, {QStringLiteral("PG")});
    if (filter)
        rows.removeIf([](const Row& r) { return !visible(r.value("PG").toInt()); });
    // The stable sort keeps groups with the same alias in PG order, which settles the group that
    // the import picks for a shared alias.
    if (order == Order::Alias)
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return a.value("alias").toString().compare(b.value("alias").toString(), Qt::CaseInsensitive) < 0;
        });
    return rows;
}

std::optional<Row> DiscountGroups::group(int pg) const {
    return m_dm.store().findFirst(kTable, QStringLiteral("PG"), pg);
}

bool DiscountGroups::setDiscount(int pg, double rab) {
    const auto g = group(pg);
    if (!g) {
        m_prompter.message(QStringLiteral("Record nem található"), Prompter::Kind::Warning);
        return false;
    }
    Row r;
    r.rowid = g->rowid;
    r.set("Rab", rab);
    return m_dm.post(QStringLiteral("Tblrabat"), r);
}

bool DiscountGroups::acceptsCodeKey(QChar c) {
    return c.isDigit() || c == u'-';
}

DiscountGroups::NewGroup DiscountGroups::create(const QString& codeText, const QString& name, const QString& alias) {
    const auto code = groupCode(codeText);
    // Unreadable text becomes 0 here. The accepted codes are 1 to 199 and 991 to 999, and the
    // checks run in the order code, existing group, name, so the first one that fails decides the
    // message.
    const int n = code.value_or(0);
    if (!code || !((n >= 1 && n < 200) || (n > 990 && n < 1000))) {
        m_prompter.message(QStringLiteral("Csoportkód 1 és 200 közé eshet!"), Prompter::Kind::Warning);
        return NewGroup::BadCode;
    }
    if (group(n)) {
        m_prompter.message(QStringLiteral("Csoportkód már létezik!"), Prompter::Kind::Warning);
        return NewGroup::Exists;
    }
    if (name.trimmed().isEmpty()) {
        m_prompter.message(QStringLiteral("Adjon meg egy nevet!"), Prompter::Kind::Warning);
        return NewGroup::NoName;
    }
    Store& s = m_dm.store();
    try {
        Store::Transaction tx(s);
        // Both codes are written in one transaction: 12 gives the rows 12 and -12 with the same
        // name and alias, each at discount 0.
        for (int pg : {n, -n}) {
            // A mirror group left over from an earlier group of this code is taken over.
            if (const auto old = group(pg))
                s.remove(kTable, old->rowid);
            Row r = Store::newRow(*findTable(kTable));
            r.set("PG", pg);
            r.set("Neve", name.left(20));
            r.set("alias", alias.left(2));
            r.set("Rab", 0.0);
            s.insert(kTable, r);
        }
        tx.commit();
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return NewGroup::Failed;
    }
    return NewGroup::Created;
}

// Group and mirror are removed independently, so a missing one costs a message but does not stop
// the removal of the other. The result reports only the row of the code as entered, not its
// mirror.
bool DiscountGroups::removeGroup(const QString& codeText) {
    const int n = groupCode(codeText).value_or(0);
    Store& s = m_dm.store();
    bool removed = false;
    try {
        Store::Transaction tx(s);
        if (const auto g = group(n)) {
            s.remove(kTable, g->rowid);
            removed = true;
        } else {
            m_prompter.message(QStringLiteral("Record nem található"), Prompter::Kind::Warning);
        }
        if (const auto g = group(-n))
            s.remove(kTable, g->rowid);
        else
            m_prompter.message(QStringLiteral("-Record nem található"), Prompter::Kind::Warning);
        tx.commit();
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
    return removed;
}

int DiscountGroups::copyToMirrors() {
    Store& s = m_dm.store();
    int copied = 0;
    try {
        Store::Transaction tx(s);
        QList<Row> rows = s.select(kTable, {}, {}, {QStringLiteral("PG")});
        // From the highest code down, the loop can stop at the first code of 1 or less. With 3, 2,
        // 1, -2 and -3 it copies 3 and 2 and returns 2. The list was read beforehand, so mirrors
        // added on the way are not visited.
        std::reverse(rows.begin(), rows.end());
        for (const Row& g : rows) {
            const int n = g.value("PG").toInt();
            if (n <= 1)
                break; // group 1 and everything below keep their discounts
            const QVariant rab = g.value("Rab");
            if (auto mirror = group(-n)) {
                if (mirror->value("Rab") != rab) {
                    Row r;
                    r.rowid = mirror->rowid;
                    r.set("Rab", rab);
                    s.update(kTable, r);
                }
            } else {
                // A missing mirror is created with only the code and the discount set; the name
                // and alias are not copied from the group.
                Row r = Store::newRow(*findTable(kTable));
                r.set("PG", -n);
                r.set("Rab", rab);
                s.insert(kTable, r);
            }
            ++copied;
        }
        tx.commit();
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return 0;
    }
    return copied;
}

// ---- export ---------------------------------------------------------------------------

QString DiscountGroups::exportPath(const ProgramFolders& folders) {
    return workbookWritePath(folders.utvonal + QStringLiteral("text"), QStringLiteral("rabat"));
}

bool DiscountGroups::exportWorkbook(const QString& path) {
    TableData table;
    // The columns come from the table definition, so a field added there appears in the workbook
    // without a change here. The select has no filter, so mirrors are exported too.
    for (const FieldDef& f : findTable(kTable)->fields)
        table.columns << f.name;
    try {
        for (const Row& r : m_dm.store().select(kTable, {}, {}, {QStringLiteral("PG")})) {
            QVariantList values;
            for (const QString& c : table.columns)
                values << r.value(c);
            table.rows << values;
        }
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
    QString error;
    if (!QDir(QFileInfo(path).absolutePath()).exists() ||
        !writeTablesWorkbook(path, {{QStringLiteral("rabat"), table}}, &error)) {
        m_prompter.message(exportFailedMessage(QStringLiteral("text")), Prompter::Kind::Error);
        return false;
    }
    m_prompter.message(QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"),
                       Prompter::Kind::Information);
    return true;
}

bool DiscountGroups::exportAndShow(const ProgramFolders& folders, const FilePresenter& presenter) {
    const QString path = exportPath(folders);
    if (!exportWorkbook(path))
        return false;
    presenter.show(path, 8);
    return true;
}

// ---- import ---------------------------------------------------------------------------

bool DiscountGroups::importDiscounts(const ProgramFolders& folders) {
    // Reads krabat, checks its rows, writes erabat and changes the store last, so a refused row or
    // a failed save leaves the discounts as they were.
    const QString textFolder = folders.utvonal + QStringLiteral("text");
    const QString erabat = workbookWritePath(textFolder, QStringLiteral("erabat"));

    const QString krabat = resolveWorkbookPath(textFolder, QStringLiteral("krabat"));
    if (krabat.isEmpty()) {
        // A pipe, a device or a folder of that name counts as missing, and the message says where it was looked for.
        m_prompter.message(QStringLiteral("Krabat.xls nem létezik!\n%1")
                               .arg(QDir::toNativeSeparators(workbookWritePath(textFolder, QStringLiteral("krabat")))),
                           Prompter::Kind::Warning);
        return false;
    }
    QString error;
    auto book = readWorkbook(krabat, &error);
    if (!book || book->sheets.isEmpty()) {
        m_prompter.message(error.isEmpty() ? QStringLiteral("Krabat.xls nem létezik!") : error, Prompter::Kind::Error);
        return false;
    }
    // This is a reference into the book, so the codes and aliases set below are in the sheets that
    // are later written to erabat.
    Sheet& sheet = book->sheets.first();

    QList<Row> shown;
    try {
        shown = view(true, Order::Alias);
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
    // First pass: aliases become group codes (column D keeps the alias as text).
    struct Discount {
        int row;
        QVariant code;
        double rab;
    };
    QList<Discount> discounts;
    ImportRefusal refusal(krabat);
    // Row 0 is skipped as the heading, and the first empty cell in column A ends the reading, so
    // rows after a gap give no discounts.
    for (int r = 1; r < sheet.rowCount() && !cellText(sheet.cell(r, 0)).isEmpty(); ++r) {
        const QString alias = cellText(sheet.cell(r, 0));
        bool numeric = false;
        const int asNumber = alias.toInt(&numeric);
        sheet.setCell(r, 3, numeric && asNumber >= 1 && asNumber <= 100 ? QStringLiteral("'") + alias : alias);
        // The first match in the view wins, which for a shared alias is the lowest PG. Without a
        // match column A stays as it is, so a number there is later taken as the group code
        // itself.
        for (const Row& g : shown)
            if (g.value("alias").toString().trimmed().compare(alias, Qt::CaseInsensitive) == 0) {
                sheet.setCell(r, 0, double(g.value("PG").toInt()));
                break;
            }
        const auto rab = numberCell(sheet.cell(r, 2));
        // An empty discount cell reads as 0 and is accepted; 100 passes, while -1, 101 and text
        // without a number are refused. The loop goes on after a refusal, so further bad rows are
        // collected too.
        if (!rab || *rab < 0 || *rab > 100) {
            refusal.rowProblem(
                r, r + 1, QStringLiteral("Rab"),
                QStringLiteral("Spalte C: \"%1\" ist kein Rabatt von 0 bis 100").arg(cellText(sheet.cell(r, 2))));
            continue;
        }
        discounts.append({r, sheet.cell(r, 0), *rab});
    }
    // Groups the file does not name go to 0: a file without rows would set every group to 0.
    if (discounts.isEmpty() && !refusal.any())
        refusal.fileProblem(QStringLiteral("die Arbeitsmappe hat keine Rabattzeile"));
    if (refusal.any()) {
        m_prompter.message(refusal.text() + QStringLiteral("\nEs wurde nichts geändert."), Prompter::Kind::Error);
        return false;
    }
    // The old results go only after the rows have passed the checks. The .xls is removed by name
    // as well, so that an older copy does not stay beside the new file.
    QFile::remove(erabat);
    QFile::remove(QDir(textFolder).filePath(QStringLiteral("erabat.xls")));
    WorkbookWriter out(erabat);
    for (const Sheet& s : book->sheets) {
        SheetWriter& w = out.addSheet(s.name());
        for (int r = 0; r < s.rowCount(); ++r)
            w.writeRow(r, s.row(r));
    }
    if (!out.save(&error)) {
        m_prompter.message(error, Prompter::Kind::Error);
        return false;
    }

    // Second pass: the discounts of the groups named by code, the others of the view at 0.
    Store& s = m_dm.store();
    try {
        Store::Transaction tx(s);
        QHash<int, double> rab;
        for (const Row& g : shown)
            rab.insert(g.value("PG").toInt(), 0.0);
        for (const Discount& d : discounts) {
            // A code set as the double 12.0 comes back from cellText as "12". Unknown aliases and
            // codes outside the view are passed over, and of two rows for one group the later one
            // counts.
            const auto code = groupCode(cellText(d.code));
            if (code && rab.contains(*code))
                rab[*code] = d.rab;
        }
        // Groups the file did not name still hold the 0 from above and are cleared here; those
        // already at their value are not written.
        for (const Row& g : shown) {
            const double v = rab.value(g.value("PG").toInt());
            if (g.value("Rab").toDouble() == v)
                continue;
            Row r;
            r.rowid = g.rowid;
            r.set("Rab", v);
            s.update(kTable, r);
        }
        tx.commit();
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        return false;
    }
    m_prompter.message(QStringLiteral("Importálás sikeresen befejeződött!"), Prompter::Kind::Information);
    return true;
}

} // namespace hv
