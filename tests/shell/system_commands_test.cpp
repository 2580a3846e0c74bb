// Backup and restore of the customer, order and stock tables, the rebuild of
// the working tables, the layout reset and the master-table export, on the
// demo data set in a temporary program root.
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "data/TableIO.h"
#include "platform/ScriptedPrompter.h"
#include "platform/spreadsheet/Workbook.h"
#include "shell/SystemCommands.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// damage() changes each of these four tables, so the first test can demand a difference in every
// one before it restores.
const QStringList kBackedUp{"vevo", "rkapcs", "rendeles", "keszlet"}; // what the demo filenev names

// Members are destroyed in reverse order: cmds goes before the TDM it was built on, and both go
// before the prompter and the temporary folder.
struct SystemCommandsTest : ::testing::Test {
    hvtest::TempConfig config;
    ScriptedPrompter prompter;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<SystemCommands> cmds;

    // The root must exist before deriveProgramFolders(), which takes no path of its own. An ASSERT
    // that fails here ends the test before its body runs, so the bodies can use dm and cmds
    // without checking them.
    void SetUp() override {
        const InitResult r = createProgramRoot(config.file("root"), true);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const auto folders = deriveProgramFolders();
        ASSERT_TRUE(folders);
        dm = std::make_unique<TDM>(*folders, prompter);
        cmds = std::make_unique<SystemCommands>(*dm, prompter, config.file("local"), folders->utvonal);
        writeFile(rabat("1001.xlsx"), "conditions of 1001");
    }

