/*
 * Turns edits of types, sets, modules and module names into store writes. Reads go to the store
 * under table names such as tipus, while posts and deletions go through the TDM under dataset
 * names such as tbltipus. A post method first collects a complaint text, where empty means
 * acceptable, and the shared post helper either shows it or passes the row on. The set methods
 * work on a remembered set code, so chooseSet or setSetCode has to run before setRows and
 * newSetRow give rows of the wanted set.
 */
#include "masterdata/MasterMaintenance.h"

#include "data/TDM.h"
#include "masterdata/MasterCodes.h"
#include "masterdata/MasterRules.h"

namespace hv {

namespace {

// The old engine's text for a changed key that detail rows still use.
const char* kDetailRowsChanged = "Master has detail records. Cannot delete or modify.";

// Takes the list by value, so the sort leaves the caller's rows alone. The stable sort keeps rows
// whose texts differ only in case in the order the store gave them.
QList<Row> nearest(QList<Row> rows, const QString& field) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        return a.value(field).toString().compare(b.value(field).toString(), Qt::CaseInsensitive) < 0;
    });
    return rows;
}

// Relies on the list being sorted by the same field with the same case-insensitive comparison, as
// nearest does. With A10, B20 and C30 the text "b" stops at B20, an empty text gives the first
// row, and a text beyond the last entry gives nullopt.
std::optional<Row> firstNotLess(const QList<Row>& sorted, const QString& field, const QString& text) {
    for (const Row& r : sorted)
        if (r.value(field).toString().compare(text, Qt::CaseInsensitive) >= 0)
            return r;
    return std::nullopt;
}

} // namespace

