// Single lines typed in by hand, deleting and clearing.
#include "OrderFixture.h"

using namespace hv;
using namespace hv::test;

namespace {

// Covers lines entered one at a time: checking what was typed, changing, adding to and deleting a
// line, clearing the lists, and the flags that record how the work was started. A typed line
// passes the article and quantity checks before the table sees it, and the table's own key then
// refuses a second line of one article. Each result comes as a code, with a message for the user
// on failure, so the tests check the code, the messages and the table contents together.
struct LinesTest : OrderTest {
    void SetUp() override {
        OrderTest::SetUp();
        // These two articles are the ones the tests rely on finding; a number such as NOPE has to
        // be missing from the catalogue.
        article("A");
        article("B");
    }
};

TEST_F(LinesTest, TypedLinesAreChecked) {
    using R = OrderCollection::LineResult;
    // Small letters and surrounding blanks are accepted in the order number, and the quantity may
    // be negative but must be whole. Messages are compared by their start, so some cases give only
    // the opening words.
    struct Case {
        const char* bsnr;
        const char* qty;
        R result;
        const char* message; // start of the message shown, if any
    } cases[] = {
        {"a", "3", R::Stored, nullptr},
        {" B ", "-2", R::Stored, nullptr},
        {"NOPE", "1", R::UnknownArticle, "Die Bestellnummer \"NOPE\" ist nicht im Katalog."},
        {"", "1", R::UnknownArticle, "Bitte geben Sie eine Bestellnummer ein."},
        {"A", "1.5", R::BadQuantity, "Die Menge muss eine ganze Zahl sein: \"1.5\""},
        {"A", "x", R::BadQuantity, "Die Menge muss eine ganze Zahl sein"},
        {"A", "", R::BadQuantity, "Die Menge muss eine ganze Zahl sein"},
    };
    for (OrderGrid g : {OrderGrid::Partial, OrderGrid::Order}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.bsnr << " " << c.qty);
            // Emptied for each case, so the count afterwards is 1 for a stored line and 0 for a
            // refused one.
            store().emptyTable(OrderCollection::tableOf(g));
            prompter.clear();
            // Row id 0 asks for a new line; any other id changes that line.
            EXPECT_EQ(oc->postLine(g, 0, c.bsnr, c.qty), c.result);
            EXPECT_EQ(store().count(OrderCollection::tableOf(g)), c.result == R::Stored ? 1 : 0);
            if (c.message) {
                ASSERT_EQ(prompter.messages().size(), 1);
                EXPECT_TRUE(prompter.messages().first().startsWith(QString::fromUtf8(c.message)));
            } else {
                EXPECT_TRUE(prompter.messages().isEmpty());
            }
        }
    }
}

TEST_F(LinesTest, ChangingAndAddingLines) {
    ASSERT_EQ(oc->postLine(OrderGrid::Partial, 0, "A", "2"), OrderCollection::LineResult::Stored);
    const qint64 id = store().findFirst("reszosszesit", "BSNR", "A")->rowid;
    // Set by hand, so that the next check can show that storing a line clears it.
    dm->TotalsOnPost = true;
    // Posting with an id replaces the quantity: 2 becomes 5, not 7.
    ASSERT_EQ(oc->postLine(OrderGrid::Partial, id, "A", "5"), OrderCollection::LineResult::Stored);
    EXPECT_FALSE(dm->TotalsOnPost);
    EXPECT_EQ(oc->postLine(OrderGrid::Partial, id, "NOPE", "5"), OrderCollection::LineResult::UnknownArticle);
    EXPECT_EQ(partial(), (Lines{{"A", 5}}));
    // A second line of the same article is refused by the key.
    prompter.clear();
    EXPECT_EQ(oc->postLine(OrderGrid::Partial, 0, "A", "1"), OrderCollection::LineResult::Refused);
    EXPECT_EQ(prompter.messages(), QStringList{"Tblreszossz Diese artikel ist schon!"});

    // addQuantity adds where postLine replaces: 5 and 3 make 8, and "a" finds line A. B has no
    // line yet, so one is made with 4.
    EXPECT_EQ(oc->addQuantity(OrderGrid::Partial, "a", "3"), OrderCollection::LineResult::Stored);
    EXPECT_EQ(oc->addQuantity(OrderGrid::Partial, "B", "4"), OrderCollection::LineResult::Stored);
    EXPECT_EQ(partial(), (Lines{{"A", 8}, {"B", 4}}));

    // The id taken at the start still names line A after the changes, as they were made in place.
    ASSERT_TRUE(oc->deleteLine(OrderGrid::Partial, id));
    EXPECT_EQ(partial(), (Lines{{"B", 4}}));
}

TEST_F(LinesTest, ClearingAsksFirst) {
    Row j;
    j.set("Tpus", "x");
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        store().emptyTable("naplo");
        store().insert("naplo", j);
        partial({{"A", 1}});
        order({{"B", 1}});
        // Cleared first, as the flag must be found set after a "no" as well as after a "yes".
        setTarolo("Konv", false);
        prompter.clear();
        // One answer for each of the two questions, since both lists ask separately.
        prompter.push(yes);
        prompter.push(yes);
        EXPECT_EQ(oc->clearPartial(), yes);
        EXPECT_EQ(oc->clearOrderList(), yes);
        EXPECT_EQ(prompter.questions(), (QStringList{"Möchten Sie es löschen?", "Möchten Sie es löschen?"}));
        EXPECT_EQ(store().count("reszosszesit"), yes ? 0 : 1);
        EXPECT_EQ(store().count("osszesit"), yes ? 0 : 1);
        EXPECT_EQ(store().count("naplo"), yes ? 0 : 1);
        EXPECT_TRUE(taroloFlag("Konv")) << "set whatever the answer";
        // After a "no" the lines are still there, and adding A and B again in the next round would
        // clash with them.
        if (!yes) {
            store().emptyTable("reszosszesit");
            store().emptyTable("osszesit");
        }
    }
}

TEST_F(LinesTest, EntryFlags) {
    oc->startFromConfigurator();
    EXPECT_TRUE(oc->FromConfigurator && oc->ConvertPending && oc->JournalPending);
    EXPECT_FALSE(oc->ProfileConverted);
    // Set by hand, so the start from the article command has something to clear.
    oc->ProfileConverted = true;
    oc->startFromArticleCommand();
    EXPECT_FALSE(oc->ConvertPending || oc->JournalPending || oc->ProfileConverted);
    EXPECT_TRUE(oc->FromConfigurator) << "only cleared by merging, exchanging, copying and printing";
}

} // namespace
