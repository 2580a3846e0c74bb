/*
 * Runs the program start against a throwaway program root and checks what it leaves in the
 * registry, the store, the folders and the prompter. The order is fixed: deriveFolders turns the
 * aliases into folders, openDataModule locks and opens the data set found there, and activate does
 * the work of the window's activation, partly through callbacks that a test sets beforehand. Tests
 * with a case table build a new AppContext and Startup for each case, but registry, files and
 * tables outlive a case, so each loop first resets what its cases depend on.
 */
#include "data/ProgramRoot.h"
#include "data/Store.h"
#include "data/TDM.h"
#include "platform/Aliases.h"
#include "platform/DataSetLock.h"
#include "platform/ScriptedPrompter.h"
#include "platform/SettingsKey.h"
#include "platform/SingleInstance.h"
#include "platform/paradox/ParadoxWriter.h"
#include "session/ProfileLoad.h"
#include "session/RegistryValues.h"
#include "shell/Startup.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// Makes the parent folder first, because QFile::open does not create folders. An existing file is
// truncated and gets the new content.
void touchFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The one settings row with every required field filled.
void fillTarolo(Store& store, const QVariant& profil = {}) {
    Row t = Store::newRow(*findTable("tarolo"));
    for (const char* f : {"Grupp5", "MRL1", "MRL2", "MRL3", "MRL4", "MRL5", "Pant", "IP"})
        t.set(f, 0.0);
    // The default argument is an invalid QVariant, so the row normally names no profile.
    t.set("Profil", profil);
    store.insert("tarolo", t);
}

// Member order matters here: root is built from tmp, and startup works on ctx and prompter, so it
// is declared last and destroyed before them.
struct StartupTest : ::testing::Test {
    hvtest::TempConfig config;
    QTemporaryDir tmp;
    QString root = tmp.filePath("dovudivov");
    AppContext ctx;
    ScriptedPrompter prompter;
    std::unique_ptr<Startup> startup;

    void SetUp() override {
        ASSERT_TRUE(createProgramRoot(root, false).ok);
        {
            // The inner scope drops this store handle before a test lets Startup open the same
            // folder.
            auto store = Store::open(root + "/adatok");
            fillTarolo(*store);
        }
        ctx.LocalBackupFolder = tmp.filePath("local");
        ctx.prompter = &prompter;
        startup = std::make_unique<Startup>(ctx, prompter);
    }

    // The common path for tests that need a working data module. Tests that expect one of the two
    // steps to fail call them directly instead, since the assertions here would end the helper and
    // fail the test.
    void start() {
        ASSERT_TRUE(startup->deriveFolders()) << prompter.messages().join('|').toStdString();
        ASSERT_TRUE(startup->openDataModule()) << prompter.messages().join('|').toStdString();
    }
    std::unique_ptr<SettingsKey> key() { return SettingsKey::open(true); }
    QString rootFile(const QString& name) const { return QDir(root).filePath(name); }
};

} // namespace

