// Profile data sheets: creating, copying, deleting and searching profiles,
// the articles of a sheet, and converter positions kept in step.
#include "masterdata/ProfileReport.h"
#include "masterdata/ProfileSheets.h"
#include "platform/ScriptedPrompter.h"
#include "support/TempDataSet.h"

#include <QFile>

using namespace hv;

namespace {

// ps works on data and prompter and is declared after them: members are destroyed in reverse
// order, so it goes before what it uses.
struct ProfileTest : ::testing::Test {
    hvtest::TempDataSet data;
    ScriptedPrompter prompter;
    std::unique_ptr<ProfileSheets> ps;

    void SetUp() override {
        // data.open() reports trouble through fatal assertions, which would leave just that call;
        // the wrapper ends SetUp() too.
        ASSERT_NO_FATAL_FAILURE(data.open(prompter));
        data.addSettingsRow({{"Profil", 0}});
        ps = std::make_unique<ProfileSheets>(data.dm(), prompter);
        article("R1", "Ref eins");
        article("R2", "Ref zwei");
        article("P1", "Profil eins");
        // SINGLE names CARTON as its BSNR2 and has packing values other than 1; the search test
        // depends on this link.
        article("SINGLE", "Einzeln", 10, 5, "CARTON");
        article("CARTON", "Karton");
        article("FREI", "Frei");
        // Two positions exist before any profile, so a profile created by a test starts with two
        // rows unless the test adds more.
        for (const char* r : {"R1", "R2"}) {
            ASSERT_TRUE(ps->addPosition(r));
        }
    }
    // The old number is built from the order number, so P1 gets ART-P1. BSNR2 stays unset, not
    // blank, when none is given.
    void article(const QString& bsnr, const QString& nemet, int pe = 1, int kpe = 1, const QString& bsnr2 = {}) {
        Row a;
        a.set("BSNR", bsnr);
        a.set("ARTIKEL", "ART-" + bsnr);
        a.set("Nemet", nemet);
        a.set("BEZEICHN", nemet);
        a.set("PE", pe);
        a.set("Kpe", kpe);
        if (!bsnr2.isEmpty())
            a.set("BSNR2", bsnr2);
        data.store().insert("arlista", a);
    }
    QStringList articles(int profile) {
        QStringList out;
        for (const SheetRow& r : ps->sheet(profile))
            out << r.bsnr;
        return out;
    }
    // A refusal is recorded as a failure and gives -1, so the test goes on with a number instead
    // of an empty optional.
    int create(const QString& name) {
        const auto n = ps->createProfile(name);
        EXPECT_TRUE(n);
        return n.value_or(-1);
    }
};

TEST_F(ProfileTest, NewProfileGetsAStarRowPerPositionAndBecomesCurrent) {
    // 38 positions on top of the two from SetUp() make the 40 star rows expected below.
    for (int i = 0; i < 38; ++i)
        ASSERT_TRUE(ps->addPosition());
    const int n = create("  Nordwind 70 ");
    EXPECT_EQ(ps->profile(n)->nev, "Nordwind 70");
    EXPECT_EQ(articles(n), QStringList(40, "*"));
    EXPECT_EQ(ps->currentProfile(), n);
    // A name of blanks alone is refused and leaves no profile behind, so the count stays at 1.
    EXPECT_FALSE(ps->createProfile("   "));
    EXPECT_EQ(ps->profiles().size(), 1);
}

TEST_F(ProfileTest, PositionsAreKeptInEveryDataSheet) {
    const int a = create("Alpha");
    const int b = create("Beta");
    // P1 becomes the reference article of position 3, not the article used in the sheets, so both
    // existing profiles get a star row for it.
    ASSERT_EQ(ps->addPosition("P1"), 3);
    EXPECT_EQ(articles(a), (QStringList{"*", "*", "*"}));
    EXPECT_EQ(articles(b), (QStringList{"*", "*", "*"}));
    // Removing position 1 takes its row out of each sheet without renumbering: the first row left
    // is still number 2.
    ASSERT_TRUE(ps->deletePosition(ps->positions().first().rowid));
    EXPECT_EQ(ps->sheet(a).first().sorsz, 2);
    EXPECT_EQ(ps->sheet(b).size(), 2);
}

TEST_F(ProfileTest, SheetArticlesMustBeCatalogueArticles) {
    const int n = create("Alpha");
    const qint64 row = ps->sheet(n).first().rowid;
    struct Case {
        const char* typed;
        bool stored;
        const char* after;
    } cases[] = {{" p1 ", true, "P1"}, {"NOPE", false, "P1"}, {"*", true, "*"}, {"", true, "*"}};
    // The cases build on each other, since they share one row: the refused NOPE must leave the P1
    // of the case before, and an empty entry must give the star again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.clear();
        EXPECT_EQ(ps->setArticle(row, QString::fromUtf8(c.typed)), c.stored);
        EXPECT_EQ(articles(n).first(), QString::fromUtf8(c.after)) << prompter.messages().join('|').toStdString();
        if (!c.stored)
            EXPECT_EQ(prompter.messages(), QStringList{"Diese artikel keine im Stamdaten!  ->NOPE"});
    }
    ASSERT_TRUE(ps->setArticle(row, "P1"));
    const SheetRow r = ps->sheet(n).first();
    // megn and artikel2 belong to the article entered, P1, while artikel still comes from the
    // position's reference article R1.
    EXPECT_EQ(r.megn, "Profil eins");
    EXPECT_EQ(r.artikel2, "ART-P1");
    EXPECT_EQ(r.artikel, "ART-R1");
    // Case is ignored and a beginning is enough: "art-s" finds ART-SINGLE.
    EXPECT_EQ(ps->findByOldNumber("art-s")->bsnr, "SINGLE"); // the first one starting with it
    EXPECT_FALSE(ps->findByOldNumber("ART-X"));
    EXPECT_EQ(ps->findByOldNumber("ART-P1")->bsnr, "P1");
}

