#include "shell/SystemCommands.h"

#include "data/Store.h"
#include "data/TDM.h"
#include "platform/ConfigPaths.h"
#include "platform/FolderUpdate.h"
#include "platform/Prompter.h"
#include "platform/spreadsheet/TableSheet.h"
#include "shell/Startup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <filesystem>

namespace hv {

namespace {

const char* kInfoTable = "mentes_info";

QString datasetIdentity(const TDM& dm) {
    const QString folder = const_cast<TDM&>(dm).folders().dataFolder();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

QStringList columnsOf(SQLite::Database& db, const QString& schema, const QString& table) {
    QStringList cols;
    SQLite::Statement st(db, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, quoteIdent(table)).toStdString());
    while (st.executeStep())
        cols << QString::fromStdString(st.getColumn(1).getString());
    return cols;
}

bool folderHasFiles(const QString& folder) {
    return QFileInfo(folder).isDir() &&
           !QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

} // namespace

SystemCommands::SystemCommands(TDM& dm, Prompter& prompter, QString localBackupFolder, QString workingFolder)
    : m_dm(dm), m_p(prompter), m_localBackup(std::move(localBackupFolder)), m_working(std::move(workingFolder)) {}

QString SystemCommands::backupFolder() const { return joinPath(m_localBackup, QStringLiteral("HV-RUVO")); }

QString SystemCommands::backupFile() const { return joinPath(backupFolder(), QStringLiteral("mentes.sqlite")); }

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
    static const QStringList f{QStringLiteral("Nracsr.txt"), QStringLiteral("Nracso.txt"), QStringLiteral("Ndracsr.txt"),
                               QStringLiteral("Ndracso.txt")};
    return f;
}

bool SystemCommands::fail(const QString& text) {
    m_p.message(text, Prompter::Kind::Error);
    return false;
}

std::optional<QStringList> SystemCommands::backupTables(QString* error) const {
    QStringList tables, unknown;
    for (const Row& r : m_dm.store().select(QStringLiteral("filenev"))) {
        const QString name = r.value(QStringLiteral("filenev")).toString().trimmed();
        if (name.isEmpty())
            continue;
        const TableDef* t = findTable(name);
        if (!t)
            unknown << name;
        else if (!tables.contains(t->sqlName))
            tables << t->sqlName;
    }
    if (!unknown.isEmpty()) {
        if (error)
            *error = QStringLiteral("filenev.db nennt Tabellen, die es im Datenbestand nicht gibt: %1")
                         .arg(unknown.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    return tables;
}

bool SystemCommands::copyRabatFolder(const QString& from, const QString& to, QString* error) {
    if (!folderHasFiles(from))
        return true; // nothing to copy
    const FolderUpdateResult r = updateFolder(from, to);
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

bool SystemCommands::backup() {
    QString error;
    const auto tables = backupTables(&error);
    if (!tables)
        return fail(QStringLiteral("Die Sicherung wurde nicht erstellt.\n%1").arg(error));
    if (!QDir().mkpath(backupFolder()) || !QFileInfo(backupFolder()).isWritable())
        return fail(QStringLiteral("Die Sicherung wurde nicht erstellt.\nDer Ordner %1 kann nicht angelegt oder "
                                   "beschrieben werden.")
                        .arg(backupFolder()));
    const QString tmp = backupFile() + QStringLiteral(".new");
    QFile::remove(tmp);
    m_p.progressBegin(QStringLiteral("Sicherung"), 3);
    try {
        {
            SQLite::Database dest(tmp.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // A consistent copy of the data set, even while it is being written.
            SQLite::Backup bk(dest, m_dm.store().db());
            bk.executeStep(-1);
            m_p.progressStep(1);
            dest.exec("PRAGMA journal_mode=DELETE");
            dest.exec("PRAGMA foreign_keys=OFF");
            QStringList drop;
            {
                SQLite::Statement st(dest, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
                while (st.executeStep()) {
                    const QString name = QString::fromStdString(st.getColumn(0).getString());
                    if (!tables->contains(name))
                        drop << name;
                }
            }
            SQLite::Statement views(dest, "SELECT name FROM sqlite_master WHERE type='view'");
            QStringList viewNames;
            while (views.executeStep())
                viewNames << QString::fromStdString(views.getColumn(0).getString());
            views.reset();
            dest.exec("BEGIN");
            for (const QString& v : viewNames)
                dest.exec(QStringLiteral("DROP VIEW %1").arg(quoteIdent(v)).toStdString());
            for (const QString& t : drop)
                dest.exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(t)).toStdString());
            dest.exec(QStringLiteral("CREATE TABLE %1 (key TEXT PRIMARY KEY, value TEXT)").arg(kInfoTable).toStdString());
            SQLite::Statement ins(dest, QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(kInfoTable).toStdString());
            const QList<std::pair<QString, QString>> info{
                {"dataset", datasetIdentity(m_dm)},
                {"schema", QString::number(Store::SchemaVersion)},
                {"tables", tables->join(',')},
                {"created", QDateTime::currentDateTime().toString(Qt::ISODate)}};
            for (const auto& [k, v] : info) {
                ins.bind(1, k.toStdString());
                ins.bind(2, v.toStdString());
                ins.exec();
                ins.reset();
            }
            dest.exec("COMMIT");
            dest.exec("VACUUM");
        }
        m_p.progressStep(2);
        if (!copyRabatFolder(joinPath(m_dm.folders().utvonal, QStringLiteral("rabat")),
                             joinPath(backupFolder(), QStringLiteral("rabat")), &error)) {
            QFile::remove(tmp);
            m_p.progressEnd();
            return fail(QStringLiteral("Die Sicherung wurde nicht erstellt.\nDer Ordner \"rabat\" kann nicht "
                                       "gesichert werden: %1")
                            .arg(error));
        }
        std::filesystem::rename(QFile::encodeName(tmp).toStdString(), QFile::encodeName(backupFile()).toStdString());
    } catch (const std::exception& e) {
        QFile::remove(tmp);
        m_p.progressEnd();
        return fail(QStringLiteral("Die Sicherung wurde nicht erstellt.\n%1").arg(QString::fromUtf8(e.what())));
    }
    m_p.progressStep(3);
    m_p.progressEnd();
    return true;
}

bool SystemCommands::askAndRestore() {
    if (!m_p.askYesNo(restoreQuestion()))
        return false;
    return restore();
}

bool SystemCommands::restore() {
    const QString file = backupFile();
    const QString refused = QStringLiteral("Die Sicherung wurde nicht zurückgeladen.\n");
    if (!QFileInfo(file).isFile())
        return fail(refused + QStringLiteral("Es gibt keine Sicherung: %1").arg(file));

    // What the backup is, before anything is touched.
    QHash<QString, QString> info;
    try {
        SQLite::Database bk(file.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement st(bk, QStringLiteral("SELECT key, value FROM %1").arg(kInfoTable).toStdString());
        while (st.executeStep())
            info.insert(QString::fromStdString(st.getColumn(0).getString()),
                        QString::fromStdString(st.getColumn(1).getString()));
    } catch (const std::exception& e) {
        return fail(refused + QStringLiteral("%1 ist keine Sicherung dieses Programms (%2).")
                                  .arg(file, QString::fromUtf8(e.what())));
    }
    if (info.value("dataset") != datasetIdentity(m_dm))
        return fail(refused + QStringLiteral("Die Sicherung stammt aus einem anderen Datenbestand:\n%1\n"
                                             "Aktueller Datenbestand:\n%2")
                                  .arg(info.value("dataset"), datasetIdentity(m_dm)));
    if (info.value("schema") != QString::number(Store::SchemaVersion))
        return fail(refused + QStringLiteral("Die Sicherung stammt aus einer anderen Programmversion "
                                             "(Tabellenversion %1, erwartet %2).")
                                  .arg(info.value("schema"))
                                  .arg(Store::SchemaVersion));
    const QStringList tables = info.value("tables").split(',', Qt::SkipEmptyParts);

    // The folder is staged first so that a failure there changes nothing.
    const QString rabatBackup = joinPath(backupFolder(), QStringLiteral("rabat"));
    const QString rabat = joinPath(m_dm.folders().utvonal, QStringLiteral("rabat"));
    Store& store = m_dm.store();
    SQLite::Database& db = store.db();
    m_p.progressBegin(QStringLiteral("Wiederherstellung"), int(tables.size()) + 1);
    bool attached = false;
    try {
        SQLite::Statement attach(db, "ATTACH DATABASE ? AS mentes");
        attach.bind(1, QFile::encodeName(file).toStdString());
        attach.exec();
        attached = true;
        for (const QString& t : tables) {
            if (!findTable(t))
                throw std::runtime_error(QStringLiteral("unbekannte Tabelle %1").arg(t).toStdString());
            if (columnsOf(db, "mentes", t) != columnsOf(db, "main", t))
                throw std::runtime_error(
                    QStringLiteral("die Felder der Tabelle %1 passen nicht zum Datenbestand").arg(t).toStdString());
        }
        {
            Store::Transaction tx(store);
            // Rules that guard single deletions would stop a whole table from
            // being replaced; they are put back before the commit.
            QStringList triggers;
            {
                QStringList names;
                for (const QString& t : tables)
                    names << QStringLiteral("'%1'").arg(t);
                SQLite::Statement st(db, QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type='trigger' "
                                                        "AND tbl_name IN (%1)")
                                             .arg(names.join(','))
                                             .toStdString());
                while (st.executeStep()) {
                    triggers << QString::fromStdString(st.getColumn(1).getString());
                    db.exec(QStringLiteral("DROP TRIGGER main.%1")
                                .arg(quoteIdent(QString::fromStdString(st.getColumn(0).getString())))
                                .toStdString());
                }
            }
            int n = 0;
            for (const QString& t : tables) {
                db.exec(QStringLiteral("DELETE FROM main.%1").arg(quoteIdent(t)).toStdString());
                db.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM mentes.%1").arg(quoteIdent(t)).toStdString());
                store.touch(t);
                m_p.progressStep(++n);
            }
            for (const QString& sql : triggers)
                db.exec(sql.toStdString());
            tx.commit();
        }
        db.exec("DETACH DATABASE mentes");
        attached = false;
    } catch (const std::exception& e) {
        if (attached) {
            try {
                db.exec("DETACH DATABASE mentes");
            } catch (const std::exception&) {
            }
        }
        m_p.progressEnd();
        m_dm.invalidateCaches();
        return fail(refused + QString::fromUtf8(e.what()));
    }
    m_dm.invalidateCaches();
    QString error;
    const bool folderOk = copyRabatFolder(rabatBackup, rabat, &error);
    m_p.progressStep(int(tables.size()) + 1);
    m_p.progressEnd();
    if (!folderOk)
        return fail(QStringLiteral("Die Tabellen wurden zurückgeladen, der Ordner \"rabat\" nicht:\n%1").arg(error));
    return true;
}

bool SystemCommands::askAndRebuildWorkingTables() {
    if (!m_p.askYesNo(rebuildQuestion()))
        return false;
    return rebuildWorkingTables();
}

bool SystemCommands::rebuildWorkingTables() {
    try {
        hv::rebuildWorkingTables(m_dm.store());
    } catch (const StoreError& e) {
        m_dm.invalidateCaches();
        return fail(e.message());
    }
    m_dm.invalidateCaches();
    return true;
}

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
    static const QList<std::pair<const char*, const char*>> sheets{
        {"modul", "modul"},     {"garnitur", "garnitura"}, {"modulnev", "modulnev"},
        {"profil", "profil"},   {"converter", "converter"}, {"profilnev", "profilnev"},
        {"tipus", "tipus"},     {"import", "import"},       {"csoport", "csoport"}};
    const QString target = path.isEmpty() ? masterExportFile() : path;
    const QString failed = QStringLiteral("Hiba az exportálásban!\nIsmételje meg újra!");
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return fail(failed + QStringLiteral("\n%1").arg(target));
    QList<std::pair<QString, TableData>> tables;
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
                for (const FieldDef& f : t->fields)
                    values << r.value(f.name);
                d.rows << values;
            }
            tables.append({QString::fromLatin1(sheet), d});
            m_p.progressStep(++n);
        }
    } catch (const StoreError& e) {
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