// The folder names in the table are all six characters long, and the program root in front of them
// must come out the same each time. With "diploma" on adat10 and "data" on munka1, DataSubfolder
// becomes adat10 and WorkSubfolder munka1; without a "data" alias the work subfolder is the one
// from "diploma".
TEST_F(StartupTest, FoldersAreCutFromTheAliasPathsByPosition) {
    struct Case {
        const char* diploma;
        const char* data; // nullptr: no "data" alias
        const char* dataSub;
        const char* workSub;
    };
    const Case cases[] = {
        {"adatok", "adatok", "adatok", "adatok"},
        {"adat10", "adat10", "adat10", "adat10"},
        {"adat10", "munka1", "adat10", "munka1"},
        {"adatok", nullptr, "adatok", "adatok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diploma);
        // Starts each case without aliases. Otherwise the "data" path of the third case would
        // still be set in the fourth, which needs it absent.
        QFile::remove(Aliases::filePath());
        ASSERT_TRUE(QDir().mkpath(rootFile(c.diploma)));
        // deriveFolders also refuses a folder that has no store, so the data folder alone would
        // not be enough for this test.
        Store::create(rootFile(c.diploma));
        Aliases::setPath("diploma", rootFile(c.diploma));
        if (c.data)
            Aliases::setPath("data", rootFile(c.data));
        AppContext cx;
        Startup s(cx, prompter);
        ASSERT_TRUE(s.deriveFolders()) << prompter.messages().join('|').toStdString();
        EXPECT_EQ(cx.folders.utvonal, root + '/');
        EXPECT_EQ(cx.folders.DataSubfolder, c.dataSub);
        EXPECT_EQ(cx.folders.WorkSubfolder, c.workSub);
        EXPECT_EQ(cx.workingFolder(), root + '/');
    }
}

TEST_F(StartupTest, MissingConfigurationFolderOrStoreStopsWithTheirPath) {
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        QString path;
    };
    const QString store = rootFile("adatok/tables.sqlite");
    const Case cases[] = {
        {"alias configuration", [] { QFile::remove(Aliases::filePath()); }, Aliases::filePath()},
        {"data folder", [&] { Aliases::setPath("diploma", rootFile("fehlt1")); }, rootFile("fehlt1")},
        {"store", [&] { QFile::rename(store, store + ".weg"); }, store},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case first: the aliases are written again and a renamed store gets
        // its name back, so that exactly one thing is broken when deriveFolders runs.
        ASSERT_TRUE(writeStandardAliases(root));
        if (QFileInfo::exists(store + ".weg"))
            QFile::rename(store + ".weg", store);
        c.breakIt();
        // Cleared for each case, so the single message counted below belongs to this one.
        prompter.clear();
        AppContext cx;
        Startup s(cx, prompter);
        EXPECT_FALSE(s.deriveFolders());
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(prompter.messages().first().contains(QDir::toNativeSeparators(c.path)))
            << prompter.messages().first().toStdString();
    }
}

TEST_F(StartupTest, DataSetInUseIsRefusedWithItsFolder) {
    ASSERT_TRUE(startup->deriveFolders());
    // A second lock object on the same folder stands for another running program. While it holds
    // the lock, openDataModule must fail and leave ctx.dm null.
    DataSetLock other(root + "/adatok");
    ASSERT_EQ(other.tryLock(), DataSetLock::Result::Acquired);
    EXPECT_FALSE(startup->openDataModule());
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().contains(root + "/adatok"));
    EXPECT_EQ(ctx.dm, nullptr);
    other.unlock();
    // The same Startup can try again once the lock is free, without deriving the folders anew.
    // From then on the data set counts as held, this time by the program itself.
    EXPECT_TRUE(startup->openDataModule());
    EXPECT_TRUE(DataSetLock::isHeld(root + "/adatok"));
}

TEST_F(StartupTest, SecondCopySaysThatTheProgramAlreadyRuns) {
    // Both objects are made from the same path, which is what lets the second find the first. The
    // first must stay alive until the second has been refused.
    SingleInstance first(tmp.path());
    ASSERT_TRUE(startup->claimInstance(first));
    SingleInstance second(tmp.path());
    EXPECT_FALSE(startup->claimInstance(second));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().contains(QStringLiteral("läuft bereits")));
}

TEST_F(StartupTest, EmptiedStoreIsRefusedAndNotMadeANewDataSet) {
    const QString store = rootFile("adatok/tables.sqlite");
    // The side files of SQLite's write-ahead log go too, so that Startup has nothing but the
    // emptied main file to judge.
    QFile::remove(store + "-wal");
    QFile::remove(store + "-shm");
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    // Either step may be the one that refuses; what counts is that no data module appears and that
    // the last message names the store.
    if (startup->deriveFolders())
        EXPECT_FALSE(startup->openDataModule());
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().contains(store)) << prompter.messages().last().toStdString();
    // SQLite opens a file of zero bytes as a new, empty database, so a size still at 0 shows that
    // no tables were written into it.
    EXPECT_EQ(QFileInfo(store).size(), 0);
    EXPECT_EQ(ctx.dm, nullptr);
}

