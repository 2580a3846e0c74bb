// Floppy copy of the working tables and the grid layout files.
#include "OrderFixture.h"
#include "orders/FloppyTransfer.h"
#include "platform/SettingsKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace hv;
using namespace hv::test;

namespace {

// Exercises the order collection's file side: the copy of the three working tables to a folder and
// back, and the text files that hold the grid layouts. The folder stands in for the floppy and is
// found through the "transfer" setting, so redirecting that setting is how a test makes the drive
// fail. Each test starts with one journal row, one partial line and two order lines. The transfer
// tests export first and then alter the tables or the files, so that what the import brings back,
// or leaves alone, can be told from what was there.
struct FilesTest : OrderTest {
    QString transfer;
    void SetUp() override {
        OrderTest::SetUp();
        transfer = cfg.file("floppy");
        QDir().mkpath(transfer);
        SettingsKey::open(true)->writeString("transfer", transfer);
        Row j;
        // The comma and the quotes have to be escaped in naplo.csv; without that the text would
        // come back split or cut.
        j.set("Tpus", "Typ, \"1\"");
        j.set("Szel", 800);
        j.set("Profil", "Rehau");
        store().insert("naplo", j);
        partial({{"A", 1}});
        order({{"B", 2}, {"C", -3}});
    }
    QString journalText() { return store().select("naplo").first().value("Tpus").toString(); }
};

TEST_F(FilesTest, FloppyRoundTrip) {
    oc->FromConfigurator = true;
    ASSERT_TRUE(oc->copyToFloppy());
    EXPECT_FALSE(oc->FromConfigurator);
    for (const char* f : {"reszosszesit.csv", "osszesit.csv", "naplo.csv"})
        EXPECT_TRUE(QFile::exists(QDir(transfer).filePath(f))) << f;
    EXPECT_EQ(prompter.labels, QStringList{"Kopieren an floppy"});
    // One step of progress per table file, so three files end at 3.
    EXPECT_EQ(prompter.progressValue(), 3);

    // Two tables are emptied and the third gets a stray line D, so the import has to refill and
    // also replace. If it only appended, D would still be in the order list.
    store().emptyTable("reszosszesit");
    store().emptyTable("naplo");
    order({{"D", 9}});
    ASSERT_TRUE(oc->copyFromFloppy());
    EXPECT_EQ(partial(), (Lines{{"A", 1}}));
    EXPECT_EQ(order(), (Lines{{"B", 2}, {"C", -3}}));
    EXPECT_EQ(journalText(), "Typ, \"1\"");
    // The line comparison above covers order numbers and quantities only, so the further column
    // Keszet is checked on its own.
    EXPECT_EQ(store().select("osszesit").first().value("Keszet").toInt(), 7);
    EXPECT_EQ(prompter.labels.last(), "Gelesen von floppy");
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(FilesTest, CopyToFloppyReplacesALinkInsteadOfWritingThroughIt) {
    const QString outside = cfg.file("elsewhere.txt");
    QFile o(outside);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("keep me");
    o.close();
    const QString target = QDir(transfer).filePath("osszesit.csv");
    // The link sits at the very name the export is about to write, so opening that name for
    // writing would overwrite elsewhere.txt.
    ASSERT_TRUE(QFile::link(outside, target));
    ASSERT_TRUE(oc->copyToFloppy());
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    EXPECT_EQ(o.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copied.readAll().startsWith("BSNR,"));
    // Hidden files are counted too, so a leftover work file with a leading dot would also raise
    // the count above the three tables.
    EXPECT_EQ(QDir(transfer).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary files left";
}

TEST_F(FilesTest, TransferErrorsLeaveTheDataAlone) {
    const QString error = "Data transfer fehler!\r\rPromlem mit floppy laufwerk oder floppydisk!";
    ASSERT_TRUE(oc->copyToFloppy());
    struct Case {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"missing folder", [&] { SettingsKey::open(true)->writeString("transfer", cfg.file("nowhere")); }},
        {"missing file", [&] { QFile::remove(QDir(transfer).filePath("naplo.csv")); }},
        {"damaged file",
         [&] {
             // The bad row is appended after valid ones, so an import that stored rows while still
             // reading would already have changed the table when it meets "notanumber".
             QFile f(QDir(transfer).filePath("osszesit.csv"));
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("B,notanumber,1\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh export in every round puts back the file that the round before removed or
        // damaged, so each case has just one fault.
        ASSERT_TRUE(oc->copyToFloppy());
        c.spoil();
        // Z is added after the export and is therefore not on the floppy. If a failed import had
        // emptied or replaced the order list, Z would be missing from it.
        order({{"Z", 1}});
        const Lines before = order();
        prompter.clear();
        EXPECT_FALSE(oc->copyFromFloppy());
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_EQ(prompter.messages().first(), error);
        // Then which file was wrong, where the folder was there to read.
        if (QString(c.what) != "missing folder") {
            EXPECT_TRUE(prompter.messages().last().contains(".csv")) << prompter.messages().last().toStdString();
        }
        EXPECT_EQ(order(), before);
        EXPECT_EQ(partial(), (Lines{{"A", 1}}));
        // Z and the folder setting are put back to the starting state, or the next round would
        // insert Z again and export to a missing folder.
        store().remove("osszesit", store().findFirst("osszesit", "BSNR", "Z")->rowid);
        SettingsKey::open(true)->writeString("transfer", transfer);
    }
    // Export to a missing folder fails as well, but with the general message alone, as there is no
    // single file to name.
    SettingsKey::open(true)->writeString("transfer", cfg.file("nowhere"));
    prompter.clear();
    EXPECT_FALSE(oc->copyToFloppy());
    EXPECT_EQ(prompter.messages(), QStringList{error});
}

TEST_F(FilesTest, LayoutFilesSavedAndReloaded) {
    const GridLayout builtIn = builtInLayout(OrderGrid::Partial);
    ASSERT_EQ(builtIn.size(), 6);
    EXPECT_EQ(builtIn[0], (GridColumnLayout{"nemet", "Bezeichnung", 205, true, 0}));
    EXPECT_EQ(builtIn[5].title, "Preis €");
    EXPECT_EQ(oc->loadLayout(OrderGrid::Order), builtInLayout(OrderGrid::Order)) << "no file yet";

    // Position, visibility and width are each changed on some column, so a field lost in saving or
    // loading shows up in the comparison.
    GridLayout moved = builtIn;
    moved[0].position = 3;
    moved[3].position = 0;
    moved[1].visible = false;
    moved[4].width = 77;
    ASSERT_TRUE(oc->saveLayout(OrderGrid::Partial, moved));
    ASSERT_TRUE(QFile::exists(oc->layoutPath("Nracsr.txt")));
    GridLayout back = oc->loadLayout(OrderGrid::Partial);
    // Loading returns the columns in order of position, not in the order they were saved, so the
    // expected list is sorted the same way: column 3 now leads and column 0 stands fourth.
    std::sort(moved.begin(), moved.end(), [](auto& a, auto& b) { return a.position < b.position; });
    EXPECT_EQ(back, moved);
    // Each grid has its own file, so saving the partial grid must not affect the order grid.
    EXPECT_EQ(oc->loadLayout(OrderGrid::Order), builtInLayout(OrderGrid::Order));

    // A line needs five fields separated by tabs. Refused here are an empty text, a line with four
    // fields, a width that is no number and a visible flag of 2.
    for (const char* bad : {"", "nemet\tBezeichnung\t205\t1\n", "nemet\tB\tx\t1\t0\n", "nemet\tB\t10\t2\t0\n"}) {
        EXPECT_FALSE(parseLayout(QString::fromUtf8(bad))) << bad;
    }
    QFile f(oc->layoutPath("Nracso.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An unreadable layout file is treated like a missing one: loading falls back to the built-in
    // layout.
    f.write("garbage");
    f.close();
    EXPECT_EQ(oc->loadLayout(OrderGrid::Order), builtInLayout(OrderGrid::Order));
}

TEST_F(FilesTest, LayoutRulesOfTheSettings) {
    GridLayout l = builtInLayout(OrderGrid::Order);
    // Columns 1 and 2 exclude each other: true shows 1 and hides 2, false does the reverse.
    applyArticleNumber(l, true);
    EXPECT_FALSE(l[2].visible);
    EXPECT_TRUE(l[1].visible);
    applyArticleNumber(l, false);
    EXPECT_TRUE(l[2].visible);
    EXPECT_FALSE(l[1].visible);
    applyDescriptionField(l, "szerb");
    EXPECT_EQ(l[0].field, "szerb");
    // A seventh column lets column 0 move out to position 7. It keeps index 0 in the list, so the
    // unchanged field shows that the rule looks at the position and not at the index.
    l.append({"ar2", "Preis", 50, true, 6});
    l[0].position = 7; // beyond the first six: left alone
    applyDescriptionField(l, "megnevezes");
    EXPECT_EQ(l[0].field, "szerb");
}

TEST_F(FilesTest, TableStandard) {
    GridLayout def = builtInLayout(OrderGrid::Order);
    // The standard file gets a width and a field unlike the built-in ones. The width must survive
    // the reset, while the field must be overruled by the language.
    def[4].width = 99;
    def[0].field = "megnevezes";
    ASSERT_TRUE(saveLayoutFile(oc->layoutPath("Ndracso.txt"), def));
    // Both settings start at the opposite of what the reset has to leave behind.
    SettingsKey::open(true)->writeInteger("penz", 1);
    SettingsKey::open(true)->writeInteger("nyelv", 0);
    dm->setLanguage(0);

    const auto r = oc->tableStandard();
    EXPECT_EQ(SettingsKey::open(true)->readInteger("penz"), 0);
    EXPECT_EQ(SettingsKey::open(true)->readInteger("nyelv"), 1);
    EXPECT_EQ(dm->language(), 1);
    EXPECT_EQ(r.order[4].width, 99);
    EXPECT_EQ(r.order[0].field, "nemet");
    EXPECT_FALSE(r.order[1].visible) << "print format 0 shows BSNR";
    // The returned layouts are also written to disk, so loading them again gives the same result.
    EXPECT_EQ(oc->loadLayout(OrderGrid::Order), r.order);
    EXPECT_EQ(oc->loadLayout(OrderGrid::Partial), r.partial);
    EXPECT_EQ(r.partial[0].field, "nemet");
}

} // namespace
