// Size written to Meret per size-dependency code, worked out by hand from the
// band tables; bands are tried at their inclusive edges.
#include "configurator/SizeRules.h"

#include <gtest/gtest.h>

using namespace hv;

namespace {

// Feeds sizes to applySizeRule and compares the Meret it returns, whether it counts as written,
// and whether a ratio warning is raised. Each row of a table is one call, and check holds the
// assertions shared by the integer cases. Fractional sizes are tested apart, since they need a
// SizeInput filled with doubles. The last tests cover the number shown by code 12, which edits a
// rule reads as numbers, how text becomes a number, and the rule names.
constexpr qint64 kPrev = 777; // Meret left by the previous set row
// Negative results are real, such as -500 for code 5, so a row that expects a computed -1 cannot
// be written with this marker.
constexpr qint64 kKept = -1;  // expected: not written

struct Case {
    int code, type, w, h, t;
    qint64 meret; // kKept: Meret stays kPrev
    bool warn = false;
};

void check(const Case& c) {
    const SizeResult r = applySizeRule(c.code, SizeInput::fromInts(c.type, c.w, c.h, c.t), kPrev);
    const std::string where = "code " + std::to_string(c.code) + " type " + std::to_string(c.type) + " w " +
                              std::to_string(c.w) + " h " + std::to_string(c.h) + " t " + std::to_string(c.t);
    // An unwritten result must still return the previous Meret, so both the flag and the value are
    // checked.
    if (c.meret == kKept) {
        EXPECT_FALSE(r.written) << where;
        EXPECT_EQ(r.meret, kPrev) << where;
    } else {
        EXPECT_TRUE(r.written) << where;
        EXPECT_EQ(r.meret, c.meret) << where;
    }
    EXPECT_EQ(r.ratioWarning, c.warn) << where;
    // Code 12 is the one rule that may show a number, and it has a test of its own.
    if (c.code != 12) {
        EXPECT_FALSE(r.shownNumber) << where;
    }
}

} // namespace

