/*
 * Feeds plain values to the record filters and compares their yes or no with the expected answer,
 * without a store or data module. The larger groups keep their cases in a table and print the
 * inputs of a failing case, because a bare true/false mismatch would not tell which one it was.
 * The tests share no state. The gear mask tests belong with the set filter: buildGearMask turns
 * two check boxes into the mask that TblgarniturFilterRecord compares with a row's gear value.
 */
#include "data/Filters.h"

#include <gtest/gtest.h>

using namespace hv;

TEST(ModuleFilter, SizeColourAndOpening) {
    struct Case {
        // Initialisers run min, max, szinkod, nyitaskod. A zero in either code accepts whatever is
        // asked; otherwise the code must equal the request.
        ModuleRowView row;
        int meret, szin, nyitas;
        bool accepted;
    };
    // Size, colour and opening must all pass. A Min of 0 switches the size test off, so {0, 300}
    // takes 5000, but a Max of 0 does not: {500, 0} refuses 600 because 600 is above 0.
    const Case cases[] = {
        {{0, 0, 0, 0}, 1, 1, 1, true},       // Min = Max = 0: every size
        {{0, 0, 0, 0}, 99999, 4, 2, true},   //
        {{500, 800, 0, 0}, 500, 1, 1, true}, // bounds inclusive
        {{500, 800, 0, 0}, 800, 1, 1, true},  {{500, 800, 0, 0}, 499, 1, 1, false},
        {{500, 800, 0, 0}, 801, 1, 1, false}, {{0, 300, 0, 0}, 5000, 1, 1, true}, // Min 0 ignores Max
        {{500, 0, 0, 0}, 600, 1, 1, false},                                       // blank Max reads as 0
        {{0, 0, 2, 0}, 1, 2, 1, true},        {{0, 0, 2, 0}, 1, 1, 1, false},
        {{0, 0, 0, 3}, 1, 1, 3, true}, // corner-hinge opening code
        {{0, 0, 0, 3}, 1, 1, 1, false},       {{0, 0, 0, 1}, 1, 1, 2, false},
        {{100, 200, 4, 2}, 150, 4, 2, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TblmodulFilterRecord(c.row, c.meret, c.szin, c.nyitas), c.accepted)
            << c.row.min << ".." << c.row.max << " szin " << c.row.szinkod << " nyitas " << c.row.nyitaskod << " meret "
            << c.meret;
}

// In the comments below, m is getriebe & mask. A row passes when the whole mask survives, as in 11
// & 9 = 9; a single common bit is not enough, as in 7 & 9 = 1 or 14 & 9 = 8. Value 1 passes
// regardless of the mask, even 0, while 15 with mask 0 is refused.
TEST(SetFilter, GearAndHeightFloor) {
    struct Case {
        int getriebe;
        const char* modul;
        int mask, height;
        bool ticked, accepted;
    };
    // The height floor depends on modul and on ticked, and it is inclusive: 8800018 at height 500
    // passes when ticked (470) and fails when not (560). 8800019 has no such floor and passes at
    // 100. The row with gear 7 and 8800020 is tall enough at 1000 and fails on its gear alone.
    const Case cases[] = {
        {7, "1000000", 9, 1000, true, false},                                          // m = 1
        {7, "1000000", 5, 1000, false, true},                                          // m = 5
        {7, "1000000", 6, 1000, false, true},                                          // m = 6
        {11, "1000000", 9, 1000, true, true},                                          // m = 9
        {11, "1000000", 10, 1000, true, true},  {14, "1000000", 10, 1000, true, true}, // m = 10
        {14, "1000000", 9, 1000, true, false},                                         // m = 8
        {1, "1000000", 10, 1000, true, true},                                          // "Mind"
        {1, "1000000", 0, 1000, false, true},                                          // GearMask still 0 at start
        {0, "1000000", 5, 1000, false, false},                                         // blank gear
        {15, "1000000", 5, 1000, false, true},                                         // m = 15 & 5 = 5
        {15, "1000000", 0, 1000, false, false},                                        // m = 0
        {1, "8800018", 9, 500, true, true},                                            // ticked: floor 470
        {1, "8800018", 5, 500, false, false},                                          // not ticked: floor 560
        {1, "8800018", 5, 560, false, true},    {1, "8800018", 5, 559, false, false},
        {1, "8800020", 9, 470, true, true},     {1, "8800020", 9, 469, true, false},
        {7, "8800020", 9, 1000, true, false}, // gear test first
        {1, "8800019", 5, 100, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TblgarniturFilterRecord(c.getriebe, QString::fromLatin1(c.modul), c.mask, c.height, c.ticked),
                  c.accepted)
            << c.getriebe << " " << c.modul << " mask " << c.mask << " h " << c.height;
    }
}

// The complete number is compared: 123 does not match 2123 although the last three digits agree.
TEST(SetFilter, MaintenanceShowsTheSelectedTypeOnly) {
    EXPECT_TRUE(TblgarniturMaintenanceFilterRecord(2123, 2123));
    EXPECT_FALSE(TblgarniturMaintenanceFilterRecord(123, 2123));
}

TEST(TypeFilter, RuvoAndSchemeAndMaterial) {
    struct Case {
        // t is the type code of the row under test and k the chosen one. material is 0 for
        // plastic, 1 for wood and 2 for aluminium.
        int t, k, material;
        bool ruvo, accepted;
    };
    // The rules apply in order: ruvo first, then the chosen code, and material only when the
    // chosen code is in neither group. Row 24 shows this: refused when 23 is chosen, accepted when
    // 48 is, and with 1 chosen refused for wood but accepted for plastic. With ruvo set, only the
    // row's code counts, so choosing 86 does not let row 1 in.
    const Case cases[] = {
        // Ruvo filter: exactly 86..92 whatever else is chosen
        {86, 1, 0, true, true},
        {92, 23, 2, true, true},
        {85, 1, 0, true, false},
        {93, 1, 0, true, false},
        {1, 86, 0, true, false},
        // chosen 23 or 65: no R types
        {24, 23, 0, false, false},
        {60, 65, 0, false, false},
        {23, 23, 0, false, true},
        {61, 23, 0, false, true},
        {1, 65, 2, false, true}, // material ignored for scheme types
        // chosen in R: everything but 23 and 65
        {23, 24, 0, false, false},
        {65, 77, 0, false, false},
        {24, 48, 0, false, true},
        {1, 60, 2, false, true},
        // other members of S: all
        {24, 61, 0, false, true},
        {23, 69, 1, false, true},
        // not in S, aluminium: only A
        {1, 1, 2, false, true},
        {9, 1, 2, false, true},
        {13, 1, 2, false, true},
        {22, 1, 2, false, true},
        {71, 1, 2, false, true},
        {95, 1, 2, false, true},
        {3, 1, 2, false, false},
        {5, 1, 2, false, false},
        {23, 1, 2, false, false},
        {73, 1, 2, false, false},
        // not in S, wood: no R types
        {24, 1, 1, false, false},
        {75, 1, 1, false, false},
        {23, 1, 1, false, true},
        {5, 1, 1, false, true},
        // plastic: all
        {24, 1, 0, false, true},
        {99, 1, 0, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tbltipusFilterRecord(c.t, c.k, c.material, c.ruvo), c.accepted)
            << "t " << c.t << " k " << c.k << " material " << c.material << " ruvo " << c.ruvo;
}

TEST(ProfileFilter, WoodProfilesOnlyForWood) {
    // 61 and 67 lie just outside the range and 62 and 66 are its ends, so a bound that is off by
    // one fails here.
    for (int sorsz : {61, 62, 64, 66, 67}) {
        const bool wood = sorsz >= 62 && sorsz <= 66;
        EXPECT_EQ(TblprofineveFilterRecord(sorsz, 1), wood) << sorsz;
        EXPECT_EQ(TblprofineveFilterRecord(sorsz, 0), !wood) << sorsz;
        EXPECT_EQ(TblprofineveFilterRecord(sorsz, 2), !wood) << sorsz;
    }
}

// An absent order is not the same as order 0: with std::nullopt even a line numbered 0 stays
// hidden.
TEST(StoredOrderFilters, LinesAndCustomer) {
    EXPECT_TRUE(TblrendelFilterRecord(7, 7));
    EXPECT_FALSE(TblrendelFilterRecord(7, 8));
    EXPECT_FALSE(TblrendelFilterRecord(0, std::nullopt)); // no stored order selected

    struct Case {
        const char *vevokod, *vevo;
        bool accepted;
    };
    // Outer blanks are ignored on both sides, but inner blanks and letter case count. Two empty
    // codes match.
    const Case cases[] = {
        {"123", "123", true},  {" 123  ", "123", true}, {"123", " 123", true}, {"123", "1234", false},
        {"abc", "ABC", false}, {"", "", true},          {"1 2", "12", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TblmkapcsFilterRecord(QString::fromLatin1(c.vevokod), QString::fromLatin1(c.vevo)), c.accepted)
            << c.vevokod << "|" << c.vevo;
}

TEST(StockFilters, LimitsAndCoverage) {
    struct Case {
        int darab, choice;
        const char *nagyobb, *kissebb;
        bool accepted;
    };
    // Choice 1 asks for darab above nagyobb and choice 2 for darab below kissebb, both strictly,
    // so 5 against "5" fails either way. The text of the other limit is ignored, as are both for 0
    // and 3. Unreadable or blank text counts as 0: with "abc", 1 passes and 0 does not.
    const Case cases[] = {
        {5, 0, "x", "x", true},   {5, 3, "10", "1", true},  {5, 1, "4", "", true},  {5, 1, "5", "", false},
        {1, 1, "abc", "", true},  {0, 1, "abc", "", false}, {-1, 1, "", "", false}, {5, 2, "", "6", true},
        {5, 2, "", "5", false},   {-1, 2, "", "x", true},   {0, 2, "", "", false},  {5, 1, " 4 ", "", true},
        {5, 2, "99", "1", false}, {5, 1, "4.5", "", true}, // not a whole number: 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            TblkeszletFilterRecord(c.darab, c.choice, QString::fromLatin1(c.nagyobb), QString::fromLatin1(c.kissebb)),
            c.accepted)
            << c.darab << " choice " << c.choice << " " << c.nagyobb << "/" << c.kissebb;

    struct Case2 {
        int keszet, darab, choice;
        bool accepted;
    };
    // Choice 1 keeps rows where keszet covers darab, equality included, so 0 against 0 passes.
    // Choice 2 keeps the rest, and 0 keeps both kinds.
    const Case2 cases2[] = {
        {5, 5, 1, true}, {4, 5, 1, false}, {4, 5, 2, true}, {5, 5, 2, false}, {0, 3, 0, true}, {0, 0, 1, true},
    };
    for (const auto& c : cases2)
        EXPECT_EQ(Tblkeszlet2FilterRecord(c.keszet, c.darab, c.choice), c.accepted)
            << c.keszet << " " << c.darab << " " << c.choice;
}

TEST(PriceFilters, DiscountReportAndFixedPrices) {
    // The discount must differ from zero, whatever its sign, and the second value must be
    // positive; neither is enough alone. The fixed price filter likewise tests only for non-zero,
    // so -0.01 passes.
    EXPECT_TRUE(tblqrabatFilterRecord(12.5, 1));
    EXPECT_FALSE(tblqrabatFilterRecord(0.0, 5));
    EXPECT_FALSE(tblqrabatFilterRecord(10.0, 0));
    EXPECT_FALSE(tblqrabatFilterRecord(10.0, -3));
    EXPECT_TRUE(tblqrabatFilterRecord(-2.0, 3));
    EXPECT_TRUE(TblfixFilterRecord(12.5));
    EXPECT_TRUE(TblfixFilterRecord(-0.01));
    EXPECT_FALSE(TblfixFilterRecord(0.0));
}

// The first box chooses between 4 and 8, the second between 1 and 2, and the mask is their sum:
// ticking only the first gives 8 + 1 = 9.
TEST(GearMask, BuiltFromTheTwoBoxes) {
    EXPECT_EQ(buildGearMask(false, false), 5);
    EXPECT_EQ(buildGearMask(false, true), 6);
    EXPECT_EQ(buildGearMask(true, false), 9);
    EXPECT_EQ(buildGearMask(true, true), 10);
    // Every mask lets a "Mind" row through, and a row of the exact variant.
    for (bool cb : {false, true})
        for (bool cbr : {false, true}) {
            const int mask = buildGearMask(cb, cbr);
            EXPECT_TRUE(TblgarniturFilterRecord(1, "1", mask, 0, cb));
            // A row whose gear value equals the mask keeps the whole mask after the AND. Modul "1"
            // has no height floor, so height 0 cannot interfere.
            EXPECT_TRUE(TblgarniturFilterRecord(mask, "1", mask, 0, cb));
        }
}

TEST(GearMask, LabelsOfTheUsedValues) {
    // Apart from 01, the labels spell out the bits: 4 is 23, 8 is 3, 1 is 15 and 2 is 7. So 13 = 8
    // + 4 + 1 reads 23-3/15.
    const QStringList expected{"01  Mind", "05  23/15",  "06  23/7",    "07  23/15-7", "09  3/15",
                               "10  3/7",  "11  3/15-7", "13  23-3/15", "14  23-3/7"};
    EXPECT_EQ(gearLabelList(), expected);
    EXPECT_EQ(gearLabels().size(), 9u);
    // The two leading digits must give the value back. toInt reads base 10 by default, so the
    // leading zero in "09" does no harm.
    for (const auto& g : gearLabels())
        EXPECT_EQ(gearLabel(g.value).left(2).toInt(), g.value);
    EXPECT_EQ(gearLabel(13), "13  23-3/15");
    EXPECT_TRUE(gearLabel(2).isEmpty());
}
