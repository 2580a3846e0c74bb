#include "platform/Csv.h"

#include <gtest/gtest.h>

using namespace hv;

TEST(Csv, ParsesQuotedFieldsAndLineEnds) {
    struct Case {
        const char* text;
        QList<QStringList> records;
    } cases[] = {
        {"a,b\r\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"a,\"b,c\"\n", {{"a", "b,c"}}},
        {"\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        {"\"two\nlines\",y\n", {{"two\nlines", "y"}}},
        {"a,,c\n\n", {{"a", "", "c"}}},
        {"last,no-newline", {{"last", "no-newline"}}},
        {"x,\n", {{"x", ""}}},
    };
    for (const Case& c : cases) {
        const CsvParseResult r = parseCsv(QString::fromUtf8(c.text));
        EXPECT_TRUE(r.error.isEmpty()) << c.text;
        EXPECT_EQ(r.records, c.records) << c.text;
    }
}

TEST(Csv, RecordsKnowTheLineTheyStartOn) {
    const CsvParseResult r = parseCsv("h1,h2\r\n\"a\nb\",c\n\nd,\"e\r\nf\ng\"\nlast,x");
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.recordLines, (QList<int>{1, 2, 5, 8}));
    EXPECT_EQ(r.records.size(), r.recordLines.size());
}

TEST(Csv, ReportsBrokenQuotingWithItsLine) {
    const CsvParseResult open = parseCsv("a\n\"b,c\nd\n");
    EXPECT_FALSE(open.error.isEmpty());
    EXPECT_EQ(open.errorLine, 2);
    const CsvParseResult after = parseCsv("a\nb\n\"c\"x,d\n");
    EXPECT_FALSE(after.error.isEmpty());
    EXPECT_EQ(after.errorLine, 3);
}

TEST(Csv, WritesWhatItReads) {
    const QStringList fields{"plain", "with,comma", "with \"quote\"", "two\nlines", ""};
    const CsvParseResult r = parseCsv(csvLine(fields) + "\r\n");
    ASSERT_EQ(r.records.size(), 1);
    EXPECT_EQ(r.records.first(), fields);
    EXPECT_EQ(csvLine({"a;b", "c"}, ';'), "\"a;b\";c");
}
