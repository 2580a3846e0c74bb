// Discount groups: new groups with their mirrors, the copy on close, the
// export and the import through workbooks.
#include "SalesFixture.h"
#include "platform/spreadsheet/TableSheet.h"
#include "sales/DiscountGroups.h"

#include <QFile>

using namespace hv;
using namespace hv::test;

namespace {

// As in any derived fixture, the base set-up comes first, since DiscountGroups is built on the dm
// and prompter it inherits.
struct DiscountsTest : SalesTest {
    std::unique_ptr<DiscountGroups> g;
    void SetUp() override {
        SalesTest::SetUp();
        g = std::make_unique<DiscountGroups>(*dm, prompter);
    }
    // Returns the PG values in code order, negative mirrors included when the filter is off, so a
    // test can compare the whole table with one list.
    QList<int> codes(bool filter) {
        QList<int> out;
        for (const Row& r : g->view(filter, DiscountGroups::Order::Code))
            out << r.value("PG").toInt();
        return out;
    }
};

// The table is not emptied between cases, so their order matters: 199 is new the first time and
// already there at the end. The limits are tested from both sides: 199 is accepted and 200
// refused, 990 refused and 991 accepted, 1000 refused.
TEST_F(DiscountsTest, NewGroupCodesAndTheirMirrors) {
    struct Case {
        const char* code;
        DiscountGroups::NewGroup result;
    } cases[] = {
        {"200", DiscountGroups::NewGroup::BadCode},  {"990", DiscountGroups::NewGroup::BadCode},
        {"1000", DiscountGroups::NewGroup::BadCode}, {"", DiscountGroups::NewGroup::BadCode},
        {"-5", DiscountGroups::NewGroup::BadCode},   {"199", DiscountGroups::NewGroup::Created},
        {"991", DiscountGroups::NewGroup::Created},  {"1", DiscountGroups::NewGroup::Created},
        {"199", DiscountGroups::NewGroup::Exists},
    };
    for (const Case& k : cases) {
        // Each case compares the complete message list, so texts from the previous case have to go
        // first.
        prompter.clear();
        EXPECT_EQ(g->create(k.code, "Vasalat csoport hosszú neve", "ABC"), k.result) << k.code;
        if (k.result == DiscountGroups::NewGroup::BadCode)
            EXPECT_EQ(prompter.messages(), QStringList{"Csoportkód 1 és 200 közé eshet!"});
        if (k.result == DiscountGroups::NewGroup::Exists)
            EXPECT_EQ(prompter.messages(), QStringList{"Csoportkód már létezik!"});
    }
    // A name made only of spaces counts as no name. Code 50 itself would be valid, and its absence
    // from the list below shows that nothing was stored.
    EXPECT_EQ(g->create("50", "  ", "X"), DiscountGroups::NewGroup::NoName);
    EXPECT_EQ(prompter.messages().last(), "Adjon meg egy nevet!");

    // Each of the three created codes brought its negative counterpart, and the refused ones left
    // no trace.
    EXPECT_EQ(codes(false), (QList<int>{-991, -199, -1, 1, 199, 991}));
    EXPECT_EQ(codes(true), (QList<int>{1, 199, 991})) << "mirror groups are hidden by the filter";
    // The mirror gets the same shortened texts: the name is cut to 20 characters, "Vasalat csoport
    // hoss", and the alias to two. The discount starts at 0.
    const Row r = *g->group(-199);
    EXPECT_EQ(r.value("Neve").toString(), "Vasalat csoport hoss");
    EXPECT_EQ(r.value("alias").toString(), "AB");
    EXPECT_EQ(r.value("Rab").toDouble(), 0.0);
}

TEST_F(DiscountsTest, DeletingAGroupTakesItsMirror) {
    ASSERT_EQ(g->create("12", "Tizenkettő", "12"), DiscountGroups::NewGroup::Created);
    EXPECT_TRUE(g->removeGroup("12"));
    EXPECT_TRUE(codes(false).isEmpty());
    prompter.clear();
    // A mirror without its group: the removal reports failure because group 7 is not there, yet -7
    // is deleted all the same, as the empty table at the end of the test shows.
    group(-7, 0);
    EXPECT_FALSE(g->removeGroup("7"));
    EXPECT_EQ(prompter.messages(), QStringList{"Record nem található"});
    prompter.clear();
    // The opposite case: the group exists but its mirror does not. The removal succeeds, and the
    // leading minus in the message tells that the missing record was the negative one.
    group(8, 0);
    EXPECT_TRUE(g->removeGroup("8"));
    EXPECT_EQ(prompter.messages(), QStringList{"-Record nem található"});
    EXPECT_TRUE(codes(false).isEmpty());
}

// A mirror takes over its group's discount, so -5 goes from 0 to 12. The missing -150 is created
// with 7.5, and -1 keeps its own 9.
TEST_F(DiscountsTest, ClosingCopiesDiscountsIntoMirrorGroups) {
    group(1, 3);
    group(-1, 9);
    group(5, 12);
    group(-5, 0);
    group(150, 7.5); // its mirror is missing
    group(995, 4);
    group(-995, 4);
    g->copyToMirrors();
    EXPECT_EQ(rab(-5), 12);
    EXPECT_EQ(rab(-150), 7.5);
    EXPECT_EQ(rab(-995), 4);
    EXPECT_EQ(rab(-1), 9) << "group 1 is not copied";
}

// The aliases run against the codes, from G for 0 down to B for 901, so sorting by alias gives the
// reverse of sorting by code and the two orders cannot be confused. The filter drops 0, 200, 900
// and the negative code.
TEST_F(DiscountsTest, DisplayFilterAndAliasOrder) {
    const std::pair<int, const char*> groups[] = {{0, "G"},   {1, "F"},   {199, "E"}, {200, "D"},
                                                  {900, "C"}, {901, "B"}, {-3, "A"}};
    for (auto [pg, alias] : groups)
        group(pg, 0, alias);
    EXPECT_EQ(codes(true), (QList<int>{1, 199, 901}));
    QList<int> byAlias;
    for (const Row& r : g->view(true, DiscountGroups::Order::Alias))
        byAlias << r.value("PG").toInt();
    EXPECT_EQ(byAlias, (QList<int>{901, 199, 1}));
}

TEST_F(DiscountsTest, ExportWritesEveryGroupIntoTheSheetRabat) {
    group(3, 2.5, "A3", "Három");
    group(-3, 2.5, "A3", "Három");
    const QString path = DiscountGroups::exportPath(folders());
    ASSERT_TRUE(g->exportWorkbook(path));
    EXPECT_TRUE(path.endsWith("text/rabat.xlsx"));
    // The file is read back through sheetToTable() by its sheet name, so a wrong name fails here
    // too. Rows come in code order, which puts the mirror -3 before 3.
    const auto t = sheetToTable(path, "rabat");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->columns, (QStringList{"PG", "Neve", "Rab", "alias"}));
    ASSERT_EQ(t->rows.size(), 2);
    EXPECT_EQ(t->rows[0][0].toInt(), -3);
    EXPECT_EQ(t->rows[1][2].toDouble(), 2.5);
    EXPECT_EQ(prompter.messages().last(), "Az exportálás sikeresen befejeződött!\nExport process Complete!");
}