TEST_F(ProfileTest, CopyProfile) {
    const int a = create("Alpha");
    const int b = create("Beta");
    ASSERT_TRUE(ps->setArticle(ps->sheet(a).first().rowid, "P1"));

    prompter.clear();
    // Source and target are compared before the question is asked, so this call needs no scripted
    // answer.
    EXPECT_FALSE(ps->copyProfile(a, a));
    EXPECT_EQ(prompter.messages(), QStringList{"A másolandó és cél\r profil megegyezik"});
    EXPECT_TRUE(prompter.questions().isEmpty());

    // Answers are queued before the call that asks for them; false is Cancel and must leave the
    // target as it was.
    prompter.push(false); // Cancel
    EXPECT_FALSE(ps->copyProfile(a, b));
    EXPECT_EQ(articles(b), (QStringList{"*", "*"}));

    prompter.push(true);
    EXPECT_TRUE(ps->copyProfile(a, b));
    EXPECT_EQ(prompter.questions().last(), "A profil másolható?");
    EXPECT_EQ(articles(b), (QStringList{"P1", "*"}));
}

TEST_F(ProfileTest, DeleteProfileAsksAndTakesItsRows) {
    const int a = create("Alpha");
    const int b = create("Beta");
    prompter.push(false);
    EXPECT_FALSE(ps->deleteProfile(a));
    EXPECT_EQ(prompter.questions().last(), "Möchten Sie es löschen");
    EXPECT_EQ(ps->profiles().size(), 2);
    prompter.push(true);
    EXPECT_TRUE(ps->deleteProfile(b));
    EXPECT_FALSE(ps->profile(b));
    EXPECT_TRUE(ps->sheet(b).isEmpty());
    EXPECT_EQ(articles(a).size(), 2);
    // Beta was created last and was therefore current; once it is deleted, the selection falls
    // back to profile 1.
    EXPECT_EQ(ps->currentProfile(), 1);
}

