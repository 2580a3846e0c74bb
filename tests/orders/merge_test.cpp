// "&Zusammen": the partial summary summed into the order list per order number.
#include "OrderFixture.h"

using namespace hv;
using namespace hv::test;

namespace {

// Tests the merge of the partial summary into the order list, together with the flags, the working
// record and the journal row that go with it. A merge adds up quantities per order number, empties
// the partial summary and, if a described window is pending and its state is passed in, writes one
// journal row. The source built here plays that window. The last test makes a merge fail on its
// way and checks that tables and flags are all as before.
JournalSource someWindow() {
    JournalSource s;
    s.typeName = "Dreh-Kipp";
    s.typeCode = 1;
    s.width = 800;
    s.height = 1200;
    s.quantity = 2;
    s.variantCaption = "Hv-Line";
    s.colourCaption = "Weiss";
    s.materialCaption = "KF";
    s.openingCaption = "Rechts";
    return s;
}

struct MergeTest : OrderTest {};

TEST_F(MergeTest, SumsPerOrderNumber) {
    struct Case {
        const char* what;
        // A sum of 0 removes the line: -5 and 5 in the third case, 2 and -2 for C in the last. A
        // partial line of 0 adds nothing and creates no line, yet it still leaves the partial
        // summary.
        Lines order, partial, expected;
    } cases[] = {
        {"new line appended", {}, {{"A", 3}}, {{"A", 3}}},
        {"quantities added", {{"A", 2}}, {{"A", 3}}, {{"A", 5}}},
        {"5 into -5 removes the line", {{"A", -5}, {"B", 1}}, {{"A", 5}}, {{"B", 1}}},
        {"a line with 0 is not merged", {{"B", 1}}, {{"A", 0}}, {{"B", 1}}},
        {"negative partial line", {{"A", 4}}, {{"A", -1}}, {{"A", 3}}},
        {"several lines", {{"A", 1}, {"C", 2}}, {{"A", 1}, {"B", 2}, {"C", -2}}, {{"A", 2}, {"B", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the order list is emptied by hand; the partial summary is already empty after the
        // merge of the round before.
        store().emptyTable("osszesit");
        order(c.order);
        partial(c.partial);
        ASSERT_TRUE(oc->merge());
        EXPECT_EQ(order(), c.expected);
        EXPECT_TRUE(partial().isEmpty());
        for (const Row& r : store().select("osszesit"))
            if (c.partial.contains(r.value("BSNR").toString()) && c.partial.value(r.value("BSNR").toString()) != 0)
                EXPECT_EQ(r.value("Keszet").toInt(), 0) << "merged lines lose their stock figure";
    }
}

TEST_F(MergeTest, FlagsAndWorkingRecord) {
    setTarolo("KR", false);
    setTarolo("Konv", true);
    oc->startFromConfigurator();
    // Set after the start, because starting from the configurator leaves this flag false and the
    // merge would have nothing to clear.
    oc->ProfileConverted = true;
    partial({{"A", 1}});
    ASSERT_TRUE(oc->merge(someWindow()));
    EXPECT_FALSE(oc->FromConfigurator);
    EXPECT_FALSE(oc->JournalPending);
    EXPECT_FALSE(oc->ProfileConverted);
    EXPECT_TRUE(oc->ConvertPending) << "only the activation clears it";
    // The merge turns KR from false to true and, along with that change, takes Konv back.
    EXPECT_TRUE(taroloFlag("KR"));
    EXPECT_FALSE(taroloFlag("Konv"));
    EXPECT_EQ(prompter.labels, QStringList{"Vereinigung"});
    EXPECT_EQ(prompter.progressValue(), 100);

    // KR already set: Konv is left alone.
    setTarolo("Konv", true);
    partial({{"B", 1}});
    ASSERT_TRUE(oc->merge());
    EXPECT_TRUE(taroloFlag("Konv"));
}

TEST_F(MergeTest, OneJournalRowPerDescribedWindow) {
    oc->startFromConfigurator();
    partial({{"A", 1}});
    ASSERT_TRUE(oc->merge(someWindow()));
    partial({{"A", 1}});
    // The first merge used up JournalPending, so the same source adds no second row. The
    // quantities are still summed: 1 and 1 give 2.
    ASSERT_TRUE(oc->merge(someWindow())); // no new "Weiter.." in between
    const auto rows = store().select("naplo");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("Tpus").toString(), "Dreh-Kipp");
    // This is the number of windows in the source, not the pieces of article A, of which the first
    // merge brought only 1.
    EXPECT_EQ(rows[0].value("Darab").toInt(), 2);
    EXPECT_EQ(order(), (Lines{{"A", 2}}));
}

TEST_F(MergeTest, JournalNeedsPendingDialogStateAndSetting) {
    // The journal row needs three things at once, and each case after the first takes away exactly
    // one.
    struct Case {
        const char* what;
        bool pending, withSource, journalSetting;
        int rows;
    } cases[] = {
        {"described window", true, true, true, 1},
        {"opened by \"Artikel\"", false, true, true, 0},
        {"no dialog state (command line)", true, false, true, 0},
        {"\"Zustande journal\" unticked", true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().emptyTable("naplo");
        OrderSettings s = oc->settings();
        s.journal = c.journalSetting;
        oc->setSettings(s);
        // Set anew in each round, because a merge clears it and the next case would otherwise
        // start without it.
        oc->JournalPending = c.pending;
        partial({{"A", 1}});
        ASSERT_TRUE(oc->merge(c.withSource ? std::optional<JournalSource>(someWindow()) : std::nullopt));
        EXPECT_EQ(store().count("naplo"), c.rows);
    }
}

TEST_F(MergeTest, FailureMidwayChangesNothing) {
    setTarolo("KR", false);
    oc->startFromConfigurator();
    // B already holds the largest 32-bit number, so adding 1 can't be stored and the merge fails
    // there. A and C are sound lines around it: A must not end at 6, and C must not appear in the
    // order list.
    order({{"A", 5}, {"B", 2147483647}});
    partial({{"A", 1}, {"B", 1}, {"C", 1}});
    EXPECT_FALSE(oc->merge(someWindow()));
    EXPECT_EQ(order(), (Lines{{"A", 5}, {"B", 2147483647}}));
    // The partial summary keeps all its lines, so the user can correct the quantity and merge
    // again.
    EXPECT_EQ(partial(), (Lines{{"A", 1}, {"B", 1}, {"C", 1}}));
    EXPECT_EQ(store().count("naplo"), 0);
    EXPECT_FALSE(taroloFlag("KR"));
    EXPECT_TRUE(oc->JournalPending) << "the retry still journals the window";
    ASSERT_FALSE(prompter.messages().isEmpty());
    // The message has to name the column that could not take the value.
    EXPECT_TRUE(prompter.messages().last().contains("Darab"));
    // The stock figure is 7 again on each line, so even the reset to 0 that goes with a merge has
    // not been kept.
    for (const Row& r : store().select("osszesit"))
        EXPECT_EQ(r.value("Keszet").toInt(), 7);
}

} // namespace