// The first pass writes erabat.xlsx, where known aliases are replaced by group codes; the second
// sets the discounts. Groups shown by the filter and not given a value fall to 0. The row for "EF"
// with 50 stands below the blank alias, so it is not read and group 30 drops from 5 to 0.
TEST_F(DiscountsTest, ImportReplacesAliasesByCodesInTwoPasses) {
    group(10, 5, "AB");
    group(20, 5, "CD");
    group(30, 5, "EF"); // not named in the workbook: 0
    group(40, 5, "40");
    group(-10, 5, "AB"); // hidden by the filter: untouched
    workbook(root("text/krabat.xlsx"), "Munka1",
             {{"alias", "x", "rab"},
              {"ab", "", 12.5},
              {"CD", "", "7"},
              {"40", "", QVariant()},
              {"ZZ", "", 3.0},
              {"", "", 99.0}, // the list ends here
              {"EF", "", 50.0}});
    ASSERT_TRUE(g->importDiscounts(folders()));
    // "ab" matched the alias "AB", so case is ignored, and for the next group the text "7" is
    // accepted as a number.
    EXPECT_EQ(rab(10), 12.5);
    EXPECT_EQ(rab(20), 7);
    EXPECT_EQ(rab(30), 0);
    EXPECT_EQ(rab(40), 0);
    EXPECT_EQ(rab(-10), 5);
    const auto e = readWorkbook(root("text/erabat.xlsx"));
    ASSERT_TRUE(e);
    const Sheet& s = e->sheets.first();
    // Row 0 is the heading. Column 0 now holds the code found for the alias, and the alias as it
    // was typed has moved to column 3.
    EXPECT_EQ(s.cell(1, 0).toDouble(), 10.0);
    EXPECT_EQ(s.cell(1, 3).toString(), "ab");
    EXPECT_EQ(s.cell(3, 3).toString(), "'40") << "a numeric alias 1-100 gets the apostrophe";
    EXPECT_EQ(s.cell(4, 0).toString(), "ZZ") << "an unknown alias stays";
    EXPECT_EQ(prompter.messages().last(), "Importálás sikeresen befejeződött!");
}

TEST_F(DiscountsTest, ImportWithBadInputChangesNothing) {
    group(10, 5, "AB");
    EXPECT_FALSE(g->importDiscounts(folders()));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().startsWith("Krabat.xls nem létezik!\n"));
    EXPECT_TRUE(prompter.messages().first().endsWith("krabat.xlsx")) << prompter.messages().first().toStdString();
    workbook(root("text/krabat.xlsx"), "Munka1", {{"alias", "x", "rab"}, {"AB", "", "sok"}});
    prompter.clear();
    EXPECT_FALSE(g->importDiscounts(folders()));
    EXPECT_EQ(rab(10), 5);
    EXPECT_TRUE(prompter.messages().first().contains("Zeile 2"));
    // A heading alone would set every group to 0.
    workbook(root("text/krabat.xlsx"), "Munka1", {{"alias", "x", "rab"}});
    prompter.clear();
    EXPECT_FALSE(g->importDiscounts(folders()));
    EXPECT_EQ(rab(10), 5);
    EXPECT_TRUE(prompter.messages().first().contains("keine Rabattzeile")) << prompter.messages().first().toStdString();
}

} // namespace