TEST_F(ProfileTest, SearchListsTheProfilesUsingAnArticle) {
    const int a = create("Alpha");
    const int b = create("Beta");
    create("Gamma");
    ASSERT_TRUE(ps->setArticle(ps->sheet(a).last().rowid, "P1"));
    ASSERT_TRUE(ps->setArticle(ps->sheet(b).first().rowid, "P1"));
    ASSERT_TRUE(ps->setArticle(ps->sheet(b).last().rowid, "CARTON"));
    // Gamma became current when it was created. Choosing Beta makes it visible below whether the
    // search moves the selection.
    ps->selectProfile(b);

    struct Case {
        const char* entered;
        QStringList found;
    } cases[] = {
        {"p1", {"    Alpha", "    Beta"}}, {"R2", {"    Rehau 730"}},
        {"SINGLE", {"    Beta"}}, // sold in cartons: searched by its carton number
        {"R1 ", {"    Rehau 730"}},        {"FREI", {}},
    };
    int scanned = 0;
    // A reference article such as R2 belongs to no created profile and is reported under "Rehau
    // 730". Input is trimmed and its case ignored. The first line of the result is not checked;
    // the hits start at index 3, each indented by four blanks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        prompter.clear();
        const auto lines = ps->searchArticle(QString::fromUtf8(c.entered), [&] { ++scanned; });
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->mid(1, 2), (QStringList{"zu folgende profils verwenden!", ""}));
        EXPECT_EQ(lines->mid(3), c.found);
        if (c.found.isEmpty())
            EXPECT_EQ(prompter.messages(),
                      QStringList{"Diese artikel nein profilbezogeb\roder keine in Profil datenblatt!"});
    }
    // The callback runs once per profile in each search, whether or not there is a hit: 5 cases ×
    // 3 profiles = 15.
    EXPECT_EQ(scanned, 15);
    EXPECT_EQ(ps->currentProfile(), b);
    prompter.clear();
    // An article missing from the catalogue yields no lines at all, unlike FREI above, which gets
    // the heading without hits.
    EXPECT_FALSE(ps->searchArticle("GIBTSNICHT"));
    EXPECT_EQ(prompter.messages(), QStringList{"Diese artikel keine im Stamdaten!  ->GIBTSNICHT"});

    const auto lines = ps->searchArticle("P1");
    const QString file = data.config().file("liste.txt");
    ASSERT_TRUE(ps->saveLines(*lines, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is UTF-8 and its last line ends with a line break as well.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), lines->join('\n') + '\n');
}

TEST_F(ProfileTest, OpeningTheWindowChecksProfileOne) {
    create("Alpha");
    prompter.clear();
    EXPECT_TRUE(ps->openWindow());
    EXPECT_TRUE(prompter.messages().isEmpty());
    // Leaves profile 1 one row short of the positions, which openWindow() must report and refuse.
    data.store().remove("profil", ps->sheet(1).last().rowid);
    EXPECT_FALSE(ps->openWindow());
    EXPECT_EQ(prompter.messages(), QStringList{"hiba"});
}

TEST_F(ProfileTest, ReportHasALinePerPosition) {
    const int a = create("Alpha");
    ASSERT_TRUE(ps->setArticle(ps->sheet(a).first().rowid, "P1"));
    // The report rows follow the sheet: row 0 holds P1, and row 1 keeps its star because a
    // position without an article still gets a line.
    const TableDataSource d = profileReportData(ps->sheet(a));
    ASSERT_EQ(d.rowCount(), 2);
    EXPECT_EQ(d.value(0, "megn").toString(), "Profil eins");
    EXPECT_EQ(d.value(0, "Artikel2").toString(), "ART-P1");
    EXPECT_EQ(d.value(1, "Bsnr").toString(), "*");
    EXPECT_EQ(buildProfileReport("Alpha").title(), "Profildatenblatt");
}

} // namespace
