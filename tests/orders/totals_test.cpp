// Status bar totals and the enabled states after a refresh.
#include "OrderFixture.h"
#include "orders/OrderTotals.h"

using namespace hv;
using namespace hv::test;

namespace {

// The text has at most two decimals and drops trailing zeros. Blanks go before the last three and
// the last six digits of the whole part only, so ten digits begin with a group of four. The minus
// sign is not counted as a digit, which is why -123.5 gets no blank.
TEST(TotalsText, BlanksAsThousandsSeparators) {
    struct Case {
        double sum;
        QChar decimal;
        const char* text;
    } cases[] = {
        {1234567.891, ',', "1 234 567,89"},
        {999.5, ',', "999,5"},
        {1234.5, '.', "1 234.5"},
        {1000, ',', "1 000"},
        {999, ',', "999"},
        {123456, ',', "123 456"},
        {1234567, ',', "1 234 567"},
        {12.345, ',', "12,35"}, // rounded half away from zero
        {0.1 + 0.2, ',', "0,3"},
        {0, ',', "0"},
        {-1234.5, ',', "-1 234,5"},
        {-123.5, ',', "-123,5"},
        {1234567890.12, ',', "1234 567 890,12"}, // two blanks at most
    };
    for (const Case& c : cases)
        EXPECT_EQ(totalsNumberText(c.sum, c.decimal), QString::fromUtf8(c.text)) << c.sum;
    EXPECT_EQ(euroTotalsText(1234567.891, ','), " Pr: 1 234 567,89 EUR");
    EXPECT_EQ(localTotalsText(999.5, ','), " Pr: 999,5 ..");
}

// Adds nothing to the fixture; it only gives these tests a group name of their own.
struct RefreshTest : OrderTest {};

TEST_F(RefreshTest, TotalsOverAllLines) {
    article("A", 1, 1, 1234567.891);
    article("B", 2, 2, 0.25);
    order({{"A", 1}, {"B", 1}});
    const OrderView v = oc->refresh();
    EXPECT_EQ(v.buttons.panels[0], "Garnitur preis:");
    EXPECT_EQ(v.buttons.panels[4], " Pr: 1 234 568,39 EUR"); // 1234567.891 + 2 x 0.25
    // The rate is applied to the unrounded sum: 1234568.391 x 100 = 123456839.1. Starting from the
    // rounded 1234568.39 would lose the last decimal.
    EXPECT_EQ(v.buttons.panels[5], " Pr: 123 456 839,1 .."); // at the rate 100
    EXPECT_TRUE(v.buttons.panels[1].isEmpty());
    EXPECT_TRUE(v.buttons.panels[3].isEmpty());

    // Either setting alone is enough to blank both sums: first totals off with prices visible,
    // then the reverse. The lines are still counted.
    for (auto [show, visible] : {std::pair{false, true}, std::pair{true, false}}) {
        OrderSettings s = oc->settings();
        s.showPriceTotals = show;
        s.pricesVisible = visible;
        oc->setSettings(s);
        const OrderView hidden = oc->refresh();
        EXPECT_TRUE(hidden.buttons.panels[4].isEmpty());
        EXPECT_TRUE(hidden.buttons.panels[5].isEmpty());
        EXPECT_EQ(hidden.order.totals.rows, 2);
    }
}

// The exchange buttons need rows in their list, KR and Konv set, and the automatic exchange off;
// the other buttons checked here follow the rows alone. KR and Konv change together in these
// cases, so the test does not tell their effects apart. The focus goes to Merge when both lists
// are filled.
TEST_F(RefreshTest, ButtonStates) {
    article("A");
    struct Case {
        const char* what;
        bool partialRows, orderRows, kr, konv, autoExchange;
        bool partialOn, partialExchange, orderOn, orderExchange;
        ButtonStates::Focus focus;
    } cases[] = {
        {"both empty", false, false, true, true, false, false, false, false, false, ButtonStates::Focus::Back},
        {"both filled", true, true, true, true, false, true, true, true, true, ButtonStates::Focus::Merge},
        {"exchanges not allowed", true, true, false, false, false, true, false, true, false,
         ButtonStates::Focus::Merge},
        {"automatic exchange", true, true, true, true, true, true, false, true, false, ButtonStates::Focus::Merge},
        {"only the order list", false, true, true, true, false, false, false, true, true, ButtonStates::Focus::Back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one store, so rows of the previous case would switch buttons on in this
        // one.
        store().emptyTable("reszosszesit");
        store().emptyTable("osszesit");
        if (c.partialRows)
            partial({{"A", 1}});
        if (c.orderRows)
            order({{"A", 1}});
        setTarolo("KR", c.kr);
        setTarolo("Konv", c.konv);
        OrderSettings s = oc->settings();
        s.autoExchange = c.autoExchange;
        oc->setSettings(s);
        const ButtonStates b = oc->refresh(true).buttons;
        for (bool on : {b.partialPrint, b.partialPreview, b.partialDelete, b.partialChange, b.partialClear, b.merge})
            EXPECT_EQ(on, c.partialOn);
        EXPECT_EQ(b.partialExchange, c.partialExchange);
        for (bool on : {b.orderDelete, b.orderChange, b.orderClear})
            EXPECT_EQ(on, c.orderOn);
        EXPECT_EQ(b.orderExchange, c.orderExchange);
        EXPECT_EQ(b.focus, c.focus);
        EXPECT_EQ(b.panels[1].isEmpty(), !c.partialRows);
    }
    // The lists are still those of the last case; passing false is what leaves the focus unset.
    EXPECT_EQ(oc->refresh(false).buttons.focus, ButtonStates::Focus::None);
}

// GONE is not in the catalogue, so the refresh deletes its row from the stored summary as well as
// from the view. The second refresh therefore finds nothing to report, and the count of messages
// stays at 1.
TEST_F(RefreshTest, UnpricedLineRemovedWithOneMessage) {
    article("A");
    partial({{"A", 1}, {"GONE", 3}});
    const OrderView v = oc->refresh();
    EXPECT_EQ(v.partial.size(), 1);
    EXPECT_EQ(partial(), (Lines{{"A", 1}}));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().startsWith("Tblreszossz:  Hibás BSNR kód!\nGONE"));
    oc->refresh();
    EXPECT_EQ(prompter.messages().size(), 1);
}

} // namespace
