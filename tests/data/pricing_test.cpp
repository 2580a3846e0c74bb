/*
 * Checks the price arithmetic on articles built in memory, then the number masks that turn amounts
 * into text. The calculation returns an optional: a missing input yields no result instead of a
 * price of zero, so the tests check for a result before reading its amounts.
 */
#include "data/Pricing.h"
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

using namespace hv;

// The defaults keep cases short: each pack unit weighs 0.5 unless a case says otherwise. PREIS,
// Epreis and Fpreis are neighbouring doubles, so their order matters.
static Article art(int pe, int kpe, double preis, double epreis, double fpreis, double kpreis = 0.5) {
    Article a;
    a.BSNR = "A";
    a.PE = pe;
    a.Kpe = kpe;
    a.PREIS = preis;
    a.Epreis = epreis;
    a.Fpreis = fpreis;
    a.Kpreis = kpreis;
    a.Grupp = 1;
    return a;
}

TEST(Pricing, LineCalculationTable) {
    // n counts packs of PE units, so weight is n x PE x Kpreis: 3 x 2 x 0.5 = 3.0 in the fixed
    // price case. There the 30 percent group discount is skipped but the surcharge is not: 2 x 3 x
    // 12.5 x 1.1 = 82.5.
    struct Case {
        Article a;
        double rab, n, g5, g1, rate;
        double ar, ear, gew;
    } cases[] = {
        // surcharge 10, extra 5, group 20: 2 x 100 x 1.1 x 0.95 x 0.8
        {art(1, 1, 100, 90, 0), 20, 2, 10, 5, 260, 167.2, 80, 1.0},
        // carton unit above the pack: the alternative price
        {art(1, 2, 100, 90, 0), 0, 1, 0, 0, 1, 90, 90, 0.5},
        // fixed price: no group discount, unit price unchanged
        {art(2, 2, 100, 90, 12.5), 30, 3, 10, 0, 1, 2 * 3 * 12.5 * 1.1, 12.5, 3.0},
        // zero quantity keeps the unit price
        {art(5, 5, 10, 10, 0), 50, 0, 0, 0, 1, 0, 5, 0},
    };
    for (const Case& c : cases) {
        const auto p = TblreszosszCalcFields(&c.a, c.rab, c.n, {c.g5, c.g1, c.rate}, false);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->ar, c.ar, 1e-9);
        // The second pair of amounts is the first times the rate: 167.2 at 260 gives 43472.
        EXPECT_NEAR(p->ar2, c.ar * c.rate, 1e-9);
        EXPECT_NEAR(p->ear, c.ear, 1e-9);
        EXPECT_NEAR(p->ear2, c.ear * c.rate, 1e-9);
        EXPECT_NEAR(*p->gew, c.gew, 1e-9);
    }
}

TEST(Pricing, MissingValuesFailTheLine) {
    Article a = art(1, 1, 10, 9, 0);
    EXPECT_FALSE(TblreszosszCalcFields(nullptr, 0.0, 1, {}, false));
    EXPECT_FALSE(TblreszosszCalcFields(&a, std::nullopt, 1, {}, false)); // group without a discount row
    Article noWeight = a;
    noWeight.Kpreis.reset();
    EXPECT_FALSE(TblreszosszCalcFields(&noWeight, 0.0, 1, {}, false));
    const auto stock = TblreszosszCalcFields(&noWeight, 0.0, 1, {}, true); // the stock needs no weight
    ASSERT_TRUE(stock);
    EXPECT_FALSE(stock->gew);
    // Kpe 5 is above PE 1, so this line needs Epreis; with it missing, the line fails and does not
    // fall back on PREIS.
    Article noEpreis = art(1, 5, 10, 0, 0);
    noEpreis.Epreis.reset();
    EXPECT_FALSE(TblreszosszCalcFields(&noEpreis, 0.0, 1, {}, false));
    EXPECT_FALSE(TblarlistaCalcFields(std::nullopt, {0, 0, 260}));
    EXPECT_DOUBLE_EQ(*TblarlistaCalcFields(2.5, {0, 0, 260}), 650);
}

TEST(NumberFormat, MasksOfTheProgram) {
    // A # drops a zero that 0 would print, so 0 under "### ###" is empty. Rounding works on the
    // decimal value: 2.675 gives 2.68 although the nearest double lies slightly below it. Rounding
    // comes before grouping and sign, so 999.95 becomes 1 000.0 and -0.001 loses its minus.
    struct Case {
        double v;
        const char* mask;
        QChar sep;
        const char* out;
    } cases[] = {
        {167.2, "0.00", ',', "167,20"},          {0, "0.00", '.', "0.00"},
        {1234567.891, "### ##0.00", ',', "1 234 567,89"}, {43472, "### ###", '.', "43 472"},
        {0, "### ###", '.', ""},                 {1234.5, "# ##0", '.', "1 235"},
        {999.95, "### ##0.0", '.', "1 000.0"},   {2.675, "0.00", '.', "2.68"},
        {-1234.5, "### ##0.00", ',', "-1 234,50"}, {12345678.5, "## ### ###.##", '.', "12 345 678.5"},
        {0.5, "#.00", '.', ".50"},               {1234567, "### ### ###", '.', "1 234 567"},
        {-0.001, "0.00", '.', "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.v, c.mask, c.sep).toStdString(), c.out) << c.v << " " << c.mask;
    // The higher the rate, the fewer decimals: none at 260, one at 99 and 50, two at 4.5.
    EXPECT_EQ(convertedPriceFormat(260), "### ###");
    EXPECT_EQ(convertedPriceFormat(50), "### ##0.0");
    EXPECT_EQ(convertedPriceFormat(4.5), "### ##0.00");
    EXPECT_EQ(convertedPriceFormat(99), "### ##0.0");
}