QString notAnIntegerMessage(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

MasterMaintenance::MasterMaintenance(TDM& dm, Prompter& prompter) : m_dm(dm), m_prompter(prompter) {}

// The result is false in all cases, so a caller can show the message and leave with a single
// return statement.
bool MasterMaintenance::refuse(const QString& why) {
    m_prompter.message(why, Prompter::Kind::Warning);
    return false;
}

// The complaint is worked out by the caller before this runs; a non-empty one ends here and the
// TDM never sees the row.
bool MasterMaintenance::post(const QString& dataset, Row& row, const QString& why) {
    if (!why.isEmpty())
        return refuse(why);
    return m_dm.post(dataset, row);
}

// ---- types ----------------------------------------------------------------------

QList<Row> MasterMaintenance::types() {
    return m_dm.store().select("tipus");
}

Row MasterMaintenance::newType() {
    return Store::newRow(*findTable("tipus"));
}

// The duplicate search also finds the stored version of the row being edited, so rows are told
// apart by rowid. If row 7 has code 12 and is posted unchanged, it finds only itself and passes;
// another row with code 12 finds row 7 and is refused. The search is skipped once the rules have
// complained, which keeps their message.
bool MasterMaintenance::postType(Row& row) {
    QString why = MasterRules(m_dm.store()).checkType(row);
    if (why.isEmpty())
        for (const Row& other : m_dm.store().select("tipus", "\"Tipuskod\" = ?", {row.value("Tipuskod")}))
            if (other.rowid != row.rowid)
                why = QStringLiteral("Den Typcode %1 gibt es schon.").arg(row.value("Tipuskod").toInt());
    return post("tbltipus", row, why);
}

bool MasterMaintenance::deleteType(qint64 rowid) {
    // Types get this check ahead of deleteRow, and a false answer ends the deletion there. The
    // other delete methods of this class call deleteRow directly.
    if (!m_dm.TblmodulBeforeDelete("tbltipus"))
        return false;
    return m_dm.deleteRow("tbltipus", rowid);
}

// ---- sets -----------------------------------------------------------------------

void MasterMaintenance::chooseSet(int typeCode, int hingeIndex, int materialIndex) {
    m_setCode = setCodeOf(typeCode, hingeIndex, materialIndex);
}

QList<Row> MasterMaintenance::setRows() {
    return m_dm.store().select("garnitura", "\"Garkod\" = ?", {m_setCode});
}

Row MasterMaintenance::newSetRow() {
    // Starts from a blank row, so fields other than these four stay unset until the caller fills
    // them. Nothing is stored before postSetRow.
    Row r;
    r.set("Garkod", m_setCode);
    r.set("Meretkod", 0);
    r.set("Darab", 1);
    r.set("Getriebe", 1);
    return r;
}

bool MasterMaintenance::postSetRow(Row& row) {
    return post("Tblgarnitur", row, MasterRules(m_dm.store()).checkSetRow(row));
}

bool MasterMaintenance::deleteSetRow(qint64 rowid) {
    return m_dm.deleteRow("Tblgarnitur", rowid);
}

bool MasterMaintenance::setGearText(Row& row, const QString& text) {
    const auto gear = gearFromBoxText(text);
    if (!gear) {
        // The message quotes just the first two characters: "ab cd" is reported as 'ab'. Returning
        // here, before the set below, is what leaves the old gear in the row.
        m_prompter.message(notAnIntegerMessage(text.left(2)), Prompter::Kind::Error);
        return false;
    }
    row.set("Getriebe", *gear);
    return true;
}

// ---- modules --------------------------------------------------------------------

QList<Row> MasterMaintenance::moduleRows(const QString& modulkod) {
    return m_dm.store().select("modul", "\"Modulkod\" = ?", {modulkod.trimmed()});
}

// Trims the code just as moduleRows does, so a row started here and posted is found again under
// the same input, even with blanks around it.
Row MasterMaintenance::newModuleRow(const QString& modulkod) {
    Row r;
    r.set("Modulkod", modulkod.trimmed());
    return r;
}

bool MasterMaintenance::postModuleRow(Row& row) {
    return post("Tblmodulkarb", row, MasterRules(m_dm.store()).checkModuleRow(row));
}

bool MasterMaintenance::deleteModuleRow(qint64 rowid) {
    return m_dm.deleteRow("Tblmodulkarb", rowid);
}

bool MasterMaintenance::copyOrderNumber(Row& part, OrderNumberField field, const QString& catalogueBsnr) {
    const QString name = field == OrderNumberField::BSNR ? QStringLiteral("BSNR") : QStringLiteral("TSBSNR");
    // A field holding only blanks counts as empty, and then the question is not asked at all. The
    // number goes into the passed row alone; it reaches the store when the caller posts that row.
    if (!part.value(name).toString().trimmed().isEmpty() && !m_prompter.askOkCancel(QStringLiteral("Felül írja?")))
        return false;
    part.set(name, catalogueBsnr);
    return true;
}

// ---- module names ---------------------------------------------------------------

QList<Row> MasterMaintenance::moduleNames(bool byName) {
    return m_dm.store().select("modulnev", {}, {}, byName ? QStringList{"Modulnev"} : QStringList{"Modulkod"});
}

bool MasterMaintenance::postModuleName(Row& row) {
    QString why = MasterRules(m_dm.store()).checkModuleName(row);
    // A code that sets or modules use keeps its name row: renaming it would cut them off.
    if (why.isEmpty() && row.rowid != 0)
        if (const auto old = m_dm.store().byRowid("modulnev", row.rowid)) {
            // The row passed in already carries the edited code, so the old one is read back from
            // the store by rowid, and the lookups search for that old code. Renaming A1 to A2 is
            // refused while a modul or garnitura row still has A1; changing only Modulnev leaves
            // the codes equal and passes. New rows, with rowid 0, skip this check.
            const QString before = keyText(old->value("Modulkod"));
            if (before != keyText(row.value("Modulkod")) && (m_dm.store().findFirst("modul", "Modulkod", before) ||
                                                             m_dm.store().findFirst("garnitura", "Modulkod", before)))
                why = QString::fromLatin1(kDetailRowsChanged);
        }
    return post("Tblmodulnev", row, why);
}

bool MasterMaintenance::deleteModuleName(qint64 rowid) {
    return m_dm.deleteRow("Tblmodulnev", rowid);
}

// ---- searches -------------------------------------------------------------------

std::optional<Row> MasterMaintenance::nearestModuleName(const QString& text, bool byName) {
    const QString field = byName ? QStringLiteral("Modulnev") : QStringLiteral("Modulkod");
    return firstNotLess(nearest(m_dm.store().select("modulnev"), field), field, text);
}

// Here the database does the comparing and sorting, unlike nearestModuleName, which compares in
// memory without regard to case. Filter and order use the same field, so the first row is the
// nearest one. The field name is one of two fixed words and the text is bound as a parameter.
std::optional<Row> MasterMaintenance::nearestArticle(const QString& text, bool byArtikel) {
    const QString field = byArtikel ? QStringLiteral("ARTIKEL") : QStringLiteral("BSNR");
    const auto rows = m_dm.store().select("arlista", quoteIdent(field) + " >= ?", {text}, {field});
    if (!rows.isEmpty())
        return rows.first();
    return std::nullopt;
}

} // namespace hv
