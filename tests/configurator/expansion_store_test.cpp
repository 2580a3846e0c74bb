// The expansion of a described window into the partial summary, on small sets
// built in a temporary data set.
#include "configurator/Expansion.h"
#include "data/Filters.h"
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "platform/ScriptedPrompter.h"
#include "support/TempDataSet.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace hv;


namespace {

using Lines = QMap<QString, int>;

// Fills a temporary data set with small sets and compares what an expansion leaves behind. A test
// puts set rows into garnitura and module rows into modul, builds an ExpansionInput, and runs it
// through expandSet. The result is then read from two tables: reszosszesit holds the counted
// articles, tarolo the working record with the last size, colour, opening and set key. Within one
// test the garnitura and modul rows pile up from run to run, while the articles of the former run
// are replaced. Messages go to a scripted prompter, so a test can compare them as text.
struct ExpansionTest : ::testing::Test {
    hvtest::TempDataSet data;
    ScriptedPrompter prompter;
    TDM* dm = nullptr;

    // The data set must be open before dm is taken from it. A fatal failure in open() leaves this
    // function at once, and gtest then skips the test body, so no test runs with a null dm. The
    // Meret of 4321 is a value the tests can recognise when no rule has set a size yet.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(data.open(prompter));
        dm = &data.dm();
        data.addSettingsRow({{"Kod", 1}, {"Meret", 4321}});
    }

    Store& store() { return dm->store(); }

    // The default Getriebe of 1 passes all four gear masks, so a test that is not about gears
    // keeps its rows whatever mask it uses.
    void setRow(int garkod, const QString& modul, int meretkod, int darab = 1, int getriebe = 1) {
        Row r;
        r.set("Garkod", garkod);
        r.set("Modulkod", modul);
        r.set("Meretkod", meretkod);
        r.set("Darab", darab);
        r.set("Getriebe", getriebe);
        store().insert("garnitura", r);
    }

    // Zero in Min and Max, Szinkod or Nyitaskod means no restriction, so the defaults give a row
    // that fits any size, colour and opening. TSBSNR is set only for a non-null ts; otherwise the
    // field stays unset, which the rail test needs to tell apart from "-".
    void moduleRow(const QString& modul, const QString& bsnr, int min = 0, int max = 0, int szin = 0, int nyitas = 0,
                   int menny = 1, const QString& ts = {}) {
        Row r;
        r.set("Modulkod", modul);
        r.set("BSNR", bsnr);
        r.set("Min", min);
        r.set("Max", max);
        r.set("Szinkod", szin);
        r.set("Nyitaskod", nyitas);
        r.set("Mennyiseg", menny);
        if (!ts.isNull())
            r.set("TSBSNR", ts);
        store().insert("modul", r);
    }

    // Inserting into a QMap overwrites an equal key. The sums in the expected values therefore
    // have to come from the expansion itself: two rows with the same BSNR would show only the
    // later count here. The map also sorts its keys as text.
    Lines partial() {
        Lines out;
        for (const Row& r : store().select("reszosszesit"))
            out.insert(r.value("BSNR").toString(), r.value("Darab").toInt());
        return out;
    }

    // Gives the neutral input that tests then alter: both gear options off, which is mask 5, and
    // handles ticked, so that handle modules are not dropped by default.
    static ExpansionInput input(int kod, int w, int h, int t = 0) {
        ExpansionInput in;
        in.kod = kod;
        in.setSizes(w, h, t);
        in.gearMask = buildGearMask(false, false);
        in.handle.ticked = true;
        return in;
    }

    bool expand(const ExpansionInput& in) { return expandSet(*dm, in, prompter); }
    // Reads the first tarolo row, so one has to exist when this is called.
    QVariant working(const char* field) { return store().select("tarolo").first().value(field); }
};

} // namespace

