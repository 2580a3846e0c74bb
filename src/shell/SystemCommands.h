#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace hv {

class Prompter;
class TDM;

// The maintenance commands of the "System" menu that work on whole tables
// and files: the per-user backup of the customer, order and stock tables and
// its restore, the rebuild of the working tables, the reset of the grid
// layouts and the spreadsheet export of the master tables.
class SystemCommands {
public:
    // `localBackupFolder`: the user's local data folder; the backup lives in
    // its "HV-RUVO" subfolder. `workingFolder`: where the grid layout files are.
    SystemCommands(TDM& dm, Prompter& prompter, QString localBackupFolder, QString workingFolder);

    QString backupFolder() const;
    QString backupFile() const; // one SQLite file with the backed-up tables

    static QString backupQuestion();
    static QString restoreQuestion();
    static QString rebuildQuestion();

    // "Speichern": asks, then backs up. False on No or on a failure (reported).
    bool askAndBackup();
    // Backup without asking ("Beenden"). The tables named in `filenev` are
    // copied with SQLite's online backup into a new file that is read back and
    // checked (soundness, tables, row counts) and only then replaces the
    // previous backup; the "rabat" folder likewise. Names in `filenev` the
    // data set has no table for are skipped with a note.
    bool backup();

    // "Kunde/Auftrage": asks, then restores.
    bool askAndRestore();
    // Restores the backed-up tables, then the "rabat" folder. The backup is
    // checked whole first (soundness of the file, its tables, fields and row
    // counts); the restored data set is built in a new file, checked again
    // and then replaces the live tables in one transaction. A damaged backup,
    // or one of another data set or schema version, is refused and nothing
    // is changed.
    bool restore();

    // "Zustande table": asks, then empties the order list, the partial
    // summary and the journal.
    bool askAndRebuildWorkingTables();
    bool rebuildWorkingTables();

    // "Table standard": deletes the four grid layout files. False (with a
    // message naming them) when one cannot be deleted.
    bool resetGridLayouts();

    // "Tales export Excel": one sheet per master table into `path`
    // (default: text/tablak.xlsx of the program root).
    bool exportMasterTables(const QString& path = {});
    QString masterExportFile() const;

    // The tables `filenev` names, resolved in the catalogue; names that are
    // no table of the data set go to `skipped`.
    QStringList backupTables(QStringList* skipped = nullptr) const;

    // The layout file names the reset deletes.
    static const QStringList& gridLayoutFiles();

private:
    bool fail(const QString& text);
    bool copyRabatFolder(const QString& from, const QString& to, QString* error);

    TDM& m_dm;
    Prompter& m_p;
    QString m_localBackup;
    QString m_working;
};

} // namespace hv