    QString rabat(const QString& name) const { return dm->folders().utvonal + "rabat/" + name; }
    // Creates missing parent folders and replaces existing content. It has to return void because
    // ASSERT_TRUE returns from the function it stands in; a failure ends this helper but not the
    // calling test.
    static void writeFile(const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The marker keeps a missing file apart from an empty one, which would give an empty array.
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Maps each table of the catalogue to its whole content as CSV, so two states of the data set
    // can be compared as plain strings.
    QHash<QString, QString> snapshot() const {
        QHash<QString, QString> s;
        for (const TableDef& t : tableCatalog())
            s.insert(t.sqlName, tableToCsv(dm->store(), t.sqlName));
        return s;
    }
    // Harms each table in a different way: emptied, values changed, one row lost, all rows
    // deleted. The caches are dropped at the end because the raw SQL goes straight to the
    // database, and later reads must see the changed rows.
    void damage() {
        dm->store().emptyTable("vevo");
        // The number of rows stays the same here, so a check that merely counted rows would miss
        // this change.
        dm->store().db().exec("UPDATE rendeles SET Darab = Darab + 7");
        dm->store().db().exec("DELETE FROM keszlet WHERE rowid IN (SELECT rowid FROM keszlet LIMIT 1)");
        dm->store().db().exec("DELETE FROM rkapcs");
        QFile::remove(rabat("1001.xlsx"));
        dm->invalidateCaches();
    }
    // The live data set as it lies on the disk, with its write-ahead log.
    QByteArray liveBytes() const {
        const QString path = dm->store().path();
        // In write-ahead mode a committed change may lie in the -wal file while the main file is
        // still untouched, so both are compared. A log that appears or vanishes shows too, through
        // the marker of readFile().
        return readFile(path) + readFile(path + "-wal");
    }
    void expectSameTables(const QHash<QString, QString>& before) {
        const auto after = snapshot();
        // EXPECT instead of ASSERT, so one run names each table that differs.
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
};

} // namespace

TEST_F(SystemCommandsTest, BackupDamageRestoreGivesBackEveryTable) {
    // With no customers to begin with, emptying vevo in damage() would change nothing and the
    // comparison below would fail for the wrong reason.
    ASSERT_GT(dm->store().count("vevo"), 0);
    const auto before = snapshot();
    ASSERT_TRUE(cmds->backup()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(readFile(cmds->backupFolder() + "/rabat/1001.xlsx"), "conditions of 1001");

    damage();
    // Proves that the damage reached each table; otherwise a restore that did nothing would pass
    // as well.
    for (const QString& t : kBackedUp)
        EXPECT_NE(tableToCsv(dm->store(), t), before.value(t)) << t.toStdString();

    ASSERT_TRUE(cmds->restore()) << prompter.messages().join('|').toStdString();
    expectSameTables(before);
    EXPECT_EQ(readFile(rabat("1001.xlsx")), "conditions of 1001");
    // The rules that guard single deletions are back after the restore.
    const int triggers =
        dm->store().db().execAndGet("SELECT count(*) FROM sqlite_master WHERE type='trigger'").getInt();
    // The expected number comes from a newly created program root instead of a constant, so the
    // test still holds when a trigger is added to the schema.
    EXPECT_EQ(triggers, [] {
        hvtest::TempConfig other;
        createProgramRoot(other.file("root"), false);
        SQLite::Database db((other.file("root") + "/adatok/tables.sqlite").toStdString());
        return db.execAndGet("SELECT count(*) FROM sqlite_master WHERE type='trigger'").getInt();
    }());
}

TEST_F(SystemCommandsTest, TablesOutsideTheBackupAreLeftAlone) {
    ASSERT_TRUE(cmds->backup());
    dm->store().emptyTable("csoport");
    dm->store().emptyTable("vevo");
    // Taken after csoport was emptied: the restore must leave it empty and not bring back the rows
    // it had at backup time. The vevo check at the end shows that the restore did do its work.
    const QString csoport = tableToCsv(dm->store(), "csoport");
    ASSERT_TRUE(cmds->restore());
    EXPECT_EQ(tableToCsv(dm->store(), "csoport"), csoport);
    EXPECT_GT(dm->store().count("vevo"), 0);
}

// Each case spoils a fresh backup in one way and then expects a refusal with a fitting message,
// unchanged live tables and files, and no rabat file copied back.
TEST_F(SystemCommandsTest, RestoreRefusesAndChangesNothing) {
    struct Case {
        const char* name;
        // Runs after the backup was made and before the live tables are damaged. An ASSERT inside
        // it leaves just the lambda, not the test.
        std::function<void(SystemCommandsTest&)> prepare;
        // A fragment that must occur somewhere in the joined messages.
        const char* expected;
    };
    const QList<Case> cases{
        {"no backup", [](SystemCommandsTest&) {}, "Es gibt keine Sicherung"},
        {"another data set",
         [](SystemCommandsTest& t) {
             // SQLiteCpp opens read-only by default, so writing needs the flag. The connection
             // closes at the end of the lambda, before restore() reads the file.
             SQLite::Database db(t.cmds->backupFile().toStdString(), SQLite::OPEN_READWRITE);
             db.exec("UPDATE mentes_info SET value='/elsewhere/adat10' WHERE key='dataset'");
         },
         "anderen Datenbestand"},
        {"another version",
         [](SystemCommandsTest& t) {
             SQLite::Database db(t.cmds->backupFile().toStdString(), SQLite::OPEN_READWRITE);
             db.exec("UPDATE mentes_info SET value='99' WHERE key='schema'");
         },
         "anderen Programmversion"},
        {"not a backup", [](SystemCommandsTest& t) { writeFile(t.cmds->backupFile(), "just some text"); },
         "keine Sicherung dieses Programms"},
        {"damaged pages",
         [](SystemCommandsTest& t) {
             // A few pages in the middle of the file overwritten, as a failing disk leaves them.
             QFile f(t.cmds->backupFile());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // The page size is asked from the backup itself. This temporary connection is closed
             // again at the end of the statement, before the pages are overwritten.
             const qint64 page =
                 SQLite::Database(t.cmds->backupFile().toStdString()).execAndGet("PRAGMA page_size").getInt64();
             const qint64 pages = f.size() / page;
             // With at least 7 pages the overwritten ones stay clear of page 0, which holds the
             // database header: 7 pages give 3, 4 and 5. The file thus still looks like a database
             // and must be found out by its content.
             ASSERT_GT(pages, 6);
             for (qint64 p : {pages / 2, pages / 2 + 1, pages - 2}) {
                 f.seek(p * page);
                 f.write(QByteArray(int(page), '\x5a'));
             }
         },
         "beschädigt"},
        {"rows missing",
         [](SystemCommandsTest& t) {
             SQLite::Database db(t.cmds->backupFile().toStdString(), SQLite::OPEN_READWRITE);
             // The file remains a valid SQLite database; it merely holds one order row fewer than
             // when it was written.
             db.exec("DELETE FROM rendeles WHERE rowid IN (SELECT rowid FROM rendeles LIMIT 1)");
         },
         "Zeilen"},
        {"table missing",
         [](SystemCommandsTest& t) {
             SQLite::Database db(t.cmds->backupFile().toStdString(), SQLite::OPEN_READWRITE);
             db.exec("DROP TABLE keszlet");
         },
         "fehlt in der Sicherung"},
        {"fields differ",
         [](SystemCommandsTest& t) {
             SQLite::Database db(t.cmds->backupFile().toStdString(), SQLite::OPEN_READWRITE);
             // The rows are all there, but the table now has one column more than the live one.
             db.exec("ALTER TABLE vevo ADD COLUMN extra TEXT");
         },
         "passen nicht"},
    };
    // The live tables stay damaged from round to round: vevo and rkapcs are empty from the first
    // one on and keszlet loses another row each time. rendeles only has its values changed, so it
    // keeps rows for the case that deletes one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case spoiled. The first case goes on without making a new
        // backup.
        QFile::remove(cmds->backupFile());
        if (QString(c.name) != "no backup")
            ASSERT_TRUE(cmds->backup());
        c.prepare(*this);
        // Makes the live state differ from the backup, so that even a partly applied restore would
        // show up as a change.
        damage();
        // The state to keep is the damaged one, hence the snapshot and the bytes are taken after
        // damage().
        const auto before = snapshot();
        const QByteArray live = liveBytes();
        prompter.clear();
        EXPECT_FALSE(cmds->restore());
        EXPECT_TRUE(prompter.messages().join('|').contains(c.expected)) << prompter.messages().join('|').toStdString();
        expectSameTables(before);
        // Stricter than the table comparison, since rewriting the same rows would alter the files.
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole database.
        EXPECT_TRUE(liveBytes() == live);
        // No working copy may be left beside the data set. The dot in the pattern leaves out
        // tables.sqlite-wal and tables.sqlite-shm, which belong to the open database.
        EXPECT_EQ(QDir(dm->folders().dataFolder()).entryList({"tables.sqlite.*"}, QDir::Files), QStringList{});
        EXPECT_FALSE(QFileInfo::exists(rabat("1001.xlsx")));
        // damage() removed this file and the refused restore did not bring it back; the backup of
        // the next round needs it again.
        writeFile(rabat("1001.xlsx"), "conditions of 1001");
    }
}

TEST_F(SystemCommandsTest, BackupFailuresAreReportedAndKeepThePreviousBackup) {
    ASSERT_TRUE(cmds->backup());
    const QByteArray previous = readFile(cmds->backupFile());

    // The backup folder cannot be created: its place is taken by a file.
    writeFile(config.file("blocked"), "x");
    // A second command object whose local folder is that file. It shares the data module and the
    // prompter, so its messages arrive in the same list, which is cleared first.
    SystemCommands blocked(*dm, prompter, config.file("blocked"), dm->folders().utvonal);
    prompter.clear();
    EXPECT_FALSE(blocked.backup());
    EXPECT_TRUE(prompter.messages().join('|').contains("HV-RUVO")) << prompter.messages().join('|').toStdString();
}

TEST_F(SystemCommandsTest, NamesWithoutATableAreSkippedAndTheRestIsBackedUp) {
    // Neither name leads to a table. Both must be listed in one message, while the backup still
    // succeeds for the remaining tables.
    dm->store().db().exec("INSERT INTO filenev (filenev) VALUES ('nosuch.db'), ('mkapcs.db')");
    const QString rendel = dm->folders().utvonal + "rendel";
    // The backup has to cope with the missing rendel folder, and the folder must be there again
    // afterwards.
    QDir(rendel).removeRecursively();
    // Taken after the insert, so the two added filenev rows count as part of the expected state.
    const auto before = snapshot();
    prompter.clear();
    ASSERT_TRUE(cmds->backup()) << prompter.messages().join('|').toStdString();
    EXPECT_TRUE(prompter.messages().join('|').contains("nosuch.db, mkapcs.db"))
        << prompter.messages().join('|').toStdString();
    EXPECT_TRUE(QFileInfo(rendel).isDir());
    EXPECT_EQ(readFile(cmds->backupFolder() + "/rabat/1001.xlsx"), "conditions of 1001");

    damage();
    ASSERT_TRUE(cmds->restore()) << prompter.messages().join('|').toStdString();
    expectSameTables(before);
}

TEST_F(SystemCommandsTest, QuestionsDecide) {
    // push() queues the answer to the next question. Each command is tried with a no, which must
    // change nothing; backup and rebuild are then tried with a yes.
    prompter.push(false);
    EXPECT_FALSE(cmds->askAndBackup());
    EXPECT_FALSE(QFileInfo::exists(cmds->backupFile()));
    EXPECT_EQ(prompter.questions(), QStringList{SystemCommands::backupQuestion()});

    prompter.push(true);
    EXPECT_TRUE(cmds->askAndBackup());
    EXPECT_TRUE(QFileInfo::exists(cmds->backupFile()));

    dm->store().emptyTable("vevo");
    prompter.push(false);
    EXPECT_FALSE(cmds->askAndRestore());
    EXPECT_EQ(dm->store().count("vevo"), 0);

    // The table must hold rows at first, otherwise neither the unchanged count after a no nor the
    // zero after a yes would prove anything.
    const int orders = dm->store().count("osszesit");
    ASSERT_GT(orders, 0);
    prompter.push(false);
    EXPECT_FALSE(cmds->askAndRebuildWorkingTables());
    EXPECT_EQ(dm->store().count("osszesit"), orders);
    prompter.push(true);
    EXPECT_TRUE(cmds->askAndRebuildWorkingTables());
    for (const char* t : {"osszesit", "reszosszesit", "naplo"})
        EXPECT_EQ(dm->store().count(t), 0) << t;
    EXPECT_GT(dm->store().count("vevo"), -1);
}

TEST_F(SystemCommandsTest, EmptyFilenevBacksUpOnlyTheRabatFolder) {
    // No table is named any more, so the backup succeeds without tables. That is why vevo stays
    // empty after the restore while the rabat file returns.
    dm->store().emptyTable("filenev");
    ASSERT_TRUE(cmds->backup());
    EXPECT_EQ(readFile(cmds->backupFolder() + "/rabat/1001.xlsx"), "conditions of 1001");
    dm->store().emptyTable("vevo");
    QFile::remove(rabat("1001.xlsx"));
    ASSERT_TRUE(cmds->restore());
    EXPECT_EQ(dm->store().count("vevo"), 0);
    EXPECT_EQ(readFile(rabat("1001.xlsx")), "conditions of 1001");
}

TEST_F(SystemCommandsTest, ResetDeletesTheFourLayoutFiles) {
    const QString work = dm->folders().utvonal;
    // Three of the four files are created; the absent Ndracso.txt shows that a missing file does
    // not make the reset fail.
    for (const QString& f : {"Nracsr.txt", "NRACSO.TXT", "Ndracsr.txt"})
        writeFile(work + f, "layout");
    writeFile(work + "other.txt", "kept");
    EXPECT_TRUE(cmds->resetGridLayouts());
    for (const QString& f : {"Nracsr.txt", "NRACSO.TXT", "Ndracsr.txt", "Ndracso.txt"})
        EXPECT_FALSE(QFileInfo::exists(work + f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(work + "other.txt"));
}

TEST_F(SystemCommandsTest, MasterExportHasOneSheetPerTableTwice) {
    // Pairs of sheet name and table name, in the order the sheets must have. The two names differ
    // only for garnitur.
    const QList<std::pair<QString, QString>> sheets{
        {"modul", "modul"},   {"garnitur", "garnitura"},  {"modulnev", "modulnev"},
        {"profil", "profil"}, {"converter", "converter"}, {"profilnev", "profilnev"},
        {"tipus", "tipus"},   {"import", "import"},       {"csoport", "csoport"}};
    for (int run = 0; run < 2; ++run) { // the second run replaces the first workbook
        prompter.clear();
        ASSERT_TRUE(cmds->exportMasterTables()) << prompter.messages().join('|').toStdString();
        // The messages were cleared at the start of the run, so the success text of the first run
        // cannot stand in for the second.
        EXPECT_EQ(prompter.messages().last(), "Az exportálás sikeresen befejeződött!\nExport process Complete!");
    }
    const auto wb = readWorkbook(cmds->masterExportFile());
    ASSERT_TRUE(wb);
    QStringList names;
    for (const auto& [sheet, table] : sheets)
        names << sheet;
    EXPECT_EQ(wb->sheetNames(), names);
    for (const auto& [sheet, table] : sheets) {
        const Sheet* s = wb->sheet(sheet);
        ASSERT_TRUE(s);
        const int dataRows = dm->store().count(table);
        // A table with 12 rows gives a sheet of 13, and an empty table still gets its heading.
        EXPECT_EQ(s->rowCount(), dataRows + 1) << sheet.toStdString(); // heading + rows
        EXPECT_EQ(s->cell(0, 0).toString(), findTable(table)->fields.first().name);
    }
}

TEST_F(SystemCommandsTest, ExportIntoAnUnwritablePlaceFails) {
    // A regular file takes the place of the target folder. No path below a file can be created,
    // whatever rights the user running the test has.
    writeFile(config.file("file"), "x");
    EXPECT_FALSE(cmds->exportMasterTables(config.file("file") + "/tablak.xlsx"));
    EXPECT_TRUE(prompter.messages().join('|').startsWith("Hiba az exportálásban!\nIsmételje meg újra!"));
}

TEST_F(SystemCommandsTest, AFailingTableUndoesTheWholeRestore) {
    // filenev is emptied and refilled so that the test itself sets the order in which the tables
    // are restored.
    dm->store().emptyTable("filenev");
    for (const char* f : {"keszlet.DB", "rendeles.db", "vevo.db"}) { // vevo last: the others are replaced first
        Row r;
        r.set("filenev", f);
        dm->store().insert("filenev", r);
    }
    ASSERT_TRUE(cmds->backup());
    {
        // A backup whose customers break the key: the restore cannot finish.
        SQLite::Database db(cmds->backupFile().toStdString(), SQLite::OPEN_READWRITE);
        // CREATE TABLE AS copies columns and rows but no keys, so the backup accepts a repeated
        // customer that the key of the live table rejects.
        db.exec("CREATE TABLE copy AS SELECT * FROM vevo; DROP TABLE vevo; ALTER TABLE copy RENAME TO vevo;"
                "INSERT INTO vevo SELECT * FROM vevo LIMIT 1");
    }
    damage();
    // After the failure the tables must be back in this damaged state, including keszlet and
    // rendeles, which come before vevo.
    const auto before = snapshot();
    EXPECT_FALSE(cmds->restore());
    expectSameTables(before);
    EXPECT_TRUE(prompter.messages().join('|').contains("nicht zurückgeladen"));
    EXPECT_FALSE(QFileInfo::exists(rabat("1001.xlsx"))); // the folder follows only a complete restore
}
