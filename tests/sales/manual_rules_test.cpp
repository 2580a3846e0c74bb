/*
 * Checks the pure rules behind the manual list with plain values, without a database or workbook.
 * They cover shortening an order number, choosing between own and carton number on import,
 * converting a quantity for the copy, and the conversion to the V form. The article data and the
 * catalogue lookup are passed in as arguments, so border cases such as blank or zero pack sizes
 * can be stated directly in the tables.
 */
#include "sales/ManualRules.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace hv;

// Seven characters is the last length left alone; from eight on exactly one character goes,
// however long the number is.
TEST(ManualRules, ShortenedOrderNumberDropsTheLastCharacterAfterSeven) {
    for (auto [in, out] :
         {std::pair{"", ""}, {"1234567", "1234567"}, {"12345678", "1234567"}, {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMN"}})
        EXPECT_EQ(shortenedOrderNumber(in), out) << in;
}

// Equal pack sizes are where the units part: "DB" then takes the own number and "KAR" the carton
// number. A blank unit takes the own number even at 50/10, where "DB" would not. An unknown unit
// returns the cell text untouched.
TEST(ManualRules, ImportNumberFollowsTheUnit) {
    struct Case {
        const char* unit;
        std::optional<int> pe, kpe;
        const char* expected;
    };
    const Case cases[] = {
        {"DB", 10, 50, "OWN"},
        {"DB", 50, 10, "CARTON"},
        {"DB", 10, 10, "OWN"},
        {"KAR", 50, 10, "OWN"},
        {"KAR", 10, 50, "CARTON"},
        {"KAR", 10, 10, "CARTON"},
        {"", 50, 10, "OWN"},
        {"XY", 50, 10, "CELL"},
        {"DB", std::nullopt, std::nullopt, "OWN"},
        {"KAR", std::nullopt, 5, "CARTON"},
    };
    for (const Case& c : cases) {
        const ManualArticle a{"OWN", "CARTON", c.pe, c.kpe};
        // The -1 appears only in the failure text, to mark a pack size that is absent.
        EXPECT_EQ(importNumber(c.unit, "CELL", a), c.expected)
            << c.unit << ' ' << c.pe.value_or(-1) << '/' << c.kpe.value_or(-1);
    }
}

// Division truncates toward zero: 9 pieces at 10 per pack give 0, and -25 give -2, not -3. A
// quantity of 0 is still a result, while a zero or blank divisor gives none at all.
TEST(ManualRules, CopyTargetConvertsPiecesAndCartons) {
    struct Case {
        ManualUnit unit;
        std::optional<int> pe, kpe;
        qint64 db;
        std::optional<CopyTarget> expected;
    };
    const Case cases[] = {
        {ManualUnit::Pieces, 10, 50, 25, CopyTarget{"OWN", 2}},    // 2 packs of the own number
        {ManualUnit::Pieces, 50, 10, 25, CopyTarget{"CARTON", 2}}, // 2 cartons
        {ManualUnit::Pieces, 10, 10, 99, CopyTarget{"CARTON", 9}},
        {ManualUnit::Pieces, 10, 50, 9, CopyTarget{"OWN", 0}},
        {ManualUnit::Pieces, 10, 50, -25, CopyTarget{"OWN", -2}},
        {ManualUnit::Pieces, 0, 50, 25, std::nullopt},            // divisor 0: skipped
        {ManualUnit::Pieces, 50, std::nullopt, 25, std::nullopt}, // blank carton size
        {ManualUnit::Cartons, 50, 10, 3, CopyTarget{"OWN", 3}},
        {ManualUnit::Cartons, 10, 50, 3, CopyTarget{"CARTON", 3}},
        {ManualUnit::AsCoded, 10, 50, 7, CopyTarget{"OWN", 7}},
    };
    for (const Case& c : cases) {
        const auto t = copyTarget(c.unit, {"OWN", "CARTON", c.pe, c.kpe}, c.db);
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(t.has_value(), c.expected.has_value()) << int(c.unit) << ' ' << c.db;
        if (t) {
            EXPECT_EQ(t->bsnr, c.expected->bsnr);
            EXPECT_EQ(t->quantity, c.expected->quantity);
        }
    }
}

TEST(ManualRules, RuvoConversion) {
    const QSet<QString> catalogue{"12345-78V01", "ABCDE-78X05", "ABCDE-78X07", "QQQQQQQQ3QQ"};
    // The rule asks for existence through a function, so a small set can stand in for the
    // catalogue.
    const auto exists = [&](const QString& n) { return catalogue.contains(n); };
    for (auto [in, out] : {
             std::pair{"12345-78301", "12345-78V01"}, // 9th "3" becomes "V"
             {"ABCDE-78X00", "ABCDE-78X07"},          // last existing variant of the last digit
             {"ABCDE-78300", "ABCDE-78300"},          // V form and no variant: unchanged
             {"NOTDASH3303", "NOTDASH3V03"},          // no "-" at 6: the V form, existing or not
             {"QQQQQQQQ3QQ", "QQQQQQQQVQQ"},
             {"SHORT3", "SHORT3"}, // only 11-character numbers
         })
        EXPECT_EQ(ruvoConverted(in, exists), out) << in;
}
