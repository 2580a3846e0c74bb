/*
 * Checks that plainNumber writes a double with at most 15 significant digits and no exponent, so
 * 0.1 + 0.2 reads 0.3 and 1e20 is written out, while negative zero loses its sign and NaN or
 * infinity gives empty text.
 */
#include "platform/NumberFormat.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace hv;

TEST(PlainNumber, FifteenDigitsWithoutNoiseOrTrailingZeros) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {5.481700000000001, "5.4817"},
        {3174.3385000000003, "3174.3385"},
        {0.1 + 0.2, "0.3"},
        {-0.0, "0"},
        {0, "0"},
        {12, "12"},
        {-2.5, "-2.5"},
        {123456789012345.0, "123456789012345"},
        {1e20, "100000000000000000000"},
        {0.000012345, "0.000012345"},
        {1.0 / 3.0, "0.333333333333333"},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {INFINITY, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainNumber(c.value).toStdString(), c.text) << c.value;
}