TEST_F(StartupTest, FirstActivationCreatesDefaultsInstallationDateAndRunOnce) {
    touchFile(rootFile("Nracso.txt"));
    touchFile(rootFile("Nracsr.txt"));
    touchFile(rootFile("Ndracso.txt"));
    start();
    int applied = 0, restored = 0;
    QDate shownInst;
    // Starts at a value that is never stored, so a callback that was not called would show up as
    // -1 instead of the default 1.
    int fokus = -1;
    startup->applySettings = [&] { ++applied; };
    startup->restoreSettings = [&] { ++restored; };
    startup->showInstallationDate = [&](const QDate& d) { shownInst = d; };
    startup->restoreSearchFocus = [&](int f) { fokus = f; };

    const ActivationResult r = startup->activate();

    EXPECT_TRUE(r.firstActivation);
    EXPECT_EQ(r.versionText, "Version: 26.12.1");
    EXPECT_FALSE(r.dateText.isEmpty());
    // maximised is filled on this activation although "form1" is not stored yet; the missing value
    // counts as not maximised.
    ASSERT_TRUE(r.maximised.has_value());
    EXPECT_FALSE(*r.maximised);
    EXPECT_TRUE(QFileInfo(ctx.LocalBackupFolder + "/HV-RUVO").isDir());
    auto k = key();
    for (const RegistryValue& v : registryValues()) {
        SCOPED_TRACE(v.name);
        // After the first activation a value exists if the table gives it a default in created.
        // "inst" is the exception: it gets the current date, which no fixed default could hold.
        EXPECT_EQ(k->valueExists(v.name), v.created.isValid() || QByteArray(v.name) == "inst");
    }
    EXPECT_EQ(k->readString("rabnev"), QString());
    EXPECT_EQ(k->readBool("updateD"), true);
    EXPECT_EQ(k->readBool("arlat"), true);
    EXPECT_EQ(k->readInteger("fokus"), 1);
    for (const char* zero : {"penz", "pant", "szin", "anyag", "nyitas", "eckband", "TS", "suly", "sep"})
        EXPECT_EQ(k->readInteger(zero), 0) << zero;
    EXPECT_EQ(k->readDate("inst"), QDate::currentDate());
    EXPECT_EQ(shownInst, QDate::currentDate());
    // First run: the current grid layouts go, the default ones stay.
    EXPECT_FALSE(QFileInfo::exists(rootFile("Nracso.txt")));
    EXPECT_FALSE(QFileInfo::exists(rootFile("Nracsr.txt")));
    EXPECT_TRUE(QFileInfo::exists(rootFile("Ndracso.txt")));
    auto runOnce = SettingsKey::open(false, kRunOnceKey);
    ASSERT_TRUE(runOnce);
    EXPECT_EQ(runOnce->readString(kRunOnceName), QString::fromLatin1(kRunOnceValue));
    EXPECT_EQ(fokus, 1);
    EXPECT_EQ(ctx.UiEdition, 2);
    EXPECT_TRUE(ctx.StartupDone);
    EXPECT_FALSE(startup->firstActivationPending());
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(restored, 1);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
}

TEST_F(StartupTest, LaterActivationsKeepStoredValuesAndOnlyApply) {
    {
        auto k = key();
        // An old date, so that a start which wrote the installation date again would be noticed.
        k->writeDate("inst", QDate(2020, 5, 4));
        k->writeInteger("penz", 1);
        k->writeBool("updateD", false);
        k->writeString("form1", "wsmaximized");
    }
    touchFile(rootFile("Nracso.txt"));
    start();
    int applied = 0, restored = 0;
    startup->applySettings = [&] { ++applied; };
    startup->restoreSettings = [&] { ++restored; };
    // Answers for the update box in the settings window. With false, activate has to remove the
    // run-once value that is planted on the next line.
    startup->updateBoxTicked = [] { return false; };
    SettingsKey::open(true, kRunOnceKey)->writeString(kRunOnceName, "old");

    // Only the first activation of a Startup reports the stored window state, here "wsmaximized".
    // The second returns no value, so a window that the user has resized since is left alone.
    EXPECT_EQ(startup->activate().maximised, std::optional<bool>(true));
    const ActivationResult second = startup->activate();

    EXPECT_FALSE(second.firstActivation);
    EXPECT_FALSE(second.maximised.has_value());
    auto k = key();
    EXPECT_EQ(k->readDate("inst"), QDate(2020, 5, 4));
    EXPECT_EQ(k->readInteger("penz"), 1);
    EXPECT_EQ(k->readBool("updateD"), false);
    EXPECT_TRUE(QFileInfo::exists(rootFile("Nracso.txt")));
    EXPECT_FALSE(SettingsKey::open(true, kRunOnceKey)->valueExists(kRunOnceName));
    // applySettings runs on both activations, restoreSettings only on the first. Restoring again
    // would put stored values over whatever the controls show by then.
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(restored, 1);

    startup->writeWindowState(false);
    EXPECT_EQ(key()->readString("form1"), QString("wsNormal"));
    startup->writeWindowState(true);
    EXPECT_EQ(key()->readString("form1"), QString("wsmaximized"));
}

