/*
 * Holds the texts of the notes dialog and turns them into the block of values the order report
 * prints. The editable fields and the report's values are kept apart: edits reach the report only
 * when they are confirmed or taken over explicitly. The remarks also live in a text file in the
 * working folder, read when the dialog is shown and written on request.
 */
#include "orders/NotesModel.h"

#include "data/TDM.h"
#include "platform/FileLookup.h"
#include "platform/Prompter.h"
#include "session/FooterText.h"

#include <QDir>

namespace hv {

NotesModel::NotesModel(Prompter& prompter, const QString& workingFolder)
    : m_prompter(prompter), m_folder(workingFolder) {}

QString NotesModel::notesFilePath() const {
    // A file of the old program may differ in case only.
    const QString existing = findFileNoCase(m_folder, QStringLiteral("Megjegyzes.txt"));
    // When no such file exists yet, the standard spelling is returned, so a first save has a path
    // to create.
    return existing.isEmpty() ? QDir(m_folder).filePath(QStringLiteral("Megjegyzes.txt")) : existing;
}

void NotesModel::loadCustomers(TDM& dm) {
    m_customers.clear();
    try {
        for (const Row& row : dm.rows(QStringLiteral("Tblvevo")))
            m_customers.append(row.value(QStringLiteral("Vevonev")).toString());
    } catch (const StoreError& e) {
        // Names appended before the failure are dropped too, so the list is never left half
        // filled.
        m_customers.clear();
        m_prompter.message(e.message(), Prompter::Kind::Error);
    }
}

void NotesModel::chooseCustomer(int index) {
    // An index outside the list, such as -1 for no selection, leaves the addressee unchanged.
    if (index >= 0 && index < m_customers.size())
        m_addressee = m_customers[index];
}

void NotesModel::setKindIndex(int index) {
    if (index >= 0 && index < kinds().size())
        m_kind = index;
}

QString NotesModel::kindText() const {
    return kinds().value(m_kind);
}

QStringList NotesModel::remarkLines() const {
    // Splitting an empty string would give one empty line, so empty remarks return an empty list
    // instead.
    if (m_remarks.isEmpty())
        return {};
    QString text = m_remarks;
    // Line ends are unified first, so that "a\r\nb" gives "a" and "b" without a stray carriage
    // return.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

void NotesModel::shown() {
    // When the file can be read, its text replaces remarks typed since the last save.
    if (const auto text = readFooterFile(notesFilePath()))
        m_remarks = *text;
}

bool NotesModel::save() {
    const QString path = notesFilePath();
    QString error;
    if (writeFooterFile(path, remarkLines().join(QLatin1Char('\n')), &error))
        return true;
    m_prompter.message(
        QStringLiteral("Die Datei %1 kann nicht geschrieben werden:\n%2").arg(QDir::toNativeSeparators(path), error),
        Prompter::Kind::Error);
    return false;
}

CustomerBlock NotesModel::currentValues() const {
    return {m_addressee, kindText(), remarkLines(), m_orderNumber};
}

void NotesModel::confirm() {
    // This is a copy: later edits of the fields do not change it until the next confirmation.
    m_values = currentValues();
    m_cancelled = false;
}

void NotesModel::cancel() {
    // Only the report's values are emptied; the dialog's own fields keep their texts for the next
    // time.
    m_values = {};
    m_cancelled = true;
}

// Changes the dialog fields only; the report's values follow with the next confirm() or
// takeCurrentValues().
void NotesModel::handOver(const QString& customerName, const QString& orderNumber) {
    m_addressee = customerName;
    m_orderNumber = orderNumber;
}

} // namespace hv
