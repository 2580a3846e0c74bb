/*
 * Pins down how wrapText splits a text into lines for a given width, and the size estimates of
 * EstimatingTextMeasurer. The wrap cases go through FixedMeasurer, and their expected lines count
 * each character as one unit of width, so "eins zwei" just fits into 9.
 */
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace hv;

namespace {

struct WrapCase {
    const char* text;
    double width;
    QStringList lines;
};

class Wrap : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksAtLineBreaksThenWordsThenCharacters) {
    const WrapCase c = GetParam();
    hvtest::FixedMeasurer measurer;
    EXPECT_EQ(wrapText(QString::fromUtf8(c.text), c.width, ReportFont{}, measurer), c.lines);
}

// An empty text still gives one empty line, and \r\n counts as a single break. Spaces at a wrap
// are dropped, those inside a line that fits are not.
INSTANTIATE_TEST_SUITE_P(Cases, Wrap,
                         testing::Values(WrapCase{"", 10, {""}},                                  //
                                         WrapCase{"Unabhängig   0", 20, {"Unabhängig   0"}},      // fits: spaces kept
                                         WrapCase{"eins zwei drei", 9, {"eins zwei", "drei"}},    //
                                         WrapCase{"eins zwei drei", 4, {"eins", "zwei", "drei"}}, //
                                         WrapCase{"a\r\nb\n\nc", 10, {"a", "b", "", "c"}},        // empty lines stay
                                         WrapCase{
                                             "Fensterbeschlag x", 6, {"Fenste", "rbesch", "lag x"}}, // long word cut
                                         WrapCase{"ab    cd", 3, {"ab", "cd"}}));

TEST(Wrap, EstimateIsHalfTheFontSize) {
    EstimatingTextMeasurer measurer;
    const ReportFont font{"Arial", 72};
    EXPECT_DOUBLE_EQ(measurer.textWidthMm("abcd", font), 4 * 12.7);
    EXPECT_DOUBLE_EQ(measurer.lineHeightMm(font), 1.2 * 25.4);
}

} // namespace
