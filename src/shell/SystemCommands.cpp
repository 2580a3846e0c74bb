/*
 * Puts a yes/no question in front of the backup, the restore and the rebuild, and carries out the
 * rebuild, the grid layout reset and the workbook export. The last three report failures through
 * fail(), which shows the text and supplies the false they return. Declining a question gives
 * false as well, but without a message, so the result alone does not tell a refusal from a
 * failure. Table data is reached through m_dm, whose caches have to be dropped once the working
 * tables were touched.
 */
#include "shell/SystemCommands.h"

#include "data/Store.h"
#include "data/TDM.h"
#include "platform/ConfigPaths.h"
#include "platform/FolderUpdate.h"
#include "platform/Prompter.h"
#include "platform/spreadsheet/TableSheet.h"
#include "shell/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace hv {

namespace {

// Subfolders and hidden entries count too, so a folder that holds only an empty subfolder still
// gives true. A missing path or a plain file gives false at isDir().
bool folderHasFiles(const QString& folder) {
    return QFileInfo(folder).isDir() &&
           !QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

} // namespace

// Only references to `dm` and `prompter` are kept, so both must outlive this object; the two paths
// are its own copies.
SystemCommands::SystemCommands(TDM& dm, Prompter& prompter, QString localBackupFolder, QString workingFolder)
    : m_dm(dm), m_p(prompter), m_localBackup(std::move(localBackupFolder)), m_working(std::move(workingFolder)) {}

QString SystemCommands::backupFolder() const {
    return joinPath(m_localBackup, QStringLiteral("HV-RUVO"));
}

QString SystemCommands::backupFile() const {
    return joinPath(backupFolder(), QStringLiteral("mentes.sqlite"));
}

QString SystemCommands::backupQuestion() {
    return QStringLiteral("Az utolsó mentés felülíródik!\nBiztosan felülírja?\n\nMentett táblák:\n"
                          "           Vevö törzs\n           Rendelések\n           Raktárkészlet");
}

QString SystemCommands::restoreQuestion() {
    return QStringLiteral("Az elözö mentés visszaállítása!\nBiztosan visszaállítja?\n\nVisszaállított táblák:\n"
                          "           Vevö törzs\n           Rendelések\n           Raktárkészlet");
}

QString SystemCommands::rebuildQuestion() {
    return QStringLiteral("Összesítő táblák hiba üzenet esetén az adat táblák\nhelyreállíthatók, de tartalmuk "
                          "elveszik!\n\nHelyreállításhoz nyomja meg az igen gombot!");
}

const QStringList& SystemCommands::gridLayoutFiles() {
    // Current and default layouts of the partial-summary ("r") and order-list ("o") grids.
    static const QStringList f{QStringLiteral("Nracsr.txt"), QStringLiteral("Nracso.txt"),
                               QStringLiteral("Ndracsr.txt"), QStringLiteral("Ndracso.txt")};
    return f;
}

// The result is false in every case, so a command can report and leave in one statement.
bool SystemCommands::fail(const QString& text) {
    m_p.message(text, Prompter::Kind::Error);
    return false;
}

// An absent or empty source counts as success and leaves `to` untouched. `error` is written only
// when the result is false and must point to a string.
bool SystemCommands::copyRabatFolder(const QString& from, const QString& to, QString* error) {
    if (!folderHasFiles(from))
        return true; // nothing to copy
    const FolderUpdateResult r = updateFolder(from, to);
    // When the update gives no text of its own, the source path stands in, so the caller has
    // something to show.
    if (r.status != FolderUpdateResult::Status::Done) {
        *error = r.error.isEmpty() ? from : r.error;
        return false;
    }
    return true;
}

bool SystemCommands::askAndBackup() {
    if (!m_p.askYesNo(backupQuestion()))
        return false;
    return backup();
}

bool SystemCommands::askAndRestore() {
    if (!m_p.askYesNo(restoreQuestion()))
        return false;
    return restore();
}

bool SystemCommands::askAndRebuildWorkingTables() {
    if (!m_p.askYesNo(rebuildQuestion()))
        return false;
    return rebuildWorkingTables();
}

bool SystemCommands::rebuildWorkingTables() {
    try {
        // The qualifier is needed: inside the class the plain name means this member, which hides
        // the free function.
        hv::rebuildWorkingTables(m_dm.store());
    } catch (const StoreError& e) {
        // The exception does not tell how far the rebuild got, so cached rows are dropped on this
        // path too.
        m_dm.invalidateCaches();
        return fail(e.message());
    }
    m_dm.invalidateCaches();
    return true;
}

// A file that cannot be deleted does not stop the loop: the others are still tried, and one
// message lists all that are left. A layout that is not found counts as already reset, so running
// this twice succeeds.
bool SystemCommands::resetGridLayouts() {
    QStringList left;
    for (const QString& name : gridLayoutFiles()) {
        const QString path = findFileNoCase(m_working, name);
        if (!path.isEmpty() && !QFile::remove(path))
            left << path;
    }
    if (!left.isEmpty())
        return fail(QStringLiteral("Diese Dateien können nicht gelöscht werden:\n%1").arg(left.join('\n')));
    return true;
}

QString SystemCommands::masterExportFile() const {
    return joinPath(m_dm.folders().utvonal, QStringLiteral("text/tablak.xlsx"));
}

bool SystemCommands::exportMasterTables(const QString& path) {
    // Sheet name first, table name second; they differ for "garnitur", which is filled from
    // "garnitura". A table added here must be one that findTable() knows, as its result is used
    // directly.
    static const QList<std::pair<const char*, const char*>> sheets{
        {"modul", "modul"},   {"garnitur", "garnitura"},  {"modulnev", "modulnev"},
        {"profil", "profil"}, {"converter", "converter"}, {"profilnev", "profilnev"},
        {"tipus", "tipus"},   {"import", "import"},       {"csoport", "csoport"}};
    const QString target = path.isEmpty() ? masterExportFile() : path;
    const QString failed = QStringLiteral("Hiba az exportálásban!\nIsmételje meg újra!");
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Removing the old workbook first shows a target that cannot be replaced before any table is
    // read.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return fail(failed + QStringLiteral("\n%1").arg(target));
    QList<std::pair<QString, TableData>> tables;
    // One step per sheet plus one for writing the workbook: with nine sheets the total is 10, and
    // the loop reports 1 to 9.
    m_p.progressBegin(QStringLiteral("Export"), int(sheets.size()) + 1);
    try {
        int n = 0;
        for (const auto& [sheet, table] : sheets) {
            const TableDef* t = findTable(QString::fromLatin1(table));
            TableData d;
            for (const FieldDef& f : t->fields)
                d.columns << f.name;
            for (const Row& r : m_dm.store().select(*t)) {
                QVariantList values;
                // Values follow the same field order as the column heads above, which keeps each
                // cell under its own head.
                for (const FieldDef& f : t->fields)
                    values << r.value(f.name);
                d.rows << values;
            }
            tables.append({QString::fromLatin1(sheet), d});
            m_p.progressStep(++n);
        }
    } catch (const StoreError& e) {
        // Progress is ended before the message on this path as well as on the normal one.
        m_p.progressEnd();
        return fail(failed + QStringLiteral("\n%1").arg(e.message()));
    }
    QString error;
    const bool ok = writeTablesWorkbook(target, tables, &error);
    m_p.progressEnd();
    if (!ok)
        return fail(failed + QStringLiteral("\n%1").arg(error));
    m_p.message(QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
    return true;
}

} // namespace hv