// The expected keys fit material x 1000 + variant x 100 + type: 2 x 1000 + 2 x 100 + 1 = 2201, and
// 2 x 1000 + 1 x 100 + 23 = 2123. With variant and material 0 the key is the type itself.
TEST_F(ExpansionTest, SetKeyFromTypeVariantAndMaterial) {
    setRow(1, "M000001", 0);
    setRow(2201, "M002201", 0);
    setRow(2123, "M002123", 0);
    moduleRow("M000001", "SET-1");
    moduleRow("M002201", "SET-2201");
    moduleRow("M002123", "SET-2123");
    struct Case {
        int kod, variant, material, key;
    };
    // The rows of all three sets are present in each run, so a wrong key would bring in another
    // set's article or none.
    for (const Case& c : {Case{1, 0, 0, 1}, Case{1, 2, 2, 2201}, Case{23, 1, 2, 2123}}) {
        ExpansionInput in = input(c.kod, 600, 1000);
        in.variant = c.variant;
        in.material = c.material;
        ASSERT_TRUE(expand(in));
        EXPECT_EQ(working("Vezkod").toInt(), c.key);
        EXPECT_EQ(partial(), (Lines{{QStringLiteral("SET-%1").arg(c.key), 1}}));
    }
    // A key without set rows gives an empty result without a message.
    ASSERT_TRUE(expand(input(5, 600, 1000)));
    // The run before left SET-2123 in the table, so this also shows that an expansion without set
    // rows still empties the old result.
    EXPECT_TRUE(partial().isEmpty());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// An article's count is the sum of Mennyiseg x Darab x ordered quantity over the set rows that
// lead to it. Order numbers are trimmed and put in upper case before they are added up, so "a"
// counts towards "A" and " b" with a tab towards "B".
TEST_F(ExpansionTest, QuantitiesAreSummedPerOrderNumber) {
    setRow(1, "M1", 0);
    setRow(1, "M1", 0); // the module twice in the set
    setRow(1, "M2", 0, 2);
    moduleRow("M1", "A", 0, 0, 0, 0, 2);
    moduleRow("M1", "-", 0, 0, 0, 0, 5); // placeholder rows add nothing
    moduleRow("M2", "a", 0, 0, 0, 0, 1); // the same article in lower case
    moduleRow("M2", "B", 0, 0, 0, 0, 0);
    moduleRow("M2", " b\t", 0, 0, 0, 0, 1); // and with blanks around it
    moduleRow("M2", "ä1", 0, 0, 0, 0, 1);   // upper case beyond ASCII
    moduleRow("M2", "Ä1", 0, 0, 0, 0, 1);
    ExpansionInput in = input(1, 600, 1000);
    in.quantityText = "3";
    ASSERT_TRUE(expand(in));
    // A: 2 x 1 x 3 twice = 12, plus 1 x 2 x 3 = 6 from M2. B: 0, then 1 x 2 x 3.
    EXPECT_EQ(partial(), (Lines{{"A", 18}, {"B", 6}, {"Ä1", 12}}));
    EXPECT_TRUE(dm->PartialChanged);

    in.quantityText = "-2"; // a negative quantity gives negative counts
    ASSERT_TRUE(expand(in));
    // The same sums with -2: A is 2 x 1 x -2 twice plus 1 x 2 x -2, so -12. Nothing remains of the
    // 18 from the first run, because results are replaced and not added to.
    EXPECT_EQ(partial(), (Lines{{"A", -12}, {"B", -4}, {"Ä1", -8}}));
}

// The colour and opening fields of the input count from 0, the codes in the tables from 1: colour
// 1 selects Szinkod 2 and opening 1 selects Nyitaskod 2. Rows with code 0 match as well.
TEST_F(ExpansionTest, ModuleRowsFollowTheWorkingSizeColourAndOpening) {
    setRow(1, "M1", 1); // by width
    moduleRow("M1", "NARROW", 300, 599);
    moduleRow("M1", "WIDE", 600, 2000);
    moduleRow("M1", "ANY", 0, 0);
    moduleRow("M1", "BRAUN", 0, 0, 2);
    moduleRow("M1", "LINKS", 0, 0, 0, 2);
    ExpansionInput in = input(1, 600, 1000);
    in.colour = 1;
    in.opening = 1;
    ASSERT_TRUE(expand(in));
    // Both ends of a size range belong to it: 600 is the Min of WIDE, and 599 in the next run is
    // the Max of NARROW. That run uses a fresh input with the default colour and opening, so BRAUN
    // and LINKS drop out.
    EXPECT_EQ(partial(), (Lines{{"WIDE", 1}, {"ANY", 1}, {"BRAUN", 1}, {"LINKS", 1}}));
    EXPECT_EQ(working("Meret").toInt(), 600);
    EXPECT_EQ(working("Szinkod").toInt(), 2);
    EXPECT_EQ(working("Nyitaskod").toInt(), 2);

    in = input(1, 599, 1000);
    ASSERT_TRUE(expand(in));
    EXPECT_EQ(partial(), (Lines{{"NARROW", 1}, {"ANY", 1}}));
}

// The set rows are worked through in the order they were inserted, and each one starts with the
// size its predecessor left. Changing the order of these four calls changes the expected articles.
TEST_F(ExpansionTest, SizeCarriesOverForCode0AndTheRatioWarning) {
    setRow(3, "FIRST", 0);  // before any size: the working record's Meret (4321)
    setRow(3, "RAB", 3);    // Meret := t
    setRow(3, "INDEP", 0);  // keeps t
    setRow(3, "RATIO", 14); // w = 200 matches no band: warning, keeps t
    // Each article accepts exactly one size, so its name tells which Meret was in force when its
    // module was reached.
    for (const char* m : {"FIRST", "RAB", "INDEP", "RATIO"}) {
        moduleRow(m, QString(m) + "-4321", 4321, 4321);
        moduleRow(m, QString(m) + "-1234", 1234, 1234);
        moduleRow(m, QString(m) + "-300", 300, 300);
    }
    ASSERT_TRUE(expand(input(3, 200, 1000, 1234)));
    EXPECT_EQ(partial(), (Lines{{"FIRST-4321", 1}, {"RAB-1234", 1}, {"INDEP-1234", 1}, {"RATIO-1234", 1}}));
    // The ratio message is only a warning: the run above still returned true and the module was
    // expanded with the size it inherited.
    EXPECT_EQ(prompter.messages(), QStringList{"Das Verhältnis von Höhe zu Breite ist nicht zulässig!"});
    EXPECT_EQ(working("Meret").toInt(), 1234);
}

// Rule 7 turns width and height into one of a few fixed sizes. 330 x 410 still gives 230, while
// one more on both sides gives 600; the two runs do not tell which side decides.
TEST_F(ExpansionTest, Code7And12PickArticlesByTheirSize) {
    setRow(1, "AFVSO", 7);
    moduleRow("AFVSO", "V230", 230, 230);
    moduleRow("AFVSO", "V600", 600, 600);
    ASSERT_TRUE(expand(input(1, 330, 410)));
    EXPECT_EQ(partial(), (Lines{{"V230", 1}}));
    ASSERT_TRUE(expand(input(1, 331, 411)));
    EXPECT_EQ(partial(), (Lines{{"V600", 1}}));

    setRow(2, "RB70", 12);
    moduleRow("RB70", "SHORT", 1000, 1450);
    moduleRow("RB70", "LONG", 1451, 2000);
    // Empties the message list, so that the comparison below sees only what the next expansion
    // reports.
    prompter.clear();
    ASSERT_TRUE(expand(input(2, 901, 1500)));
    EXPECT_EQ(partial(), (Lines{{"SHORT", 1}}));
    // Above a width of 900 the rule sets 1430 instead of a size from the height and reports the
    // number. At 900 no message comes, and the size lies in the LONG range of 1451 to 2000, which
    // also holds the height of 1500.
    EXPECT_EQ(working("Meret").toInt(), 1430);
    EXPECT_EQ(prompter.messages(), QStringList{"1430"});
    prompter.clear();
    ASSERT_TRUE(expand(input(2, 900, 1500)));
    EXPECT_EQ(partial(), (Lines{{"LONG", 1}}));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ExpansionTest, OpeningCodeOfCornerHingeModules) {
    for (const char* m : {"0000008", "0200003", "1000108", "5555555"}) {
        setRow(1, m, 0);
        // The suffix of each article is its opening code, so the result shows directly which code
        // the module was matched with. The "-0" articles fit any opening and appear in both cases.
        for (int nyitas : {0, 1, 2, 3})
            moduleRow(m, QStringLiteral("%1-%2").arg(m).arg(nyitas), 0, 0, 0, nyitas);
    }
    // 5555555 is the control: it is on no special list, so the corner box does not touch it and
    // its code stays opening + 1, which is 1 in the first case and 2 in the second.
    struct Case {
        bool corner;
        int opening;
        Lines expected;
    };
    const Case cases[] = {
        // corner hinge: lists 1 and 2 take opening code 3
        {true,
         0,
         {{"0000008-0", 1},
          {"0000008-3", 1},
          {"0200003-0", 1},
          {"0200003-3", 1},
          {"1000108-0", 1},
          {"1000108-3", 1},
          {"5555555-0", 1},
          {"5555555-1", 1}}},
        // no corner hinge: 1000108 is forced to the right, the others follow the opening
        {false,
         1,
         {{"0000008-0", 1},
          {"0000008-2", 1},
          {"0200003-0", 1},
          {"0200003-2", 1},
          {"1000108-0", 1},
          {"1000108-1", 1},
          {"5555555-0", 1},
          {"5555555-2", 1}}},
    };
    for (const Case& c : cases) {
        ExpansionInput in = input(1, 600, 1000);
        in.cornerChecked = c.corner;
        in.opening = c.opening;
        ASSERT_TRUE(expand(in));
        EXPECT_EQ(partial(), c.expected) << "corner " << c.corner;
    }
}

// For type 70 these three modules depend on the sizes. A t of 800 still selects 0000002 and 801
// selects 6299999, while 6299998 comes with either. A height of 430 is already too small for all
// three, whatever t is.
TEST_F(ExpansionTest, Type70SizeModules) {
    for (const char* m : {"6299999", "0000002", "6299998"}) {
        setRow(70, m, 0);
        moduleRow(m, m);
    }
    struct Case {
        int w, h, t;
        Lines expected;
    };
    const Case cases[] = {
        {500, 500, 800, {{"0000002", 1}, {"6299998", 1}}},
        {500, 500, 801, {{"6299999", 1}, {"6299998", 1}}},
        {500, 430, 800, {}},
        {500, 430, 801, {}},
        {400, 500, 801, {}}, // needs w > 400 as well
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(expand(input(70, c.w, c.h, c.t)));
        EXPECT_EQ(partial(), c.expected) << c.w << "x" << c.h << " t " << c.t;
    }
    // The same modules in another type are ordinary modules.
    setRow(71, "6299999", 0);
    // 300 x 300 lies below the limits for type 70, so the article can appear only if the size
    // check is bound to that type.
    ASSERT_TRUE(expand(input(71, 300, 300, 0)));
    EXPECT_EQ(partial(), (Lines{{"6299999", 1}}));
}

// With the handle box off, all four handle modules are dropped whatever the line. With it on,
// HvLine keeps the numbers starting 40 and 41, HoppeTokyo those starting 42 and 43, and None keeps
// all four.
TEST_F(ExpansionTest, HandleModulesFollowTheSettings) {
    for (const char* m : {"4000007", "4100007", "4200007", "4300007", "1234567"}) {
        setRow(1, m, 0);
        moduleRow(m, m);
    }
    struct Case {
        bool ticked;
        HandleLine line;
        // Compared with the sorted keys of the result, so the articles must be listed in text
        // order, not in the order they were inserted.
        QStringList expected;
    };
    const Case cases[] = {
        {false, HandleLine::HvLine, {"1234567"}},
        {false, HandleLine::HoppeTokyo, {"1234567"}},
        {true, HandleLine::HvLine, {"1234567", "4000007", "4100007"}},
        {true, HandleLine::HoppeTokyo, {"1234567", "4200007", "4300007"}},
        {true, HandleLine::None, {"1234567", "4000007", "4100007", "4200007", "4300007"}},
    };
    for (const Case& c : cases) {
        ExpansionInput in = input(1, 600, 1000);
        in.handle = {c.ticked, c.line};
        ASSERT_TRUE(expand(in));
        EXPECT_EQ(partial().keys(), c.expected) << "ticked " << c.ticked << " line " << int(c.line);
    }
}

// A set row is taken if its Getriebe is 1 or contains all bits of the mask. For mask 5 (binary
// 0101) that accepts 5, 7 (0111) and 13 (1101), but not 9 (1001), which lacks the bit for 4. The
// value 0 is accepted by no mask.
TEST_F(ExpansionTest, GearMaskAndHeightFloorSelectSetRows) {
    const int gears[] = {0, 1, 5, 6, 7, 9, 10, 11, 13, 14};
    for (int g : gears) {
        const QString m = QStringLiteral("G%1").arg(g, 6, 10, QChar('0'));
        setRow(1, m, 0, 1, g);
        moduleRow(m, QString::number(g));
    }
    struct Case {
        bool cb, cbr;
        QStringList gears; // accepted Getriebe values, as the article numbers
    };
    const Case cases[] = {
        {false, false, {"1", "13", "5", "7"}}, // mask 5
        {false, true, {"1", "14", "6", "7"}},  // mask 6
        {true, false, {"1", "11", "13", "9"}}, // mask 9
        {true, true, {"1", "10", "11", "14"}}, // mask 10
    };
    for (const Case& c : cases) {
        ExpansionInput in = input(1, 600, 1000);
        in.gearMask = buildGearMask(c.cb, c.cbr);
        in.firstOptionTicked = c.cb;
        ASSERT_TRUE(expand(in));
        EXPECT_EQ(partial().keys(), c.gears) << "mask " << in.gearMask;
    }

    // This module has a minimum height: 470 with the first option ticked and 560 without it, both
    // values included. Its set row has the default Getriebe of 1, so the mask cannot drop it and
    // only the height decides.
    setRow(2, "8800018", 0);
    moduleRow("8800018", "EXT");
    struct Height {
        int h;
        bool cb, included;
    };
    for (const Height& c : {Height{500, true, true}, Height{500, false, false}, Height{469, true, false},
                            Height{470, true, true}, Height{559, false, false}, Height{560, false, true}}) {
        ExpansionInput in = input(2, 600, c.h);
        in.firstOptionTicked = c.cb;
        in.gearMask = buildGearMask(c.cb, false);
        ASSERT_TRUE(expand(in));
        EXPECT_EQ(partial().contains("EXT"), c.included) << "h " << c.h << " cb " << c.cb;
    }
}

// With the rail in use, an article's TSBSNR takes the place of its BSNR, and a row whose TSBSNR is
// unset or "-" adds nothing. A box that is checked but hidden counts as unchecked.
TEST_F(ExpansionTest, RailArticlesOnlyWhenTheBoxIsCheckedAndVisible) {
    setRow(1, "M1", 0);
    moduleRow("M1", "B1", 0, 0, 0, 0, 1, "T1");
    moduleRow("M1", "B2", 0, 0, 0, 0, 1); // no rail article: nothing with the rail
    moduleRow("M1", "B3", 0, 0, 0, 0, 1, "-");
    struct Case {
        bool checked, visible;
        Lines expected;
    };
    const Case cases[] = {
        {true, true, {{"T1", 1}}},
        {true, false, {{"B1", 1}, {"B2", 1}, {"B3", 1}}},
        {false, true, {{"B1", 1}, {"B2", 1}, {"B3", 1}}},
    };
    for (const Case& c : cases) {
        ExpansionInput in = input(1, 600, 1000);
        in.railChecked = c.checked;
        in.railVisible = c.visible;
        ASSERT_TRUE(expand(in));
        EXPECT_EQ(partial(), c.expected) << c.checked << c.visible;
    }
}

TEST_F(ExpansionTest, ComputedRulesReadTheEditTexts) {
    setRow(1, "CALC", 10);
    moduleRow("CALC", "EVEN", 500, 500);
    moduleRow("CALC", "ODD", 501, 501);
    ExpansionInput in = input(1, 500, 1000, 2001); // (2001 - 1000) / 2 = 500.5 -> 500
    ASSERT_TRUE(expand(in));
    EXPECT_EQ(partial(), (Lines{{"EVEN", 1}}));
    // Only the text is replaced here, so the changed result shows that the rule reads the text.
    // The comma is the decimal sign, and (2002.5 - 1000) / 2 = 501.25 becomes 501.
    in.thirdText = "2002,5"; // 501.25
    ASSERT_TRUE(expand(in));
    EXPECT_EQ(partial(), (Lines{{"ODD", 1}}));
}

// A quantity that is no whole number stops before anything but the emptying;
// any later failure leaves the same state: nothing of the expansion stays.
TEST_F(ExpansionTest, FailuresLeaveAnEmptyPartialSummaryAndTheWorkingRecord) {
    setRow(1, "M1", 1, 2);
    // The product of 4000000000 is above the largest 32-bit signed integer, 2147483647, so the
    // failure comes late, after the size rule of the set row has had its turn.
    moduleRow("M1", "A", 0, 0, 0, 0, 2000000000); // 2 x 2e9 does not fit the field
    setRow(2, "M2", 5);
    moduleRow("M2", "B");
    setRow(3, "M3", 0);
    moduleRow("M3", "C");

    struct Case {
        int kod;
        QString qty, third, message;
    };
    const Case cases[] = {
        {3, "-", "0", "'-' ist kein gültiger Integerwert"},
        {3, "", "0", "'' ist kein gültiger Integerwert"},
        {3, "1.5", "0", "'1.5' ist kein gültiger Integerwert"},
        {3, "x", "0", "'x' ist kein gültiger Integerwert"},
        {2, "1", "abc", "'abc' ist kein gültiger Gleitkommawert"},
        {1, "1", "0", ""}, // the store refuses the sum: its own message
    };
    for (const Case& c : cases) {
        // A leftover article is put in before each case. Its absence afterwards proves that the
        // emptying holds even though the run failed.
        Row old;
        old.set("BSNR", "OLD");
        old.set("Darab", 7);
        store().insert("reszosszesit", old);
        const Row before = store().select("tarolo").first();
        prompter.clear();

        ExpansionInput in = input(c.kod, 600, 1000);
        in.quantityText = c.qty;
        in.thirdText = c.third;
        EXPECT_FALSE(expand(in)) << c.qty.toStdString();
        EXPECT_TRUE(partial().isEmpty()) << c.qty.toStdString();
        // For the last case this matters most: rule 1 would set Meret to the width of 600, yet the
        // record has to be unchanged after the failure.
        EXPECT_EQ(store().select("tarolo").first().toHash(), before.toHash()) << c.qty.toStdString();
        ASSERT_EQ(prompter.messages().size(), 1);
        // The text of a store error belongs to the store, so for an empty message only the number
        // of messages is compared.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompter.messages().first(), c.message);
        }
        ASSERT_EQ(prompter.shown().size(), 1);
    }
    // The data set works on afterwards.
    ASSERT_TRUE(expand(input(3, 600, 1000)));
    EXPECT_EQ(partial(), (Lines{{"C", 1}}));
}