TEST(SizeRules, DirectSizes) {
    // Width, height and third size all differ, so the result tells which one was used: code 1
    // gives 640, code 2 gives 1200 and code 3 gives 900. The rows for types 50 and 51 show that
    // the deduction belongs to type 51 alone.
    const Case cases[] = {
        {0, 1, 640, 1200, 900, kKept},  // independent of the size
        {19, 1, 640, 1200, 900, kKept}, // unknown codes write nothing either
        {-1, 1, 640, 1200, 900, kKept}, {1, 1, 640, 1200, 900, 640},
        {2, 1, 640, 1200, 900, 1200},   {2, 51, 640, 1200, 900, 1160}, // type 51 takes 40 off the height
        {2, 50, 640, 1200, 900, 1200},  {3, 1, 640, 1200, 900, 900},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(SizeRules, ComputedFromTheEdits) {
    // Code 4 is the length of a diagonal, sqrt((t - h)^2 + w^2), except for type 23, which ignores
    // height and third size. Results are not held at zero: code 5 with t 2000 and w 2500 gives
    // -500.
    const Case cases[] = {
        {4, 1, 400, 700, 1000, 500},    // sqrt(300^2 + 400^2)
        {4, 1, 400, 1000, 700, 500},    // the sign of t - h does not matter
        {4, 1, 1, 0, 1, 1},             // sqrt(2) = 1.41
        {4, 1, 1, 1, 2, 1},             // sqrt(2)
        {4, 1, 2, 0, 2, 3},             // sqrt(8) = 2.83
        {4, 23, 650, 2100, 5000, 1300}, // type 23: 2 x w
        {5, 1, 600, 0, 2000, 1400},     // t - w
        {5, 1, 2500, 0, 2000, -500},
        {6, 1, 600, 0, 2000, 800},  // t - 2w
        {10, 1, 500, 0, 2000, 500}, // (t - 2w) / 2
        {10, 1, 500, 0, 2001, 500}, // 500.5 -> even 500
        {10, 1, 500, 0, 2003, 502}, // 501.5 -> even 502
        {10, 1, 1, 0, 1, 0},        // -0.5 -> 0
        {10, 1, 3, 0, 3, -2},       // -1.5 -> -2
    };
    for (const Case& c : cases)
        check(c);
}

TEST(SizeRules, ComputedRulesRoundHalvesToEven) {
    // Texts with fractions reach the rules as numbers.
    struct FCase {
        int code, type;
        double w, h, t;
        qint64 meret;
    };
    const FCase cases[] = {
        {4, 1, 2.5, 0, 0, 2},                               // sqrt(6.25) = 2.5
        {4, 1, 3.5, 0, 0, 4},                               // 3.5
        {4, 1, 3.5, 10, 10, 4},                             // t - h = 0
        {4, 23, 1.25, 0, 0, 2},                             // 2 x 1.25 = 2.5
        {4, 23, 1.75, 0, 0, 4},                             // 3.5
        {5, 1, 0, 0, 1000.5, 1000},                         // t - w
        {5, 1, 0, 0, 1001.5, 1002}, {5, 1, 0.4, 0, 10, 10}, // 9.6
        {6, 1, 0.25, 0, 3, 2},                              // 3 - 0.5 = 2.5
        {6, 1, 0.25, 0, 4, 4},                              // 3.5
        {10, 1, 0.5, 0, 6, 2},                              // (6 - 1) / 2 = 2.5
        {10, 1, 0.5, 0, 8, 4},                              // 3.5
    };
    for (const FCase& c : cases) {
        // The three zeros fill the fields between the type and the fractional sizes. No row
        // expects 0, so a rule that worked from those zeros instead of the fractions would fail.
        SizeInput in{c.type, 0, 0, 0, c.w, c.h, c.t};
        const SizeResult r = applySizeRule(c.code, in, kPrev);
        EXPECT_TRUE(r.written);
        EXPECT_EQ(r.meret, c.meret) << "code " << c.code << " w " << c.w << " h " << c.h << " t " << c.t;
    }
    // Only an exact half goes to the even neighbour: 2.5 gives 2, but 2.5001 gives 3. The same
    // holds below zero, where -2.5 gives -2.
    const std::pair<double, qint64> halves[] = {{0.5, 0},    {1.5, 2},    {2.5, 2},  {3.5, 4}, {-2.5, -2},
                                                {2.4999, 2}, {2.5001, 3}, {-0.5, 0}, {7.0, 7}};
    for (const auto& [x, r] : halves)
        EXPECT_EQ(roundHalfEven(x), r) << x;
}

TEST(SizeRules, FixedBandsWithoutWarning) {
    // Most rows come in pairs one unit apart, so that each edge is tried from both sides. For code
    // 7, 330 x 410 lies in the first band and 331 x 410 would lie in the second, but 331 x 411 is
    // too wide for one and too high for the other and falls back to 600. Codes 8 and 9 split at
    // thresholds: code 8 needs a width above 380 and a height above 600 to give 800. Code 15 has
    // no fallback and leaves Meret alone outside its bands.
    const Case cases[] = {
        // 7 "AF VSO": 230 in (230..330, h >= 410) or (331..850, 310..410), else 600
        {7, 1, 330, 410, 0, 230},
        {7, 1, 331, 411, 0, 600},
        {7, 1, 230, 410, 0, 230},
        {7, 1, 229, 410, 0, 600},
        {7, 1, 230, 409, 0, 600},
        {7, 1, 330, 9000, 0, 230},
        {7, 1, 331, 310, 0, 230},
        {7, 1, 850, 410, 0, 230},
        {7, 1, 851, 410, 0, 600},
        {7, 1, 331, 309, 0, 600},
        // 8 "AF VSU V -V"
        {8, 1, 381, 601, 0, 800},
        {8, 1, 381, 600, 0, 600},
        {8, 1, 380, 601, 0, 200},
        {8, 1, 360, 601, 0, 200},
        {8, 1, 359, 601, 0, 100},
        {8, 1, 370, 600, 0, 100},
        // 9 "AF VSU Stulp"
        {9, 1, 851, 801, 0, 800},
        {9, 1, 851, 800, 0, 600},
        {9, 1, 850, 801, 0, 300},
        {9, 1, 850, 800, 0, 200},
        // 11 "VSO ORV"
        {11, 1, 290, 431, 0, 230},
        {11, 1, 410, 3000, 0, 230},
        {11, 1, 289, 431, 0, 2000},
        {11, 1, 410, 430, 0, 2000},
        {11, 1, 411, 320, 0, 230},
        {11, 1, 800, 430, 0, 230},
        {11, 1, 411, 319, 0, 2000},
        {11, 1, 801, 430, 0, 2000},
        {11, 1, 411, 431, 0, 800},
        {11, 1, 1650, 3000, 0, 800},
        {11, 1, 1651, 431, 0, 2000},
        {11, 1, 411, 3001, 0, 2000},
        // 13 "AF VSU"
        {13, 1, 331, 260, 0, 230},
        {13, 1, 850, 460, 0, 230},
        {13, 1, 330, 260, 0, 800},
        {13, 1, 331, 461, 0, 800},
        {13, 1, 851, 300, 0, 800},
        // 15 "Ve/VSU": no band, no warning
        {15, 1, 331, 260, 0, 300},
        {15, 1, 850, 460, 0, 300},
        {15, 1, 230, 461, 0, 800},
        {15, 1, 1650, 3000, 0, 800},
        {15, 1, 229, 461, 0, kKept},
        {15, 1, 330, 460, 0, kKept},
        {15, 1, 1651, 461, 0, kKept},
        {15, 1, 500, 3001, 0, kKept},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(SizeRules, RatioBandsWarnWhenNothingMatches) {
    // These codes have no fallback value: a size outside every band leaves Meret as it was and
    // raises the warning. For code 14, 230 x 461 gives 300, but one unit less in either direction
    // matches nothing. Codes 16 and 17 differ at the narrow end: 230 x 411 gives 700 under code 16
    // and a warning under code 17.
    const Case cases[] = {
        // 14 "Ve/VSO"
        {14, 1, 230, 461, 0, 300},
        {14, 1, 330, 3000, 0, 300},
        {14, 1, 331, 260, 0, 300},
        {14, 1, 850, 460, 0, 300},
        {14, 1, 331, 461, 0, 800},
        {14, 1, 1650, 3000, 0, 800},
        {14, 1, 200, 1000, 0, kKept, true},
        {14, 1, 229, 461, 0, kKept, true},
        {14, 1, 230, 460, 0, kKept, true},
        {14, 1, 851, 460, 0, kKept, true},
        {14, 1, 1651, 461, 0, kKept, true},
        {14, 1, 331, 3001, 0, kKept, true},
        {14, 1, 331, 259, 0, kKept, true},
        // 16 "VE/VSO DS KF"
        {16, 1, 371, 310, 0, 300},
        {16, 1, 850, 410, 0, 300},
        {16, 1, 230, 411, 0, 700},
        {16, 1, 370, 3000, 0, 700},
        {16, 1, 371, 411, 0, 800},
        {16, 1, 1650, 3000, 0, 800},
        {16, 1, 229, 411, 0, kKept, true},
        {16, 1, 370, 410, 0, kKept, true},
        {16, 1, 371, 309, 0, kKept, true},
        {16, 1, 1651, 411, 0, kKept, true},
        {16, 1, 371, 3001, 0, kKept, true},
        // 17 "VE/VSO  DS H": the 700 band starts at 305
        {17, 1, 304, 411, 0, kKept, true},
        {17, 1, 305, 411, 0, 700},
        {17, 1, 370, 3000, 0, 700},
        {17, 1, 371, 310, 0, 300},
        {17, 1, 371, 411, 0, 800},
        {17, 1, 230, 411, 0, kKept, true},
        // 18 "VE/VSO Kopibo"
        {18, 1, 230, 411, 0, 300},
        {18, 1, 330, 3000, 0, 300},
        {18, 1, 331, 260, 0, 300},
        {18, 1, 850, 410, 0, 300},
        {18, 1, 331, 411, 0, 800},
        {18, 1, 1650, 3000, 0, 800},
        {18, 1, 229, 411, 0, kKept, true},
        {18, 1, 331, 259, 0, kKept, true},
        {18, 1, 851, 410, 0, kKept, true},
        {18, 1, 330, 410, 0, kKept, true},
        {18, 1, 1651, 411, 0, kKept, true},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(SizeRules, Code12ShowsTheReducedHeight) {
    // One unit above a width of 900 the height loses 70, so 1500 becomes 1430 and is also shown.
    // At exactly 900 the height stays whole and no number is shown.
    const SizeResult wide = applySizeRule(12, SizeInput::fromInts(1, 901, 1500, 0), kPrev);
    EXPECT_EQ(wide.meret, 1430);
    ASSERT_TRUE(wide.shownNumber);
    EXPECT_EQ(*wide.shownNumber, 1430);
    EXPECT_FALSE(wide.ratioWarning);

    const SizeResult narrow = applySizeRule(12, SizeInput::fromInts(1, 900, 1500, 0), kPrev);
    EXPECT_EQ(narrow.meret, 1500);
    EXPECT_FALSE(narrow.shownNumber);
}

TEST(SizeRules, EditsReadAsNumbersAndNames) {
    // The list is compared in order: third size, height, width. It holds just the edits the
    // formula uses, so type 23, which doubles the width, needs only that one. The outer
    // parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(editsReadAsNumbers(4, 1), (QList<SizeEdit>{SizeEdit::Third, SizeEdit::Height, SizeEdit::Width}));
    EXPECT_EQ(editsReadAsNumbers(4, 23), QList<SizeEdit>{SizeEdit::Width});
    for (int code : {5, 6, 10})
        EXPECT_EQ(editsReadAsNumbers(code, 1), (QList<SizeEdit>{SizeEdit::Third, SizeEdit::Width}));
    for (int code : {0, 1, 2, 3, 7, 12, 14})
        EXPECT_TRUE(editsReadAsNumbers(code, 1).isEmpty());

    // Spaces around the number are ignored, and both comma and point work as the decimal sign.
    // Text that is not wholly a number gives no value instead of 0 or a partial number such as 12.
    EXPECT_EQ(sizeTextNumber(" 1200 "), 1200.0);
    EXPECT_EQ(sizeTextNumber("2,5"), 2.5);
    EXPECT_EQ(sizeTextNumber("2.5"), 2.5);
    EXPECT_FALSE(sizeTextNumber(""));
    EXPECT_FALSE(sizeTextNumber("-"));
    EXPECT_FALSE(sizeTextNumber("12a"));

    // Names are indexed by code, so 19 names cover codes 0 to 18, and the size is asserted before
    // any is read. This agrees with code 19 being treated as unknown above.
    ASSERT_EQ(sizeRuleNames().size(), 19);
    EXPECT_EQ(sizeRuleNames()[0], QStringLiteral("Független"));
    EXPECT_EQ(sizeRuleNames()[12], QStringLiteral("RB/Pótolló/-70"));
    EXPECT_EQ(sizeRuleNames()[17], QStringLiteral("VE/VSO  DS H"));
}