TEST_F(StartupTest, RecreatedGridLayoutResetsLanguageAndPrintFormat) {
    struct Case {
        bool saverPresent;
        bool expectReset;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.saverPresent);
        // Removes all four layout files, including those that the first case saved, so each case
        // starts with layouts that have to be made again.
        for (const char* f : {"Nracsr.txt", "Nracso.txt", "Ndracso.txt", "Ndracsr.txt"})
            QFile::remove(rootFile(f));
        {
            auto k = key();
            k->writeInteger("penz", 1);
            k->writeInteger("nyelv", 2);
        }
        AppContext cx;
        cx.LocalBackupFolder = ctx.LocalBackupFolder;
        Startup s(cx, prompter);
        ASSERT_TRUE(s.deriveFolders());
        ASSERT_TRUE(s.openDataModule());
        QStringList saved, loaded;
        // Without this callback nothing can be saved, and then the stored values must stay: "penz"
        // keeps 1 and "nyelv" keeps 2. With it the four files are made, "penz" goes to 0 and
        // "nyelv" to 1, and the data module takes over the new language.
        if (c.saverPresent)
            s.saveGridLayout = [&](const QString& file, GridKind) {
                saved << QFileInfo(file).fileName();
                touchFile(file);
                return true;
            };
        s.loadGridLayout = [&](const QString& file, GridKind g) {
            loaded << QStringLiteral("%1:%2").arg(QFileInfo(file).fileName()).arg(int(g));
        };
        s.activate();
        auto k = key();
        EXPECT_EQ(k->readInteger("penz"), c.expectReset ? 0 : 1);
        EXPECT_EQ(k->readInteger("nyelv"), c.expectReset ? 1 : 2);
        EXPECT_EQ(cx.dm->language(), c.expectReset ? 1 : 2);
        EXPECT_EQ(saved, c.saverPresent ? QStringList({"Nracsr.txt", "Nracso.txt", "Ndracso.txt", "Ndracsr.txt"})
                                        : QStringList());
        // Only the two current layouts are loaded, not the two default ones. The callback is
        // called even in the second case, where neither file exists, so it has to cope with a
        // missing file.
        EXPECT_EQ(loaded, QStringList({"Nracsr.txt:0", "Nracso.txt:1"}));
    }
}

