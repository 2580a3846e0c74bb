// Size limits and the range of the third size. The test type table gives
// type t the limits width 300+t..1200+t and height 400+t..2000+t, so every
// value below that differs from those is an override.
#include "SelectionFixture.h"

using namespace hv;
using namespace hv::test;

namespace {

// One state of the dialog and the four limits expected from it. The text in front names the rules
// concerned by number and is printed when the case fails.
struct LimitCase {
    const char* what;
    Start start;
    const char* width; // typed before the boxes; nullptr: none
    // Boxes to tick after opening; both start unticked.
    bool cb, cbr;
    int szmin, szmax, mmin, mmax;
};

// Cases come in near pairs so that a rule's condition is tested as well as its value. Type 40 with
// the second box gets Mmin 310 at width 331 but keeps its row value 440 at 330, and type 51 with
// the first box gets 575 at width 900 but 785 at 901. Cases marked untouched expect the plain row
// values, such as 309..1209 for type 9. The width is read by the rules even when it is itself
// outside the limits, as 331 is for type 40.
const LimitCase kLimitCases[] = {
    {"1: type 1 variant 2", {1, 0, 2}, nullptr, false, false, 350, 1400, 480, 2001},
    {"1: type 6 variant 2", {6, 0, 2}, nullptr, false, false, 350, 1400, 480, 2006},
    {"1: type 7 keeps its height", {7, 0, 2}, nullptr, false, false, 350, 1400, 407, 2007},
    {"1: variant 1 untouched", {9, 0, 1}, nullptr, false, false, 309, 1209, 409, 2009},
    {"2, 5: type 4 with 15 mm", {4, 0, 1}, nullptr, false, true, 480, 1204, 470, 2004},
    {"3, 5: type 2 with both boxes", {2, 0, 1}, nullptr, true, true, 302, 1202, 470, 2002},
    {"12: type 2 with the 3 gear only", {2, 0, 1}, nullptr, true, false, 302, 1202, 290, 2002},
    {"4: type 28 gear", {28, 0, 1}, nullptr, true, false, 328, 1228, 480, 2028},
    {"4: type 70 gear", {70, 0, 1}, nullptr, true, false, 370, 1270, 480, 2070},
    {"4: type 93 gear", {93, 0, 1}, nullptr, true, false, 393, 1293, 480, 2093},
    {"4, 5: type 92 gear", {92, 0, 1}, nullptr, true, false, 392, 1292, 470, 2092},
    {"5: type 10 with 15 mm", {10, 0, 1}, nullptr, false, true, 310, 1210, 470, 2010},
    {"5: type 1 with 15 mm untouched", {1, 0, 1}, nullptr, false, true, 301, 1201, 401, 2001},
    {"5: door with 17/48 untouched", {15, 0, 1}, nullptr, false, true, 315, 1215, 415, 2015},
    {"5: type 86 gear", {86, 0, 1}, nullptr, true, false, 386, 1286, 470, 2086},
    {"6, 7: type 9 aluminium", {9, 2, 0}, nullptr, false, false, 355, 1000, 409, 2009},
    {"7: type 1 aluminium", {1, 2, 1}, nullptr, false, false, 355, 1201, 401, 2001},
    {"7: type 95 aluminium", {95, 2, 0}, nullptr, false, false, 355, 1295, 495, 2095},
    {"8: type 4 aluminium", {4, 2, 0}, nullptr, false, false, 400, 1204, 404, 2004},
    {"9: type 71 aluminium variant 0", {71, 2, 0}, nullptr, false, false, 371, 1600, 471, 2071},
    {"10: type 72 plastic variant 0", {72, 0, 0}, nullptr, false, false, 372, 2000, 472, 2072},
    {"10: type 73 wood variant 2", {73, 1, 2}, nullptr, false, false, 373, 2000, 473, 2073},
    {"10: variant 1 untouched", {72, 0, 1}, nullptr, false, false, 372, 1272, 472, 2072},
    {"11: type 71 aluminium variant 1", {71, 2, 1}, nullptr, false, false, 371, 2000, 471, 2071},
    {"11: aluminium variant 2 untouched", {71, 2, 2}, nullptr, false, false, 371, 1271, 471, 2071},
    {"13: type 40 wider than 330", {40, 0, 0}, "331", false, true, 340, 1240, 310, 2040},
    {"13: type 40 at 330", {40, 0, 0}, "330", false, true, 340, 1240, 440, 2040},
    {"14: type 40 variant 2", {40, 0, 2}, nullptr, false, false, 380, 1650, 460, 3000},
    {"15: type 41 without box", {41, 0, 1}, nullptr, false, false, 341, 1241, 410, 2041},
    {"15: type 41 with box", {41, 0, 1}, nullptr, false, true, 341, 1241, 441, 2041},
    {"16: type 41 variant 2", {41, 0, 2}, nullptr, false, false, 380, 1650, 460, 3000},
    {"16: type 41 variant 2 wood", {41, 1, 2}, nullptr, false, false, 380, 1650, 601, 2400},
    {"17: type 50 wider than 900", {50, 0, 1}, "901", false, false, 350, 1250, 785, 2050},
    {"17: type 51 wide, gear ignored", {51, 0, 1}, "901", true, false, 351, 1251, 785, 2051},
    {"18: type 51 gear", {51, 0, 1}, "900", true, false, 351, 1251, 575, 2051},
    {"18: type 50 gear", {50, 0, 1}, "900", true, false, 350, 1250, 510, 2050},
    {"18: type 51 without gear", {51, 0, 1}, "900", false, false, 351, 1251, 451, 2051},
    {"19: type 80", {80, 0, 1}, nullptr, false, false, 380, 1280, 310, 2080},
    {"20: type 90 gear", {90, 0, 1}, nullptr, true, false, 390, 1290, 260, 2090},
    {"19: type 90 both boxes", {90, 0, 1}, nullptr, true, true, 390, 1290, 310, 2090},
    {"21: type 81 both boxes", {81, 0, 1}, nullptr, true, true, 381, 1281, 310, 2081},
    {"21: type 91 with 15 mm", {91, 0, 1}, nullptr, false, true, 391, 1291, 310, 2091},
    {"22: type 91 wood", {91, 1, 1}, nullptr, false, false, 305, 1291, 310, 2091},
    {"22: type 81 wood", {81, 1, 1}, nullptr, false, false, 305, 1281, 310, 2081},
};

} // namespace

