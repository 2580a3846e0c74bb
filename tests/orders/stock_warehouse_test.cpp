// The warehouse window's list: filter, search, "Null wert" and "Gesamt Bestand".
#include "OrderFixture.h"
#include "orders/Warehouse.h"
#include "platform/StoredPassword.h"

using namespace hv;
using namespace hv::test;

namespace {

struct WarehouseTest : OrderTest {
    std::unique_ptr<Warehouse> w;
    void SetUp() override {
        OrderTest::SetUp();
        w = std::make_unique<Warehouse>(*dm, prompter);
        // Three of the six rows count as empty: two hold 0 and F6 has a blank quantity.
        for (const auto& [bsnr, darab] : std::initializer_list<std::pair<const char*, QVariant>>{
                 {"A1", 0}, {"B2", 3}, {"C3", 7}, {"D4", 0}, {"E5", 12}, {"F6", QVariant()}}) {
            Row r;
            r.set("Bsnr", bsnr);
            r.set("Darab", darab);
            store().insert("keszlet", r);
        }
    }
    QStringList numbers(const WarehouseFilter& f) {
        QStringList out;
        for (const WarehouseLine& l : w->lines(f))
            out << l.bsnr;
        return out;
    }
};

// Choice 0 ignores both limits, 1 keeps quantities above the first limit and 2 those below the
// second. The limit itself is left out: when "x" is read as 0, the rows with 0 are not shown.
TEST_F(WarehouseTest, FilterAndSearch) {
    struct Case {
        WarehouseFilter f;
        QStringList shown;
    } cases[] = {
        {{0, "5", "5"}, {"A1", "B2", "C3", "D4", "E5", "F6"}},
        {{1, "5", "0"}, {"C3", "E5"}},
        {{2, "0", "5"}, {"A1", "B2", "D4", "F6"}},
        {{1, "x", "0"}, {"B2", "C3", "E5"}}, // not a number: 0
        {{2, "0", ""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f.choice);
        EXPECT_EQ(numbers(c.f), c.shown);
    }
    const auto all = w->lines({});
    // The search returns the first row whose number is at or after the text. C4 does not exist, so
    // it lands on D4 in row 3; nothing follows Z, which gives -1.
    EXPECT_EQ(Warehouse::searchRow(all, "C"), 2);
    EXPECT_EQ(Warehouse::searchRow(all, "C3"), 2);
    EXPECT_EQ(Warehouse::searchRow(all, "C4"), 3);
    EXPECT_EQ(Warehouse::searchRow(all, "Z"), -1);
}

TEST_F(WarehouseTest, NullWertDeletesOnlyVisibleEmptyRows) {
    // This filter shows only C3 and E5, so the empty rows are hidden and must survive.
    EXPECT_EQ(w->clearZero({1, "5", "0"}), 0);
    EXPECT_EQ(store().count("keszlet"), 6);
    EXPECT_EQ(w->clearZero({}), 3); // a blank quantity counts as 0
    EXPECT_EQ(numbers({}), (QStringList{"B2", "C3", "E5"}));
}

TEST_F(WarehouseTest, GesamtBestandNeedsTheWarehousePassword) {
    StoredPassword::reset(StoredPassword::Kind::Warehouse);
    // The comparison respects case: the first entry differs from the accepted one only in its
    // capitals.
    for (const char* wrong : {"FENZOL", "kqv", ""}) {
        prompter.clear();
        EXPECT_FALSE(w->clearAll(QString::fromUtf8(wrong)));
        EXPECT_EQ(prompter.messages(), QStringList{"A jelszó hibás"});
    }
    EXPECT_FALSE(w->clearAll(std::nullopt)); // cancelled
    EXPECT_EQ(store().count("keszlet"), 6);
    EXPECT_TRUE(w->clearAll(QStringLiteral("fenzol")));
    EXPECT_EQ(store().count("keszlet"), 0);
}

} // namespace