TEST_F(StartupTest, ProfileDataSheetGoesIntoTheConverter) {
    struct Case {
        const char* name;
        QList<int> sheet; // positions of profile 7's data sheet
        bool fehler;
        QStringList actual; // the converter afterwards, as "Verwenden" of the settings leaves it
    };
    // The data sheet is walked beside the converter, row by row: a gap is
    // reported and the rows after it land one position early.
    const Case cases[] = {
        {"complete", {1, 2, 3, 4}, false, {"P7-1", "P7-2", "P7-3", "P7-4"}},
        {"position missing", {1, 2, 4}, true, {"P7-1", "P7-2", "P7-4", "OLD"}},
        {"extra position", {1, 2, 3, 4, 5}, true, {"P7-1", "P7-2", "P7-3", "P7-4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto store = Store::open(root + "/adatok");
            // tarolo is emptied as well, so that fillTarolo leaves one settings row and not one
            // more with each case.
            for (const char* t : {"converter", "profil", "tarolo"})
                store->emptyTable(t);
            fillTarolo(*store);
            for (int pos : {1, 2, 3, 4}) {
                Row r;
                r.set("Sorsz", pos);
                r.set("REHAU", QStringLiteral("R%1").arg(pos));
                r.set("ACTUAL", "OLD");
                store->insert("converter", r);
            }
            // Each position is stored for profile 7 and again for profile 8, so a load that did
            // not select by Ind would bring P8 numbers into the converter. The numbers of profile
            // 7 are written in small letters but expected in capitals: p7-1 has to arrive as P7-1.
            for (int pos : c.sheet) {
                Row r;
                r.set("Ind", 7);
                r.set("Sorsz", pos);
                r.set("Bsnr", QStringLiteral("p7-%1").arg(pos));
                store->insert("profil", r);
                r.set("Ind", 8);
                r.set("Bsnr", QStringLiteral("P8-%1").arg(pos));
                store->insert("profil", r);
            }
        }
        // The profile number is planted in the registry only, as the settings row was filled
        // without one. activate has to carry the 7 over into tarolo.
        key()->writeInteger("profil", 7);
        prompter.clear();
        AppContext cx;
        cx.LocalBackupFolder = ctx.LocalBackupFolder;
        Startup s(cx, prompter);
        ASSERT_TRUE(s.deriveFolders());
        ASSERT_TRUE(s.openDataModule());
        s.activate();

        EXPECT_EQ(cx.dm->tarolo().value("Profil").toInt(), 7);
        QStringList actual;
        for (const Row& r : cx.dm->store().select("converter"))
            actual << r.value("ACTUAL").toString();
        // With the sheet 1, 2, 4 the third sheet row lands in the third converter row as P7-4, and
        // the fourth keeps OLD. A fifth sheet row finds no converter row, so it is only reported.
        EXPECT_EQ(actual, c.actual);
        EXPECT_EQ(prompter.messages(), c.fehler ? QStringList{"Fehler!!"} : QStringList{});

        // The settings' load of the same sheet gives the same converter.
        cx.dm->store().db().exec("UPDATE converter SET ACTUAL = 'OLD'");
        // The column was set back to OLD just before, so the values compared below can only come
        // from this second load.
        loadProfileIntoConverter(*cx.dm, 7, ProfileLoadMessages::settings());
        QStringList again;
        for (const Row& r : cx.dm->store().select("converter"))
            again << r.value("ACTUAL").toString();
        EXPECT_EQ(again, c.actual);
    }
}

TEST_F(StartupTest, UnreadableWorkingTablesAreRebuiltEmpty) {
    struct Case {
        const char* dropped; // nullptr: all readable
        bool rowsSurvive;
    };
    for (const Case c : {Case{nullptr, true}, Case{"osszesit", false}, Case{"naplo", false}}) {
        SCOPED_TRACE(c.dropped ? c.dropped : "none");
        {
            auto store = Store::open(root + "/adatok");
            // Brings back the tables that the previous case dropped, and without its rows.
            rebuildWorkingTables(*store);
            for (const char* t : {"osszesit", "reszosszesit"}) {
                Row r;
                r.set("BSNR", "A1");
                r.set("Darab", 3);
                store->insert(t, r);
            }
            Row n;
            n.set("Tpus", "Dreh-Kipp");
            store->insert("naplo", n);
            // One unreadable table is enough: dropping "osszesit" or "naplo" costs all three
            // tables their rows, as they are rebuilt together.
            if (c.dropped)
                store->db().exec(QStringLiteral("DROP TABLE %1").arg(c.dropped).toStdString());
        }
        AppContext cx;
        cx.LocalBackupFolder = ctx.LocalBackupFolder;
        Startup s(cx, prompter);
        ASSERT_TRUE(s.deriveFolders());
        ASSERT_TRUE(s.openDataModule());
        s.activate();
        for (const char* t : {"osszesit", "reszosszesit", "naplo"})
            EXPECT_EQ(cx.dm->store().count(t), c.rowsSurvive ? 1 : 0) << t;
        // The rebuilt order list keeps its key.
        Row dup;
        dup.set("BSNR", "B1");
        cx.dm->store().insert("osszesit", dup);
        // The first B1 goes in whether or not the A1 row survived, so only the repeated BSNR can
        // cause the exception.
        EXPECT_THROW(cx.dm->store().insert("osszesit", dup), StoreError);
    }
}

TEST_F(StartupTest, PriceListFilesDecideEntryAndRefresh) {
    struct Case {
        const char* name;
        QStringList files;
        bool available;
        bool refreshed;
    };
    // The spelling of the file names changes between the cases, because upper and lower case must
    // not matter. The marker friss.txt asks for a refresh only when a price list lies beside it.
    const Case cases[] = {
        {"nothing", {}, false, false},
        {"price list only", {"ARLISTA.DB"}, true, false},
        {"marker only", {"friss.txt"}, false, false},
        {"both", {"Arlista.db", "FRISS.TXT"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir preis(rootFile("preis"));
        preis.removeRecursively();
        preis.mkpath(".");
        for (const QString& f : c.files)
            touchFile(preis.filePath(f));
        AppContext cx;
        cx.LocalBackupFolder = ctx.LocalBackupFolder;
        Startup s(cx, prompter);
        ASSERT_TRUE(s.deriveFolders());
        ASSERT_TRUE(s.openDataModule());
        // The callback is set after the data module is open but before activate, which is where
        // the refresh is decided.
        bool refreshed = false;
        s.refreshPriceList = [&] { refreshed = true; };
        EXPECT_EQ(s.activate().priceListAvailable, c.available);
        EXPECT_EQ(refreshed, c.refreshed);
        EXPECT_EQ(s.priceListAvailable(), c.available);
    }
}

// The delivered discount list as the maker ships it: a keyed Paradox table.
void writeDeliveredDiscounts(const QString& path, const QList<QVariantList>& rows) {
    using paradox::FieldType;
    paradox::WriterOptions o;
    // Key fields are the leading columns of a Paradox table, so 1 makes PG the key and each group
    // can occur only once.
    o.keyFieldCount = 1;
    o.overwrite = true;
    QString error;
    ASSERT_TRUE(paradox::ParadoxWriter::writeTable(path,
                                                   {{"PG", FieldType::Short},
                                                    {"NEVE", FieldType::Alpha, 20},
                                                    {"RAB", FieldType::Number},
                                                    {"Alias", FieldType::Alpha, 3}},
                                                   rows, o, &error))
        << error.toStdString();
}

TEST_F(StartupTest, MissingDiscountGroupsComeFromTheDeliveredList) {
    QDir().mkpath(rootFile("preis"));
    writeDeliveredDiscounts(rootFile("preis/RABAT.DB"), {{1, QString::fromUtf8("Orvanta"), 20.0, "ORV"},
                                                         {2, QString::fromUtf8("Zárak"), QVariant(), "ZAR"}});
    // The list is written before the start, since activate looks for it when the data set has no
    // discount groups. One delivered list fills both "rabat" and "rabatexc".
    start();
    startup->activate();
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    Store& store = ctx.dm->store();
    for (const char* table : {"rabat", "rabatexc"}) {
        SCOPED_TRACE(table);
        const auto rows = store.select(table);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].value("Neve").toString(), "Orvanta");
        EXPECT_DOUBLE_EQ(rows[0].value("Rab").toDouble(), 20);
        EXPECT_EQ(rows[1].value("Neve").toString(), QString::fromUtf8("Zárak"));
        EXPECT_DOUBLE_EQ(rows[1].value("Rab").toDouble(), 0); // a blank discount takes its default
        EXPECT_EQ(rows[1].value("alias").toString(), "ZAR");
    }

    // Groups the data set has are never replaced; an emptied exchange copy is made again.
    store.emptyTable("rabatexc");
    Row g = store.select("rabat").first();
    // The delivered file still says 20 for this group. After the next activation both tables must
    // show 15, which proves that "rabat" was kept and that "rabatexc" was copied from it and not
    // from the file.
    g.assign({{"Rab", 15.0}});
    store.update("rabat", g);
    startup->activate();
    EXPECT_DOUBLE_EQ(store.select("rabat").first().value("Rab").toDouble(), 15);
    EXPECT_DOUBLE_EQ(store.select("rabatexc").first().value("Rab").toDouble(), 15);
}

TEST_F(StartupTest, AFaultyDeliveredListChangesNothingAndIsNotedOnce) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> write;
        const char* says;
    };
    const Case cases[] = {
        {"not a table", [](const QString& p) { touchFile(p, "not a table"); }, "rabat.db"},
        {"a group twice",
         [](const QString& p) {
             paradox::ParadoxWriter w; // a table without key lets the same group in twice
             // In this list group 5 stands in rows 1 and 2, so the message has to name "Zeile 2".
             ASSERT_TRUE(w.create(p, {{"PG", paradox::FieldType::Short}, {"RAB", paradox::FieldType::Number}}));
             ASSERT_TRUE(w.appendRow({5, 1.0}));
             ASSERT_TRUE(w.appendRow({5, 2.0}));
             ASSERT_TRUE(w.finish());
         },
         "Zeile 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(rootFile("preis")).removeRecursively();
        QDir().mkpath(rootFile("preis"));
        c.write(rootFile("preis/rabat.db"));
        prompter.clear();
        AppContext cx;
        cx.LocalBackupFolder = ctx.LocalBackupFolder;
        Startup s(cx, prompter);
        ASSERT_TRUE(s.deriveFolders());
        ASSERT_TRUE(s.openDataModule());
        s.activate();
        // The second activation meets the same faulty file but must not report it again, so one
        // message is expected in total.
        s.activate();
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(prompter.messages().first().contains(c.says)) << prompter.messages().first().toStdString();
        // Nothing is taken over in part: the first row for group 5 would be valid by itself, yet
        // both tables stay empty.
        EXPECT_EQ(s.dataModule()->store().count("rabat"), 0);
        EXPECT_EQ(s.dataModule()->store().count("rabatexc"), 0);
    }
}