// The steps follow the order a user would take: open, type the width, tick the boxes. Each case
// gets its own dialog, so no tick or width carries over.
TEST_F(SelectionTest, LimitOverrides) {
    for (const auto& c : kLimitCases) {
        SCOPED_TRACE(c.what);
        Dialog d;
        d.open(c.start);
        if (c.width)
            ASSERT_TRUE(d.model.typeText(Control::Width, c.width));
        // The first box goes before the second because type 2 shows its 15 mm box only while the 3
        // gear is ticked; in the other order that case could not be set up.
        if (c.cb)
            ASSERT_TRUE(d.model.toggle(Control::Cb));
        if (c.cbr)
            ASSERT_TRUE(d.model.toggle(Control::Cbr));
        // Confirms the dialog is really in the state the case describes. A refresh can change the
        // variant or untick a box that gets hidden, and the limits below would then be tested for
        // another combination.
        EXPECT_EQ(d.model.variantIndex(), c.start.variant);
        EXPECT_EQ(d.ctl(Control::Cb).checked, c.cb);
        EXPECT_EQ(d.ctl(Control::Cbr).checked, c.cbr);
        EXPECT_EQ(d.model.szmin(), c.szmin);
        EXPECT_EQ(d.model.szmax(), c.szmax);
        EXPECT_EQ(d.model.mmin(), c.mmin);
        EXPECT_EQ(d.model.mmax(), c.mmax);
        // The labels are checked apart from the model's numbers, since a limit could be recomputed
        // without its caption being refreshed.
        EXPECT_EQ(d.ctl(Control::SzminLabel).caption, QString::number(c.szmin));
        EXPECT_EQ(d.ctl(Control::SzmaxLabel).caption, QString::number(c.szmax));
        EXPECT_EQ(d.ctl(Control::MminLabel).caption, QString::number(c.mmin));
        EXPECT_EQ(d.ctl(Control::MmaxLabel).caption, QString::number(c.mmax));
    }
}

