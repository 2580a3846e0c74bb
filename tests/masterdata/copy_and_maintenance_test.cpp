// Copies of sets and modules, renumbering, the maintenance posts and the
// configurator following every change without a restart.
#include "MasterFixture.h"
#include "configurator/Expansion.h"
#include "data/Filters.h"
#include "masterdata/MasterCopy.h"
#include "masterdata/MasterMaintenance.h"

#include <QMap>

namespace hv::test {
namespace {

struct MasterCopyTest : MasterTest {};

// Code 101 is type 1 with hinge 1. The copy changes Garkod alone and keeps the order of the rows,
// and the source set stays as it was.
TEST_F(MasterCopyTest, SetCopyDuplicatesTheRowsUnderTheTargetCode) {
    prompter.push(true); // "Garnitura létrehozható?"
    const CopyOutcome o = copySet(*dm, 1, 101, prompter);
    EXPECT_EQ(o.result, CopyResult::Copied);
    EXPECT_EQ(o.rows, 2);
    EXPECT_EQ(prompter.questions(), QStringList{"Garnitura létrehozható?"});
    EXPECT_EQ(dump("garnitura", "\"Garkod\" = ?", {101}), (QStringList{"101|M1|2|1|1", "101|M2|0|1|1"}));
    EXPECT_EQ(dump("garnitura", "\"Garkod\" = ?", {1}), (QStringList{"1|M1|2|1|1", "1|M2|0|1|1"}));
}

TEST_F(MasterCopyTest, SetCopyRefusals) {
    // append keeps set 1 beside the new set 2001; without it there would be no source left to
    // copy.
    load("garnitura", "Garkod,Modulkod,Meretkod,Darab,Getriebe\n2001,M2,0,1,1\n", true);
    struct Case {
        int from, to;
        bool answer;
        CopyResult result;
        const char* message;
    } cases[] = {
        {1, 1, true, CopyResult::SameSourceAndTarget, "A másolandó és cél\r garnitura megegyezik"},
        {1, 2001, true, CopyResult::TargetOccupied, "A garnitura már létezik"},
        {1, 1101, false, CopyResult::Cancelled, ""},
    };
    for (const Case& c : cases) {
        prompter.clear();
        // The first two refusals come before the question and leave this answer unused; the third
        // case is cancelled by it.
        prompter.push(c.answer);
        const QStringList before = dump("garnitura");
        EXPECT_EQ(copySet(*dm, c.from, c.to, prompter).result, c.result) << c.to;
        EXPECT_EQ(prompter.messages().join(""), QString::fromUtf8(c.message));
        EXPECT_EQ(dump("garnitura"), before);
        // clear() keeps queued answers, so an unused one is drawn off here before it can answer a
        // question of the next case.
        while (prompter.remainingAnswers() > 0)
            prompter.askYesNo({});
    }
}

// A target needs a name in modulnev and must have no rows of its own. M3 and M8 meet both, M2
// already has a row, and M7 has no name. Copying the empty M3 still counts as Copied, with 0 rows.
TEST_F(MasterCopyTest, ModuleCopy) {
    struct Case {
        const char* from;
        const char* to;
        CopyResult result;
        int rows;
        const char* message;
    } cases[] = {
        {"M1", "M1", CopyResult::SameSourceAndTarget, 0, "A másolamdó és cél modul megegyezik!"},
        {"M1", "M2", CopyResult::TargetOccupied, 0,
         "A cél modul már tartalmaz adatokat!\rMásolás elött kérem törölni!"},
        {"M3", "M8", CopyResult::Copied, 0, ""},
        {"M1", "M3", CopyResult::Copied, 2, ""},
        {"M1", "M7", CopyResult::TargetNotAModule, 0,
         "Der Zielcode \"M7\" ist kein Modulname; legen Sie den Modulnamen zuerst an."},
    };
    // M8 gets its name before the loop; without it the copy from M3 would end as M7 does.
    Row m8;
    m8.set("Modulkod", "M8");
    m8.set("Modulnev", "Neu");
    store().insert("modulnev", m8);
    for (const Case& c : cases) {
        prompter.clear();
        const CopyOutcome o = copyModule(*dm, c.from, c.to, prompter);
        EXPECT_EQ(o.result, c.result) << c.from << "->" << c.to;
        EXPECT_EQ(o.rows, c.rows);
        EXPECT_EQ(prompter.messages().join(""), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(dump("modul", "\"Modulkod\" = ?", {"M3"}),
              (QStringList{"M3|A1|280|1000|0|0|1|", "M3|A2|1001|2400|0|0|1|T1"}));
    // Three rows from the fixture and the two copied to M3; the refused copies added none.
    EXPECT_EQ(store().count("modul"), 5);
}

TEST_F(MasterCopyTest, RenumberingFollowsTheListedOrder) {
    load("tipus", "Sorsz,Tipuskod,Megnevezes,Rudzar\n1,4,D,2\n2,1,A,2\n3,9,I,2\n4,2,B,2\n5,7,G,2\n6,3,C,2\n");
    // Starting at 10 in steps of 10, the listed codes get 10, 20, 30, 40 and 50 in the order
    // given. Code 3 is not listed and keeps its 6.
    EXPECT_EQ(renumberTypes(*dm, {4, 1, 9, 2, 7}, 10, 10), 5);
    QMap<int, int> sorsz;
    for (const Row& r : store().select("tipus"))
        sorsz.insert(r.value("Tipuskod").toInt(), r.value("Sorsz").toInt());
    EXPECT_EQ(sorsz, (QMap<int, int>{{4, 10}, {1, 20}, {9, 30}, {2, 40}, {7, 50}, {3, 6}}));
    // A step of 0 counts as 1; a code no longer there is skipped.
    EXPECT_EQ(renumberTypes(*dm, {7, 55, 4}, 1, 0), 2);
    EXPECT_EQ(store().findFirst("tipus", "Tipuskod", 7)->value("Sorsz").toInt(), 1);
    // The missing code 55 still uses up its place: 7 gets 1, 55 would get 2, and 4 gets 3. The
    // return value counts the two rows found.
    EXPECT_EQ(store().findFirst("tipus", "Tipuskod", 4)->value("Sorsz").toInt(), 3);
}

struct MaintenanceTest : MasterTest {
    std::unique_ptr<MasterMaintenance> m;
    void SetUp() override {
        // The base SetUp must run first, as it sets dm, which is dereferenced in the next line.
        // That is also why m is a pointer and not a plain member.
        MasterTest::SetUp();
        m = std::make_unique<MasterMaintenance>(*dm, prompter);
    }
};

TEST_F(MaintenanceTest, RefusedPostsLeaveTheRowAsItWas) {
    // Type 1 allows widths up to 1600, so a minimum of 5000 is refused with a message naming the
    // maximum field.
    Row t = m->types().first();
    t.set("Szmin", 5000);
    EXPECT_FALSE(m->postType(t));
    EXPECT_TRUE(prompter.messages().last().contains("Szél.max"));
    // The width is put right again so that the second refusal can come from the code alone: 5
    // already belongs to the other type.
    t.set("Szmin", 280);
    t.set("Tipuskod", 5);
    EXPECT_FALSE(m->postType(t));
    EXPECT_EQ(dump("tipus").first(), "1|1|Bukó-nyíló|280|1600|280|2400|Dreh-Kipp|DK|3");

    // Type 1, hinge 0 and material 0 choose set code 1, which newSetRow puts into the new row
    // along with size code 0, quantity 1 and gear 1.
    m->chooseSet(1, 0, 0);
    Row s = m->newSetRow();
    s.set("Modulkod", "M404");
    EXPECT_FALSE(m->postSetRow(s));
    s.set("Modulkod", "M3");
    EXPECT_TRUE(m->postSetRow(s));
    EXPECT_EQ(dump("garnitura").last(), "1|M3|0|1|1");
    // setGearText works on the row handed in. Text without leading digits is refused and leaves
    // the old gear; otherwise the two digits decide, here 7.
    EXPECT_FALSE(m->setGearText(s, "x7"));
    EXPECT_EQ(s.value("Getriebe").toInt(), 1);
    EXPECT_TRUE(m->setGearText(s, "07  23/15-7"));
    EXPECT_EQ(s.value("Getriebe").toInt(), 7);
}

// M1 has rows in modul and in garnitura, which would lose their module if its name went or its
// code changed. Saying Yes to the question does not override this.
TEST_F(MaintenanceTest, ReferencedModuleNamesCannotBeDeletedOrRenumbered) {
    const Row m1 = *store().findFirst("modulnev", "Modulkod", "M1");
    prompter.push(true); // "Möchten Sie es löschen?"
    EXPECT_FALSE(m->deleteModuleName(m1.rowid));
    EXPECT_EQ(prompter.messages().last(), "Nem törölhető, hivatozási kapcsolat miatt!");
    // The copy keeps the rowid, so posting it is an attempt to change the code of the stored row,
    // not to add a second name.
    Row renamed = m1;
    renamed.set("Modulkod", "M1X");
    EXPECT_FALSE(m->postModuleName(renamed));
    EXPECT_TRUE(store().findFirst("modulnev", "Modulkod", "M1").has_value());
    // A name nobody uses goes.
    prompter.push(true);
    EXPECT_TRUE(m->deleteModuleName(store().findFirst("modulnev", "Modulkod", "M3")->rowid));
    // Answering No keeps the row.
    prompter.push(false);
    EXPECT_FALSE(m->deleteModuleRow(store().findFirst("modul", "Modulkod", "M2")->rowid));
    EXPECT_EQ(store().count("modul"), 3);
}

TEST_F(MaintenanceTest, OrderNumberIntoThePartRow) {
    Row part = m->newModuleRow("M1");
    // A field holding nothing but spaces counts as empty, so the order number goes in without a
    // question.
    part.set("BSNR", "   ");
    EXPECT_TRUE(m->copyOrderNumber(part, MasterMaintenance::OrderNumberField::BSNR, "A3"));
    EXPECT_TRUE(prompter.questions().isEmpty());
    EXPECT_EQ(part.value("BSNR").toString(), "A3");
    prompter.push(false); // Cancel on "Felül írja?"
    // Now A3 is in the field and has to be confirmed away; No returns false and keeps it.
    EXPECT_FALSE(m->copyOrderNumber(part, MasterMaintenance::OrderNumberField::BSNR, "A1"));
    EXPECT_EQ(prompter.questions(), QStringList{"Felül írja?"});
    EXPECT_EQ(part.value("BSNR").toString(), "A3");
    prompter.push(true);
    EXPECT_TRUE(m->copyOrderNumber(part, MasterMaintenance::OrderNumberField::BSNR, "A1"));
    EXPECT_EQ(part.value("BSNR").toString(), "A1");
}

// The flag chooses the order: true searches by module name or ARTIKEL, false by code or BSNR.
// "M25" sorts between M2 and M3 and moves on to M3; a text after the last name gives no row.
TEST_F(MaintenanceTest, SearchesMoveToTheNearestEntry) {
    EXPECT_EQ(m->nearestModuleName("Ol", true)->value("Modulkod").toString(), "M2");
    EXPECT_EQ(m->nearestModuleName("M2", false)->value("Modulkod").toString(), "M2");
    EXPECT_EQ(m->nearestModuleName("M25", false)->value("Modulkod").toString(), "M3");
    EXPECT_FALSE(m->nearestModuleName(QStringLiteral("Ű"), true).has_value());
    EXPECT_EQ(m->nearestArticle("OLD-A2", true)->value("BSNR").toString(), "A2");
    EXPECT_EQ(m->nearestArticle("A25", false)->value("BSNR").toString(), "A3");
}

// The configurator expands what the maintenance left, without a restart.
TEST_F(MaintenanceTest, TheNextExpansionFollowsEveryChange) {
    // One expansion object serves all runs of the test, so anything it remembered from an earlier
    // run would show up as a wrong part list.
    SetExpansion expansion(*dm);
    // Runs set 1 at width 700 and height 800 and returns the resulting parts as order number and
    // quantity.
    auto expand = [&] {
        ExpansionInput in;
        in.kod = 1;
        in.setSizes(700, 800, 0);
        in.gearMask = buildGearMask(false, false);
        EXPECT_TRUE(expansion.run(in, prompter));
        QMap<QString, int> lines;
        for (const Row& r : store().select("reszosszesit"))
            lines.insert(r.value("BSNR").toString(), r.value("Darab").toInt());
        return lines;
    };
    // M1 gives A1 once for height 800. M2 occurs once in the set with two of A3, hence 1 * 2 = 2.
    EXPECT_EQ(expand(), (QMap<QString, int>{{"A1", 1}, {"A3", 2}}));

    Row part = *store().findFirst("modul", "BSNR", "A1");
    // Height 800 now lies outside both rows of M1; M2 comes three times.
    part.set("Max", 700);
    part.set("BSNR", "A2");
    ASSERT_TRUE(m->postModuleRow(part));
    Row set = store().select("garnitura", "\"Modulkod\" = ?", {"M2"}).first();
    set.set("Darab", 3);
    ASSERT_TRUE(m->postSetRow(set));
    // M1 now offers 280 to 700 and 1001 to 2400, so neither row takes 800. M2 gives 3 * 2 = 6.
    EXPECT_EQ(expand(), (QMap<QString, int>{{"A3", 6}}));

    prompter.push(true);
    ASSERT_TRUE(m->deleteSetRow(set.rowid));
    // Set 1 still holds M1, but none of its rows fits, so the list is empty and run still
    // succeeds.
    EXPECT_EQ(expand(), (QMap<QString, int>{}));
}

} // namespace
} // namespace hv::test
