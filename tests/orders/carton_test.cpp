// "Umtausch B0/B1" and "Ergänzung": packs into whole cartons.
#include "OrderFixture.h"

using namespace hv;
using namespace hv::test;

namespace {

struct CartonTest : OrderTest {
    void SetUp() override {
        OrderTest::SetUp();
        article("P", 1, 10, 1.0, "K"); // ten packs to the carton "K"
        article("K", 10, 10);
        article("N", 1, 1);  // no carton
        article("X", 1, 10); // a carton without a carton number
    }
};

TEST_F(CartonTest, ExchangeSplitsIntoCartonsAndRest) {
    struct Case {
        Lines order, expected;
    } cases[] = {
        {{{"P", 25}}, {{"P", 5}, {"K", 2}}},
        {{{"P", 20}}, {{"K", 2}}},
        {{{"P", 7}}, {{"P", 7}}},
        {{{"N", 25}}, {{"N", 25}}},
        {{{"X", 25}}, {{"X", 25}}},
        {{{"P", 12}, {"K", 3}}, {{"P", 2}, {"K", 4}}}, // cartons already ordered are added to
    };
    for (const Case& c : cases) {
        store().emptyTable("osszesit");
        order(c.order);
        partial({{"OLD", 1}});
        setTarolo("KR", true);
        oc->FromConfigurator = true;
        ASSERT_TRUE(oc->cartonExchange());
        EXPECT_EQ(partial(), c.expected);
        EXPECT_EQ(order(), c.order) << "the order list itself stays";
        EXPECT_FALSE(taroloFlag("KR"));
        EXPECT_FALSE(oc->FromConfigurator);
    }
    EXPECT_EQ(prompter.labels.first(), "Umtausch B0/B1");
}

TEST_F(CartonTest, CompletionRoundsUpToWholeCartons) {
    order({{"P", 21}, {"K", 20}, {"N", 7}, {"X", 20}});
    Lines expected{{"P", 30}, {"K", 20}, {"N", 7}, {"X", 20}};
    ASSERT_TRUE(oc->cartonCompletion());
    EXPECT_EQ(order(), expected);
    EXPECT_EQ(prompter.labels, QStringList{"Ergänzung"});

    // A line of 20 packs with cartons of 10 is whole already; a returned
    // (negative) quantity is not rounded.
    store().emptyTable("osszesit");
    order({{"P", 20}, {"X", -5}});
    ASSERT_TRUE(oc->cartonCompletion());
    EXPECT_EQ(order(), (Lines{{"P", 20}, {"X", -5}}));
}

TEST_F(CartonTest, FailureMidwayChangesNothing) {
    order({{"P", 21}, {"X", 2147483641}});
    EXPECT_FALSE(oc->cartonCompletion());
    EXPECT_EQ(order(), (Lines{{"P", 21}, {"X", 2147483641}}));

    store().emptyTable("osszesit");
    order({{"K", 2147483647}, {"P", 25}});
    partial({{"OLD", 1}});
    setTarolo("KR", true);
    EXPECT_FALSE(oc->cartonExchange());
    EXPECT_EQ(partial(), (Lines{{"OLD", 1}}));
    EXPECT_TRUE(taroloFlag("KR"));
}

} // namespace
