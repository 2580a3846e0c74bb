/*
 * Runs parseCsv over small and very long texts and compares the records, their starting lines and
 * the error line it reports. csvLine is checked by reading its own output back. It returns a
 * record without a line end, so the caller adds one.
 */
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

TEST(Csv, RecordsAcrossBlockBoundariesComeWhole) {
    // Several blocks of input with quoted fields, doubled quotes and CR LF
    // endings, so that every kind of token falls on a block end somewhere.
    QString text;
    const int n = 60000;
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("%1,\"a \"\"%1\"\"\nb\",ő%1\r\n").arg(i);
    const CsvParseResult r = parseCsv(text);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.records.size(), n);
    for (int i : {0, 1, 12345, 29999, n - 1}) {
        EXPECT_EQ(r.records[i], (QStringList{QString::number(i), QStringLiteral("a \"%1\"\nb").arg(i),
                                             QStringLiteral("ő%1").arg(i)}));
        EXPECT_EQ(r.recordLines[i], 2 * i + 1);
    }
}
