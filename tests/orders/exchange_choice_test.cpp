// "&Tauschen" of the profile exchange dialog: storing the choice, loading a
// newly chosen profile, and exchanges that are refused whole.
#include "OrderFixture.h"
#include "orders/ProfileExchangeChoice.h"
#include "platform/SettingsKey.h"

using namespace hv;
using namespace hv::test;

namespace {

// Two profiles for two converter positions: profile 1 can be exchanged, while profile 2 names Q2,
// which gets no catalogue entry below.
struct ExchangeChoiceTest : OrderTest {
    void SetUp() override {
        OrderTest::SetUp();
        for (const char* n : {"Alpha", "Beta"}) {
            Row p;
            p.set("Nev", n);
            store().insert("profilnev", p); // profiles 1 and 2
        }
        // The profile side starts empty, so a value found there later can only come from loading a
        // profile.
        converter({{"R1", ""}, {"R2", ""}});
        sheet(1, {"P1", "*"});
        sheet(2, {"Q1", "Q2"});
        for (const char* a : {"R1", "R2", "P1", "Q1"})
            article(a);
    }
    void sheet(int profile, const QStringList& bsnr) {
        for (int i = 0; i < bsnr.size(); ++i) {
            Row r;
            // Ind ties the row to its profile and Sorsz to the converter position, both counted
            // from 1. Sheet 1 thus puts P1 beside R1 and "*" beside R2.
            r.set("Ind", profile);
            r.set("Sorsz", i + 1);
            r.set("Bsnr", bsnr[i]);
            store().insert("profil", r);
        }
    }
    QStringList actual() {
        QStringList out;
        for (const Row& r : store().select("converter"))
            out << r.value("ACTUAL").toString();
        return out;
    }
};

// The whole path for the order list: the choice is stored, its sheet is loaded into the converter,
// the lines are exchanged, and the profile number also reaches the settings key.
TEST_F(ExchangeChoiceTest, ChosenProfileIsStoredLoadedAndExchanged) {
    order({{"R1", 4}, {"R2", 2}});
    ProfileExchangeChoice c(*oc);
    c.prepare(2, {});
    c.choose(1);
    const auto done = c.exchange();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->loaded);
    EXPECT_EQ(done->name, "Alpha");
    EXPECT_EQ(actual(), (QStringList{"P1", "*"}));
    // "*": the profile has no article there, so R2 stays.
    EXPECT_EQ(order(), (Lines{{"P1", 4}, {"R2", 2}}));
    EXPECT_EQ(dm->tarolo().value("Profil").toInt(), 1);
    EXPECT_FALSE(taroloFlag("Konv"));
    EXPECT_EQ(SettingsKey::open(false)->readInteger("profil"), 1);
}

TEST_F(ExchangeChoiceTest, ProfileWithAnArticleMissingFromTheCatalogueChangesNothing) {
    order({{"R2", 3}});
    setTarolo("Profil", 1);
    ProfileExchangeChoice c(*oc);
    c.prepare(2, {});
    c.choose(2); // Q2 is not in the catalogue
    // Drops earlier messages, so that the count below covers the exchange alone.
    prompter.clear();
    EXPECT_FALSE(c.exchange());
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().first().contains("Q2"));
    // R1 is not in the order and its P1 or Q1 would be fine; the one missing article Q2 is enough
    // to refuse everything, including storing the new choice.
    EXPECT_EQ(order(), (Lines{{"R2", 3}}));
    EXPECT_EQ(actual(), (QStringList{"", ""})); // the load was rolled back too
    EXPECT_EQ(dm->tarolo().value("Profil").toInt(), 1);
    EXPECT_TRUE(taroloFlag("Konv"));
}

// The same rule without the dialog. R1 could become P1, but the list is refused whole because R2
// would become Q2, so no half-exchanged list is left behind.
TEST_F(ExchangeChoiceTest, AutomaticExchangeRefusesAnArticleMissingFromTheCatalogue) {
    store().emptyTable("converter");
    converter({{"R1", "P1"}, {"R2", "Q2"}});
    setTarolo("Profil", 2);
    partial({{"R1", 1}, {"R2", 5}});
    prompter.clear();
    EXPECT_FALSE(oc->convertPartial({1, 0, 0}));
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(partial(), (Lines{{"R1", 1}, {"R2", 5}}));
    EXPECT_FALSE(oc->ProfileConverted);
}

// Profile 0 stands for no profile. The exchange still counts as done, with 0 positions, which
// differs from the empty result of a refusal.
TEST_F(ExchangeChoiceTest, NoProfileStoresTheChoiceButExchangesNothing) {
    order({{"R1", 4}});
    ProfileExchangeChoice c(*oc);
    c.prepare(1, {});
    c.choose(0);
    const auto done = c.exchange();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->positions, 0);
    EXPECT_EQ(order(), (Lines{{"R1", 4}}));
    EXPECT_EQ(dm->tarolo().value("Profil").toInt(), 0);
}

TEST_F(ExchangeChoiceTest, CancelKeepsTheStoredProfile) {
    setTarolo("Profil", 2);
    ProfileExchangeChoice c(*oc);
    c.prepare(1, {});
    c.choose(1);
    c.cancel();
    // Cancelling puts the dialog's choice back to the stored profile 2 as well, not just the
    // table.
    EXPECT_EQ(c.chosen(), 2);
    EXPECT_EQ(dm->tarolo().value("Profil").toInt(), 2);
}

} // namespace