TEST_F(ExpansionTest, OneObjectRunsManyExpansions) {
    setRow(1, "M1", 1);
    moduleRow("M1", "W", 0, 0);
    SetExpansion e(*dm);
    for (int i = 1; i <= 3; ++i) {
        ExpansionInput in = input(1, 600 + i, 1000);
        in.quantityText = QString::number(i);
        ASSERT_TRUE(e.run(in, prompter));
        // The count is i, not a running total: the third run gives 3, not 1 + 2 + 3 = 6. A
        // SetExpansion must therefore carry no sums from one run into the next.
        EXPECT_EQ(partial(), (Lines{{"W", i}}));
        EXPECT_EQ(working("Meret").toInt(), 600 + i);
    }
    // Another change of the tables between runs is seen.
    moduleRow("M1", "X", 0, 0);
    // Module rows kept in the object from an earlier run would not contain X, so each run has to
    // take account of the current tables.
    ASSERT_TRUE(e.run(input(1, 600, 1000), prompter));
    EXPECT_EQ(partial(), (Lines{{"W", 1}, {"X", 1}}));
}

// Without a tarolo row the expansion inserts one and fills it. The count of 1 guards against a
// second insert, and Meret is 1000 because rule 2 takes the height.
TEST_F(ExpansionTest, MissingWorkingRecordIsCreated) {
    store().remove("tarolo", store().select("tarolo").first().rowid);
    setRow(1, "M1", 2);
    moduleRow("M1", "H");
    ASSERT_TRUE(expand(input(1, 600, 1000)));
    EXPECT_EQ(partial(), (Lines{{"H", 1}}));
    EXPECT_EQ(store().count("tarolo"), 1);
    EXPECT_EQ(working("Meret").toInt(), 1000);
    EXPECT_EQ(working("Vezkod").toInt(), 1);
}
