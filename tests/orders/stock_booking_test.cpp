// Stock bookings of the order list: activation, carton opening, deducting and
// adding, the availability filter, and bookings that are refused whole.
#include "OrderFixture.h"
#include "orders/StockBooking.h"
#include "orders/StockCheck.h"

using namespace hv;
using namespace hv::test;

namespace {

// The tests work on two tables of the store: keszlet holds the stock, osszesit the order list,
// whose Keszet column shows the stock beside each line. The helpers read and write these tables
// directly, so a check sees what a booking stored and not only what it returned.
struct StockTest : OrderTest {
    std::unique_ptr<StockBooking> booking;
    void SetUp() override {
        OrderTest::SetUp();
        booking = std::make_unique<StockBooking>(*dm, prompter);
    }
    // Only inserts and never clears. A test that runs several cases has to empty keszlet before
    // each call, or rows of the previous case remain.
    void stock(const Lines& l) {
        for (auto it = l.begin(); it != l.end(); ++it) {
            Row r;
            r.set("Bsnr", it.key());
            r.set("Darab", it.value());
            store().insert("keszlet", r);
        }
    }
    // A fresh order list against a fresh stock.
    void orderAgainst(const Lines& o, const Lines& s) {
        store().emptyTable("keszlet");
        store().emptyTable("osszesit");
        order(o);
        stock(s);
    }
    // Reads the quantities back by order number. toInt() gives 0 for a blank quantity, so a blank
    // and a stored 0 look the same here.
    Lines stock() {
        Lines out;
        for (const Row& r : store().select("keszlet"))
            out.insert(r.value("Bsnr").toString(), r.value("Darab").toInt());
        return out;
    }
    Lines keszet() {
        Lines out;
        for (const Row& r : store().select("osszesit"))
            out.insert(r.value("BSNR").toString(), r.value("Keszet").toInt());
        return out;
    }
};

TEST_F(StockTest, ActivationGivesEveryLineAStockRow) {
    article("A");
    article("B");
    order({{"A", 4}, {"B", 2}});
    stock({{"A", 9}});
    ASSERT_TRUE(booking->activate(StockMode::Receive));
    // B had no row in keszlet, so activation inserts one with 0. A keeps its 9 because activation
    // alone takes nothing out for the order.
    EXPECT_EQ(stock(), (Lines{{"A", 9}, {"B", 0}}));
    EXPECT_EQ(keszet(), (Lines{{"A", 9}, {"B", 0}}));
    EXPECT_TRUE(booking->deductEnabled());
    EXPECT_TRUE(booking->addEnabled());
}

// The stock after a deduction is stock minus order, but at least 0: 10 - 4 leaves 6, while 3 - 5
// leaves 0 and not -2. The table keszlet and the Keszet column must end with the same figure.
TEST_F(StockTest, DeductNeverGoesBelowZero) {
    struct Case {
        int stock, order, after;
    } cases[] = {{10, 4, 6}, {4, 4, 0}, {3, 5, 0}, {0, 2, 0}};
    article("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stock << " - " << c.order);
        store().emptyTable("keszlet");
        store().emptyTable("osszesit");
        order({{"A", c.order}});
        stock({{"A", c.stock}});
        // Needed in each round, because the deduction of the previous case switched the button
        // off.
        ASSERT_TRUE(booking->activate(StockMode::Receive));
        ASSERT_TRUE(booking->deduct());
        EXPECT_EQ(stock(), (Lines{{"A", c.after}}));
        EXPECT_EQ(keszet(), (Lines{{"A", c.after}}));
        // The button stays off until the next activation.
        EXPECT_FALSE(booking->deductEnabled());
        // A repeated call is refused and must not book again: with 10 in stock and 4 ordered the
        // stock stays at 6 and does not drop to 2.
        EXPECT_FALSE(booking->deduct());
        EXPECT_EQ(stock(), (Lines{{"A", c.after}}));
    }
}

// The number of cartons to open is the missing pieces divided by the carton size, rounded up, and
// limited by the cartons in stock. With 2 pieces and an order of 25, 23 are missing, so 3 cartons
// are opened and the stock becomes 2 + 30 = 32. With 5 pieces exactly 20 are missing, and one of
// the three cartons stays closed.
TEST_F(StockTest, CommissionOpensCartonsForMissingPieces) {
    struct Case {
        const char* what;
        int single, cartons, order;
        Lines after;
        int keszet;
    } cases[] = {
        {"three cartons cover 23 missing pieces", 2, 3, 25, {{"S", 32}, {"C", 0}}, 32},
        {"only one carton in stock", 2, 1, 25, {{"S", 12}, {"C", 0}}, 12},
        {"just enough: two of three cartons", 5, 3, 25, {{"S", 25}, {"C", 1}}, 25},
        {"nothing missing: cartons stay closed", 30, 3, 25, {{"S", 30}, {"C", 3}}, 30},
        {"no cartons in stock", 2, 0, 25, {{"S", 2}, {"C", 0}}, 2},
    };
    // S names C as its carton: opening one C takes 1 from the stock of C and adds 10 to that of S.
    article("S", 1, 10, 1.0, "C");
    article("C", 10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().emptyTable("keszlet");
        store().emptyTable("osszesit");
        order({{"S", c.order}});
        stock({{"S", c.single}, {"C", c.cartons}});
        // The cartons are opened by the activation itself. No deduction follows, so the expected
        // figures still include the ordered pieces.
        ASSERT_TRUE(booking->activate(StockMode::Commission));
        EXPECT_EQ(stock(), c.after);
        // Only S is looked up, because C is not on the order list and so has no line with a
        // Keszet.
        EXPECT_EQ(keszet().value("S"), c.keszet);
    }
}

TEST_F(StockTest, CartonsAreNotOpenedWhenReceivingOrWithoutTheirStockRow) {
    article("S", 1, 10, 1.0, "C");
    article("C", 10, 10);
    article("T", 1, 10, 1.0, "D"); // carton D has no stock row
    article("D", 10, 10);
    order({{"S", 25}, {"T", 5}});
    stock({{"S", 2}, {"C", 3}});
    ASSERT_TRUE(booking->activate(StockMode::Receive));
    // S lacks 23 pieces, yet Receive leaves the cartons closed. T is on the order list and gets a
    // row with 0; its carton D is not, and gets none.
    EXPECT_EQ(stock(), (Lines{{"S", 2}, {"C", 3}, {"T", 0}}));
    // The same list may be activated again in the other mode. Now S opens all three cartons, while
    // T stays at 0 because there is no D to open.
    ASSERT_TRUE(booking->activate(StockMode::Commission));
    EXPECT_EQ(stock(), (Lines{{"S", 32}, {"C", 0}, {"T", 0}}));
}

// B starts without a stock row. Activation creates it with 0, and adding the order then gives 0 +
// 4.
TEST_F(StockTest, AddBooksTheOrderIntoTheStock) {
    article("A");
    article("B");
    order({{"A", 3}, {"B", 4}});
    stock({{"A", 5}});
    ASSERT_TRUE(booking->activate(StockMode::Receive));
    ASSERT_TRUE(booking->add());
    EXPECT_EQ(stock(), (Lines{{"A", 8}, {"B", 4}}));
    EXPECT_EQ(keszet(), (Lines{{"A", 8}, {"B", 4}}));
    // As with deducting, one activation allows one booking; a second one would raise A from 8 to
    // 11.
    EXPECT_FALSE(booking->add());
}

// The refused cases pair a sound line A with a bad line, so a booking that stopped halfway would
// show as A at 8 instead of 5. The bad sums are 2 - 5 = -3 and 2147483640 + 10, which is 3 above
// the largest 32-bit int.
TEST_F(StockTest, RefusedBookingsChangeNothing) {
    article("A");
    article("B");
    struct Case {
        const char* what;
        Lines order, stock;
        bool activationRefused;
        const char* says;
    } cases[] = {
        {"a negative line takes more than the stock holds",
         {{"A", 3}, {"B", -5}},
         {{"A", 5}, {"B", 2}},
         false,
         "Der Bestand von B würde negativ"},
        {"the sum leaves the field's range",
         {{"A", 3}, {"B", 10}},
         {{"A", 5}, {"B", 2147483640}},
         false,
         "außerhalb des Bereichs"},
        {"an order number missing from the catalogue", {{"A", 3}, {"X9", 1}}, {{"A", 5}}, true, "X9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orderAgainst(c.order, c.stock);
        // Without this, a message left by an earlier case could pass for the one this case has to
        // give.
        prompter.clear();
        const Lines keszetBefore = keszet();
        if (c.activationRefused) {
            EXPECT_FALSE(booking->activate(StockMode::Commission));
            EXPECT_FALSE(booking->addEnabled());
        } else {
            ASSERT_TRUE(booking->activate(StockMode::Receive));
            // A successful activation fills Keszet itself, so the state to compare with is taken
            // after it and not before.
            const Lines afterActivation = keszet();
            EXPECT_FALSE(booking->add());
            EXPECT_EQ(keszet(), afterActivation);
        }
        // This also shows that the refused activation left no new row for X9, which is not in the
        // stock.
        EXPECT_EQ(stock(), c.stock);
        if (c.activationRefused)
            EXPECT_EQ(keszet(), keszetBefore);
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_TRUE(prompter.messages().last().contains(QString::fromUtf8(c.says)))
            << prompter.messages().last().toStdString();
    }
}

// A line is available when the stock covers it in full, so 3 of 3 counts as available and 4 of 5
// as missing. C has no stock of its own and gets a row with 0 on activation.
TEST_F(StockTest, AvailabilityChoiceFiltersTheLines) {
    article("A");
    article("B");
    article("C");
    order({{"A", 3}, {"B", 5}, {"C", 1}});
    stock({{"A", 3}, {"B", 4}});
    ASSERT_TRUE(booking->activate(StockMode::Receive));
    auto numbers = [&](Availability a) {
        QStringList out;
        for (const StockLine& l : booking->lines(a))
            out << l.bsnr;
        return out;
    };
    EXPECT_EQ(numbers(Availability::All), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(numbers(Availability::Available), (QStringList{"A"}));
    EXPECT_EQ(numbers(Availability::Missing), (QStringList{"B", "C"}));
    EXPECT_EQ(StockBooking::reportTitle(Availability::Missing), "Fehlen");
}

TEST_F(StockTest, ShortLinesAreFoundBeforeBooking) {
    article("A");
    article("S", 1, 10, 1.0, "C");
    article("C", 10, 10);
    article("N");
    order({{"A", 5}, {"S", 25}, {"N", 1}});
    partial({{"A", 2}, {"N", 0}});
    stock({{"A", 6}, {"S", 2}, {"C", 2}});
    // Runs without an activation, so N still has no stock row and counts as 0 of 1.
    const auto orderShort = stockShortages(*dm, OrderGrid::Order);
    // S: 2 single pieces and 2 cartons of 10 give 22 of 25.
    ASSERT_EQ(orderShort.keys().size(), 2);
    EXPECT_EQ(orderShort.value("S").available, 22);
    EXPECT_EQ(orderShort.value("S").missing(), 3);
    EXPECT_EQ(orderShort.value("N").missing(), 1);
    // The partial summary's 2 of A come on top of the order list's 5.
    const auto partialShort = stockShortages(*dm, OrderGrid::Partial);
    // Only articles the partial summary really asks for are reported: S is short in the order list
    // but not in the summary, and N stands there with 0.
    EXPECT_EQ(partialShort.keys(), QList<QString>{"A"});
    EXPECT_EQ(partialShort.value("A").needed, 7);
    EXPECT_EQ(stock(), (Lines{{"A", 6}, {"S", 2}, {"C", 2}})); // nothing booked
}

// The check before booking and "Fehlen" after "Kommission" name the same
// lines, whatever mix of pieces and cartons an order holds.
TEST_F(StockTest, CheckAndCommissionAgreeOnShortLines) {
    article("S", 1, 10, 1.0, "C"); // single pieces, opened from cartons C of 10
    article("C", 10, 10);
    article("T", 1, 5, 1.0, "D"); // another article, cartons D of 5
    article("D", 5, 5);
    article("A");
    struct Case {
        const char* what;
        Lines order, stock;
        QStringList missing;
    } cases[] = {
        {"pieces only, covered by opened cartons", {{"S", 15}}, {{"C", 2}}, {}},
        {"pieces only, short by one", {{"S", 21}}, {{"C", 2}}, {"S"}},
        {"cartons only, exact cover", {{"C", 2}}, {{"C", 2}}, {}},
        {"cartons only, short by one", {{"C", 3}}, {{"C", 2}}, {"C"}},
        // The two cartons are opened for the 15 pieces: none is left for the carton line.
        {"pieces and their carton", {{"S", 15}, {"C", 1}}, {{"C", 2}}, {"C"}},
        {"pieces and their carton, exact cover", {{"S", 15}, {"C", 1}}, {{"S", 5}, {"C", 2}}, {}},
        {"pieces and their carton, short by one", {{"S", 16}, {"C", 1}}, {{"S", 5}, {"C", 2}}, {"C"}},
        {"several articles",
         {{"S", 15}, {"C", 1}, {"T", 7}, {"D", 1}, {"A", 3}},
         {{"S", 5}, {"C", 2}, {"D", 3}, {"A", 2}},
         {"A"}},
        {"several articles, exact cover",
         {{"S", 15}, {"C", 1}, {"T", 7}, {"D", 1}, {"A", 3}},
         {{"S", 5}, {"C", 2}, {"D", 3}, {"A", 3}},
         {}},
        {"no stock rows at all", {{"S", 1}, {"C", 1}}, {}, {"C", "S"}},
    };
    // In the mixed cases S lacks 10 pieces and opens one C, T lacks 7 and opens two D. One carton
    // of each is left for its own line, so only A, with 2 of 3, can be short.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orderAgainst(c.order, c.stock);
        // The check has to come before the activation, which opens cartons and so changes the
        // stock the check works from.
        QStringList checked = stockShortages(*dm, OrderGrid::Order).keys();
        checked.sort();
        EXPECT_EQ(stock(), c.stock); // the check books nothing
        ASSERT_TRUE(booking->activate(StockMode::Commission));
        QStringList missing;
        for (const StockLine& l : booking->lines(Availability::Missing))
            missing << l.bsnr;
        EXPECT_EQ(checked, missing);
        EXPECT_EQ(missing, c.missing);
    }
}

// The partial summary is checked as the order list a merge would leave.
TEST_F(StockTest, PartialSummaryIsCheckedAsMerged) {
    article("S", 1, 10, 1.0, "C");
    article("C", 10, 10);
    order({{"S", 15}});
    partial({{"C", 1}});
    stock({{"C", 2}});
    const auto shortages = stockShortages(*dm, OrderGrid::Partial);
    EXPECT_EQ(shortages.keys(), QList<QString>{"C"});
    // The 15 pieces of S take both cartons, as one gives only 10, so the merged list has none left
    // for its C line.
    EXPECT_EQ(shortages.value("C").available, 0);
    // Without the summary's C line the two cartons give 20 pieces for the 15 ordered, and nothing
    // is short.
    EXPECT_TRUE(stockShortages(*dm, OrderGrid::Order).isEmpty());
}

} // namespace