// Checks the third size's caption, its range text and its numeric limits together with the width
// and height captions, since type, material and variant can change any of them.
TEST_F(SelectionTest, ThirdSizeRange) {
    struct Case {
        Start start;
        // Materials 3 and 4 are reached by a click after opening with material 0, so these cases
        // also cover the refresh after a material change.
        int clickMaterial; // -1: none
        const char *thirdCaption, *range;
        int rabMin, rabMax;
        const char *widthCaption, *heightCaption;
    };
    // The range text and the numeric limit are expected separately because one cannot be computed
    // from the other: material 3 shows 10000 and accepts up to 10012, material 4 shows 19872 and
    // accepts up to 19873. Type 23 in material 1 doubles its shown range from 6700 to 13400 when
    // the variant goes from 1 to 2. Type 15 uses "RAB:" for its width, so that caption does not
    // identify the third size.
    const Case cases[] = {
        {{23, 0, 1}, -1, "RAB:", "=< 6700", 1330, 6701, "Breite:", "Höhe:"},
        {{23, 1, 1}, -1, "RAB:", "=< 6700", 1330, 6701, "Breite:", "Höhe:"},
        {{23, 1, 2}, -1, "RAB:", "=< 13400", 1330, 13401, "Breite:", "Höhe:"},
        {{3, 1, 0}, -1, "RAB:", "=< 6700", 1330, 6701, "Breite:", "Höhe:"},
        {{24, 1, 1}, -1, "RAB:", "=< 13400", 1330, 13401, "Breite:", "Höhe:"},
        {{23, 0, 1}, 3, "RAB:", "=< 10000", 1330, 10012, "Breite:", "Höhe:"},
        {{23, 0, 1}, 4, "RAB:", "=< 19872", 1330, 19873, "Breite:", "Höhe:"},
        {{23, 2, 1}, -1, "RAB:", "=< 6700", 1330, 6701, "Breite:", "Höhe:"},
        {{60, 0, 1}, -1, "RAB:", "=<7000", 500, 6701, "Breite:", "Höhe:"},
        {{48, 1, 1}, -1, "RAB:", "=<6700", 1330, 13401, "Breite:", "Höhe:"},
        {{76, 1, 1}, -1, "RAB:", "=<6700", 1330, 13401, "Breite:", "Höhe:"},
        {{75, 0, 1}, -1, "RAB:", "=< 6700", 1330, 6701, "Breite:", "Höhe:"},
        {{61, 2, 1}, -1, "RAB:", "=< 6700", 500, 6701, "Breite:", "Höhe:"},
        {{65, 0, 1}, -1, "RAB:", "=< 6700", 500, 6701, "Breite:", "Höhe:"},
        {{52, 0, 1}, -1, "VS höhe:", "927  -    2360", 927, 2361, "Breite:", "BS höhe:"},
        {{53, 0, 1}, -1, "VS höhe:", "927  -    2360", 927, 2361, "Breite:", "BS höhe:"},
        {{50, 0, 1}, -1, "VS höhe:", "500  -    2360", 500, 2361, "Breite:", "BS höhe:"},
        {{70, 0, 1}, -1, "Bands. höhe:", "500  -    2360", 500, 2361, "Breite:", "Höhe:"},
        {{15, 0, 1}, -1, "VS höhe:", "500  -    2360", 500, 2361, "RAB:", "Höhe:"},
        {{1, 0, 1}, -1, "VS höhe:", "500  -    2360", 500, 2361, "Breite:", "Höhe:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.start.type << " material " << c.start.material << " variant "
                                        << c.start.variant << " click " << c.clickMaterial);
        Dialog d;
        d.open(c.start);
        // With -1 the state left by opening is tested as it is.
        if (c.clickMaterial >= 0)
            ASSERT_TRUE(d.model.clickItem(Control::Material, c.clickMaterial));
        EXPECT_EQ(d.ctl(Control::ThirdLabel).caption, QString::fromUtf8(c.thirdCaption));
        EXPECT_EQ(d.ctl(Control::ThirdRangeLabel).caption, QString::fromUtf8(c.range));
        EXPECT_EQ(d.model.rabMin(), c.rabMin);
        EXPECT_EQ(d.model.rabMax(), c.rabMax);
        EXPECT_EQ(d.ctl(Control::WidthLabel).caption, QString::fromUtf8(c.widthCaption));
        EXPECT_EQ(d.ctl(Control::HeightLabel).caption, QString::fromUtf8(c.heightCaption));
    }
}

TEST_F(SelectionTest, ThirdEditEnabledForTypesWithAThirdSize) {
    // The two lists meet at the edges of the type groups, such as 22 against 23, 47 against 48, 51
    // against 52, 54 against 55 and 70 against 71, so a group extended or cut by one type is
    // noticed.
    const int withThird[] = {3, 23, 24, 27, 48, 49, 52, 53, 54, 60, 65, 70, 75, 77};
    const int without[] = {1, 2, 22, 28, 47, 50, 51, 55, 59, 71, 74, 78, 99};
    for (int t : withThird) {
        open(t);
        // The width is typed first because the third edit is enabled by a size change and not by
        // opening alone.
        ASSERT_TRUE(model.typeText(Control::Width, "800"));
        EXPECT_TRUE(ctl(Control::Third).enabled) << t;
        EXPECT_EQ(ctl(Control::Third).colour, kThirdEditColour) << t;
    }
    // The same dialog was last left with an enabled third edit, so the first case here also shows
    // that it is disabled again. Types such as 1 and 50 have a range for the third size but still
    // no edit.
    for (int t : without) {
        open(t);
        ASSERT_TRUE(model.typeText(Control::Width, "800"));
        EXPECT_FALSE(ctl(Control::Third).enabled) << t;
        // The colour is set along with the enabled state and must not lag behind it.
        EXPECT_EQ(ctl(Control::Third).colour, kGreyColour) << t;
    }
}