TEST_F(StartupTest, ReplacedBackgroundPictureComesBackFromItsCleanCopy) {
    ASSERT_TRUE(startup->deriveFolders());
    EXPECT_TRUE(startup->backgroundPicture().isEmpty()); // neither picture nor copy
    touchFile(rootFile("ment/hatter.db"), "delivered");
    touchFile(rootFile("icon/hatter.jpg"), "replaced");
    // Asking for the picture also repairs it: the content of ment/hatter.db is written over a
    // differing icon/hatter.jpg before the path is returned.
    EXPECT_EQ(startup->backgroundPicture(), rootFile("icon/hatter.jpg"));
    QFile f(rootFile("icon/hatter.jpg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("delivered"));
    // The work picture is looked up by itself. The existing hatter.jpg does not stand in for it,
    // and the result stays empty until hatterDS.jpg is there.
    EXPECT_TRUE(startup->workBackgroundPicture().isEmpty());
    touchFile(rootFile("icon/hatterDS.jpg"));
    EXPECT_EQ(startup->workBackgroundPicture(), rootFile("icon/hatterDS.jpg"));
}

TEST_F(StartupTest, SettingsKeyOpenedWithoutCreatingIt) {
    // No key has been made at this point. The call must report that and not create one; after
    // createKey the same call succeeds without a message.
    EXPECT_FALSE(startup->openSettingsKey());
    EXPECT_EQ(prompter.messages(), QStringList{"Hiba a regiszter megnyitásakor!"});
    SettingsKey::createKey();
    prompter.clear();
    EXPECT_TRUE(startup->openSettingsKey());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST(StartupSteps, ThirtyOneStepsWithTheDataModule) {
    // The list holds one entry less than the step count, so a step added to one has to be added to
    // the other. indexOf counts from zero: 25 makes "TDM" the 26th entry.
    EXPECT_EQ(Startup::creationSteps().size() + 1, Startup::kStartupSteps);
    EXPECT_EQ(Startup::creationSteps().indexOf("TDM"), 25);
    EXPECT_EQ(Startup::creationSteps().last(), "TPasswordDlg");
}
