// Profile exchange: the converter positions, the wood exchange and the
// automatic exchange at activation.
#include "OrderFixture.h"

using namespace hv;
using namespace hv::test;

namespace {

struct ExchangeTest : OrderTest {
    void SetUp() override {
        OrderTest::SetUp();
        Row p;
        p.set("Nev", "Genta");
        // The first row inserted, so the tests select "Genta" by setting Profil to 1.
        store().insert("profilnev", p); // profile 1
    }
    // One wood replacement: lines with the article `alt` are to become `neu`.
    void wood(const QString& alt, const QString& neu) {
        Row r;
        r.set("alt", alt);
        r.set("neu", neu);
        store().insert("holz", r);
    }
};

// Runs each case on both lists, since the exchange rules are the same for the partial summary and
// the order. In the first case R 4 and P 2 end as one line P 6. The pair with an empty profile
// article is there throughout and must not disturb the others.
TEST_F(ExchangeTest, ConverterPositions) {
    struct Case {
        const char* what;
        Lines before, after;
    } cases[] = {
        {"reference and profile article: one line with both quantities", {{"R", 4}, {"P", 2}}, {{"P", 6}}},
        {"only the profile article: taken out and put back", {{"P", 3}}, {{"P", 3}}},
        {"only the reference article", {{"R", 5}, {"Z", 1}}, {{"P", 5}, {"Z", 1}}},
        {"neither", {{"Z", 1}}, {{"Z", 1}}},
        {"equal numbers are skipped", {{"S", 2}}, {{"S", 2}}},
    };
    converter({{"R", "P"}, {"S", "S"}, {"Q", ""}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (OrderGrid g : {OrderGrid::Partial, OrderGrid::Order}) {
            const QString table = OrderCollection::tableOf(g);
            store().emptyTable(table);
            put(table, c.before);
            // Target 2 is the order list and target 1 the partial summary, the same numbers the
            // manual exchange uses.
            ASSERT_TRUE(oc->exchangeOnTarget(g == OrderGrid::Order ? 2 : 1, {}));
            EXPECT_EQ(read(table), c.after);
        }
    }
}

TEST_F(ExchangeTest, WoodExchangeOnlyForItsChoices) {
    converter({{"R", "P"}});
    // The automatic exchange refuses a list whose profile article is not in the catalogue, so P
    // has to exist here.
    article("P");
    wood("W", "WN");
    struct Case {
        int profil, material, opening, type;
        bool applies;
    } cases[] = {
        {64, 1, 0, 28, true},  {64, 1, 0, 40, true},  {64, 1, 0, 41, true},  {64, 1, 0, 80, true},
        {64, 1, 0, 81, true},  {64, 1, 0, 82, true},  {63, 1, 0, 28, false}, {64, 0, 0, 28, false},
        {64, 1, 1, 28, false}, {64, 1, 0, 29, false}, {64, 2, 0, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profil << "/" << c.material << "/" << c.opening << "/" << c.type);
        // The rule is checked by itself first and then through convertPartial. Mind the order of
        // the values: WoodContext takes profile, material, opening, type, whereas convertPartial
        // takes type, material, opening and reads the profile from the stored Profil.
        EXPECT_EQ((WoodContext{c.profil, c.material, c.opening, c.type}.applies()), c.applies);
        store().emptyTable("reszosszesit");
        partial({{"R", 1}, {"W", 2}});
        setTarolo("Profil", c.profil);
        ASSERT_TRUE(oc->convertPartial({c.type, c.material, c.opening}));
        // R becomes P in either case; only the wood article W depends on the rule.
        EXPECT_EQ(partial(), c.applies ? (Lines{{"P", 1}, {"WN", 2}}) : (Lines{{"P", 1}, {"W", 2}}));
    }
    // A replacement already in the list takes over the quantity.
    store().emptyTable("reszosszesit");
    // W 2 is added to the existing WN 1, giving one line of 3 instead of two lines or an
    // overwritten quantity.
    partial({{"W", 2}, {"WN", 1}});
    setTarolo("Profil", 64);
    ASSERT_TRUE(oc->convertPartial({28, 1, 0}));
    EXPECT_EQ(partial(), (Lines{{"WN", 3}}));
}

// An exchange at activation needs the setting switched on, an exchange still pending, a profile
// other than 0, and a profile that suits the material. A mismatch of profile and material switches
// the automatic exchange off for this activation. Whether the profile field shows is decided
// separately: type 24 and material 2 hide it although the articles are exchanged.
TEST_F(ExchangeTest, ActivationRules) {
    converter({{"R", "P"}});
    article("R");
    article("P");
    struct Case {
        const char* what;
        bool autoExchange, pending;
        int profil, material, type;
        bool switchedOff, exchanged, fieldVisible;
    } cases[] = {
        {"exchange after \"Weiter..\"", true, true, 1, 0, 1, false, true, true},
        {"already exchanged", true, false, 1, 0, 1, false, false, true},
        {"no profile", true, true, 0, 0, 1, false, false, true},
        {"automatic exchange off", false, true, 1, 0, 1, false, false, false},
        {"wood profile on plastic", true, true, 63, 0, 1, true, false, false},
        {"plastic profile on wood", true, true, 1, 1, 1, true, false, false},
        {"wood profile on wood", true, true, 64, 1, 1, false, true, true},
        {"scheme type hides the field", true, true, 1, 0, 24, false, true, false},
        {"aluminium hides the field", true, true, 1, 2, 1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().emptyTable("reszosszesit");
        partial({{"R", 1}});
        setTarolo("Profil", c.profil);
        // Changes a copy of the current settings, so the values set by the fixture are kept.
        OrderSettings s = oc->settings();
        s.autoExchange = c.autoExchange;
        s.profileName = "Genta";
        oc->setSettings(s);
        oc->startFromConfigurator();
        // Set after startFromConfigurator, so that activate sees the value of the case.
        oc->ConvertPending = c.pending;
        // Raised anew for each case, because activate has to clear it whether or not anything is
        // exchanged.
        dm->OpeningSavedOrder = true;
        const OrderActivation r = oc->activate({c.type, c.material, 0});
        EXPECT_FALSE(dm->OpeningSavedOrder);
        EXPECT_EQ(r.autoExchangeSwitchedOff, c.switchedOff);
        EXPECT_EQ(r.exchanged, c.exchanged);
        EXPECT_EQ(r.profileFieldVisible, c.fieldVisible);
        EXPECT_EQ(partial(), c.exchanged ? (Lines{{"P", 1}}) : (Lines{{"R", 1}}));
        // The test does not reset this flag between cases, so an exchange in one case must not
        // leave it standing for the next.
        EXPECT_EQ(oc->ProfileConverted, c.exchanged);
        // The pending mark is used up whenever the automatic exchange stays on, even with no
        // profile to exchange to.
        if (r.autoExchange) {
            EXPECT_EQ(r.profileFieldText, "Genta");
            EXPECT_FALSE(oc->ConvertPending);
        }
        // The switched-off exchange no longer blocks the exchange buttons.
        EXPECT_EQ(oc->refresh().buttons.partialExchange, !r.autoExchange && taroloFlag("KR"));
    }
}

TEST_F(ExchangeTest, ConvertedProfileGoesIntoTheJournal) {
    converter({{"R", "P"}});
    article("P");
    setTarolo("Profil", 1);
    OrderSettings s = oc->settings();
    s.autoExchange = true;
    // No profile name is put into the settings here; "Genta" has to be found through profile
    // number 1.
    oc->setSettings(s);
    oc->startFromConfigurator();
    partial({{"R", 1}});
    oc->activate({1, 0, 0});
    JournalSource j;
    j.typeCode = 1;
    ASSERT_TRUE(oc->merge(j));
    EXPECT_EQ(store().select("naplo").first().value("Profil").toString(), "Genta");
}

TEST_F(ExchangeTest, ManualExchangeHandOver) {
    // Both "--" and the padded " -- " mark rows that must keep their entry, so the comparison has
    // to ignore surrounding blanks.
    for (const char* p : {"Rehau", "--", " -- ", "Alt"}) {
        Row r;
        r.set("Profil", p);
        store().insert("naplo", r);
    }
    const ManualExchange m = oc->beginManualExchange(2, 1);
    EXPECT_EQ(m.target, 2);
    EXPECT_EQ(m.material, 1);
    EXPECT_TRUE(oc->manualExchangeRunning());
    // Finishing on target 2 with a name writes that name over every other journal profile, "Rehau"
    // and "Alt" alike.
    ASSERT_TRUE(oc->finishManualExchange(2, QString("Genta")));
    EXPECT_FALSE(oc->manualExchangeRunning());
    EXPECT_TRUE(oc->ProfileConverted);
    EXPECT_EQ(oc->convertedProfileName(), "Genta");
    QStringList profiles;
    for (const Row& r : store().select("naplo"))
        profiles << r.value("Profil").toString();
    EXPECT_EQ(profiles, (QStringList{"Genta", "--", " -- ", "Genta"}));

    // Target 1 and a converter left without exchanging leave the journal alone.
    oc->ProfileConverted = false;
    ASSERT_TRUE(oc->finishManualExchange(1, QString("Other")));
    ASSERT_TRUE(oc->finishManualExchange(2, std::nullopt));
    EXPECT_EQ(store().select("naplo").first().value("Profil").toString(), "Genta");
}

// Compares the two targets. On the order list Konv is cleared, KR stays and the journal takes the
// new name; on the partial summary KR is cleared, while Konv and the journal stay. With profile 0
// on the order list Konv is cleared all the same, but neither the lines nor the journal change.
TEST_F(ExchangeTest, ConverterExchangeForTheWindow) {
    converter({{"R", "P"}});
    wood("W", "WN");
    for (const char* p : {"Rehau", "--"}) {
        Row r;
        r.set("Profil", p);
        store().insert("naplo", r);
    }
    auto journalProfiles = [&] {
        QStringList out;
        for (const Row& r : store().select("naplo"))
            out << r.value("Profil").toString();
        return out;
    };
    struct Case {
        const char* what;
        int target, profil;
        Lines before, after;
        bool krAfter, konvAfter;
        QStringList journal;
    } cases[] = {
        {"order list", 2, 1, {{"R", 4}, {"P", 2}, {"W", 1}}, {{"P", 6}, {"W", 1}}, true, false, {"Genta", "--"}},
        {"partial summary", 1, 1, {{"R", 1}, {"W", 2}}, {{"P", 1}, {"W", 2}}, false, true, {"Rehau", "--"}},
        {"no profile: the choice is kept, nothing exchanged",
         2,
         0,
         {{"R", 4}},
         {{"R", 4}},
         true,
         false,
         {"Rehau", "--"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = c.target == 2 ? "osszesit" : "reszosszesit";
        store().emptyTable(table);
        put(table, c.before);
        // An earlier case may have renamed this row to "Genta", so it is set back by its rowid
        // before the next exchange.
        Row journalled;
        journalled.rowid = store().select("naplo").first().rowid;
        journalled.set("Profil", "Rehau");
        store().update("naplo", journalled);
        setTarolo("KR", true);
        setTarolo("Konv", true);
        setTarolo("Profil", c.profil);
        oc->ProfileConverted = false;
        // The choice {28, 1, 0} would allow the wood exchange, but the profiles used here are 1
        // and 0 rather than 64, so W keeps its number.
        const auto n = oc->exchangeManually(c.target, {28, 1, 0});
        // An empty result means failure; nothing exchanged is still a result, as the case with
        // profile 0 shows.
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(read(table), c.after);
        EXPECT_EQ(taroloFlag("KR"), c.krAfter);
        EXPECT_EQ(taroloFlag("Konv"), c.konvAfter);
        EXPECT_EQ(journalProfiles(), c.journal);
        EXPECT_EQ(oc->ProfileConverted, c.profil != 0) << "without a profile the articles stay Rehau's";
    }
}

TEST_F(ExchangeTest, WoodExchangeOfTheConverterRunsAfterEachPosition) {
    Row p;
    // The number is given explicitly, so that profile 64 has a name to be found.
    p.set("Sorsz", 64);
    p.set("Nev", "Holz 64");
    store().insert("profilnev", p);
    // The second position's reference article is the wood replacement of the first's profile article.
    converter({{"R", "W"}, {"WN", "Q"}});
    wood("W", "WN");
    partial({{"R", 1}});
    setTarolo("Profil", 64);
    // Position 1 turns R into W, the wood exchange turns W into WN at once, and position 2 then
    // finds WN and turns it into Q. Were the wood exchange run only after all positions, the list
    // would end with WN.
    ASSERT_EQ(oc->exchangeManually(1, {28, 1, 0}), 2);
    EXPECT_EQ(partial(), (Lines{{"Q", 1}}));
    EXPECT_EQ(oc->convertedProfileName(), "Holz 64");
}

TEST_F(ExchangeTest, FailureMidwayChangesNothing) {
    converter({{"R", "P"}, {"S", "T"}});
    // The first position succeeds and would leave P 3. The second must add 2147483647 and 1, which
    // does not fit into an int, so the first has to be undone as well.
    partial({{"R", 1}, {"P", 2}, {"S", 2147483647}, {"T", 1}});
    EXPECT_FALSE(oc->exchangeOnTarget(1, {}));
    EXPECT_EQ(partial(), (Lines{{"R", 1}, {"P", 2}, {"S", 2147483647}, {"T", 1}}));

    // The converter's own exchange leaves its flag and the journal as they were too.
    setTarolo("Profil", 1);
    // A successful exchange on target 1 clears KR, so finding it still set below shows that the
    // flag was not lost with the failed attempt.
    setTarolo("KR", true);
    EXPECT_FALSE(oc->exchangeManually(1, {}).has_value());
    EXPECT_EQ(partial(), (Lines{{"R", 1}, {"P", 2}, {"S", 2147483647}, {"T", 1}}));
    EXPECT_TRUE(taroloFlag("KR"));
    EXPECT_FALSE(oc->ProfileConverted);
}

} // namespace
