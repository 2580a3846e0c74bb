// The manual list, search and selection commands of viradadoz-cli on the demo data set.
#include "platform/spreadsheet/WorkbookWriter.h"
#include "support/CliTool.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using hvtest::CliRun;

// GoogleTest builds a new fixture for each test, so each one starts with its own temporary
// configuration and a new demo data set, and changes do not carry over.
struct CliArticles : ::testing::Test {
    hvtest::TempConfig config;

    CliRun cli(const QStringList& args) { return hvtest::runCli(config.path(), args); }
    // Keeps the order of the array, so a comparison with the result also checks the sorting.
    QStringList bsnrs(const QJsonArray& a, const char* key = "bsnr") {
        QStringList out;
        for (const QJsonValue& v : a)
            out << v[key].toString();
        return out;
    }
    // A failed ASSERT here keeps the test body from running, so a missing tool shows up as one
    // clear failure.
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(hvtest::cliTool()).isExecutable()) << hvtest::cliTool().toStdString();
        const CliRun init = cli({"init", config.file("root"), "--demo"});
        ASSERT_EQ(init.code, 0) << init.err.toStdString();
    }
};

} // namespace

TEST_F(CliArticles, ManualListAddAndCopy) {
    // The list and the partial summary are both emptied, because the counts below, 1 line and -3
    // pieces, hold only from zero.
    ASSERT_EQ(cli({"manual", "clear"}).code, 0);
    ASSERT_EQ(cli({"order", "clear", "--partial"}).code, 0);
    const CliRun bad = cli({"manual", "add", "NOSUCH1", "2"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains("Hibás kód!"));
    // A fractional quantity is refused. The single line listed further down shows that neither
    // refused add left anything behind.
    EXPECT_EQ(cli({"manual", "add", "2100001", "1.5"}).code, 1);
    ASSERT_EQ(cli({"manual", "add", "2100001", "3"}).code, 0);
    const QJsonArray lines = cli({"manual", "list", "--json"}).json().value("lines").toArray();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0]["Db"].toInt(), 3);

    // Subtracting 3 from the emptied summary gives -3; the sum is not held at zero.
    const CliRun minus = cli({"manual", "copy", "--subtract", "--json"});
    ASSERT_EQ(minus.code, 0) << minus.err.toStdString();
    EXPECT_EQ(minus.json().value("partial").toObject().value("2100001").toInt(), -3);
    // A group that matches no line copies nothing.
    EXPECT_EQ(cli({"manual", "copy", "--group", "9999", "--json"}).json().value("copied").toInt(), 0);
    // Exit code 2 stands for a wrong option value, while the unknown article number above gave 1.
    EXPECT_EQ(cli({"manual", "copy", "--unit", "gallon"}).code, 2);
}

TEST_F(CliArticles, ManualWorkbookImportAndPieceConversion) {
    // 2100001 and SK00001P as the demo catalogue has them: pack 1, carton 1 and pack 1, carton 50.
    const QString book = config.file("liste.xlsx");
    hv::WorkbookWriter w(book);
    hv::SheetWriter& s = w.addSheet("Tabelle1");
    s.writeRow(0, {"BSNR", "Db", "Egység"});
    s.writeRow(1, {"2100001", 4, "DB"});
    s.writeRow(2, {"SK00001P", 120, ""});
    // An unknown number does not fail the import: it is listed under "errors", the other two rows
    // are taken and the exit code stays 0.
    s.writeRow(3, {"NOSUCH99", 1, ""});
    ASSERT_TRUE(w.save());
    ASSERT_EQ(cli({"manual", "clear"}).code, 0);
    ASSERT_EQ(cli({"order", "clear", "--partial"}).code, 0);
    const CliRun imported = cli({"manual", "import", book, "--json"});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.json().value("count").toInt(), 2);
    EXPECT_EQ(imported.json().value("errors").toArray(), QJsonArray{"NOSUCH99"});
    const CliRun copied = cli({"manual", "copy", "--unit", "piece", "--json"});
    ASSERT_EQ(copied.code, 0) << copied.err.toStdString();
    const QJsonObject partial = copied.json().value("partial").toObject();
    EXPECT_EQ(partial.value("SK00001P").toInt(), 120); // pack 1 < carton 50: packs of its own number
    EXPECT_FALSE(partial.contains("2100001")) << "pack 1 = carton 1 and no carton number: not copied";
}

TEST_F(CliArticles, SearchByEachField) {
    struct Case {
        QStringList args;
        const char* match;
    };
    // The second case has no exact match and lands on the next number in sort order: 2100003 <
    // 2100003X < 2100004. The lower-case entries show that case is ignored.
    const Case cases[] = {
        {{"search", "2100003", "--by", "bsnr"}, "2100003"},
        {{"search", "2100003X", "--by", "bsnr"}, "2100004"},
        {{"search", "gam 23/15 gr4", "--by", "artikel"}, "2100002"},
        {{"search", "dreh-kipp-getriebe 23/15 gr 550", "--by", "text"}, "2100003"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args + QStringList{"--limit", "2", "--json"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.json().value("match").toString(), c.match) << c.args.join(' ').toStdString();
        // The list runs on past the match up to the limit, so two articles come back even for an
        // exact hit.
        EXPECT_EQ(r.json().value("articles").toArray().size(), 2);
    }
    // isNull() is false for a missing key, so the output must contain "match" with an explicit
    // null.
    EXPECT_TRUE(cli({"search", "~~~", "--json"}).json().value("match").isNull());
    EXPECT_EQ(cli({"search", "x", "--by", "colour"}).code, 2);
}

TEST_F(CliArticles, SelectionValuesNeverChangeTheQuery) {
    const CliRun all = cli({"select", "--json"});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    const int total = all.json().value("count").toInt();
    EXPECT_GT(total, 100);
    // Quotes and SQL inside a value must be compared as plain text. Were they spliced into the
    // statement, the OR texts could match every row instead of none.
    for (const char* value : {"' OR 1=1 --", "x' OR 'a'='a", "\"; DROP TABLE arlista; --"}) {
        const CliRun r =
            cli({"select", "--where", "artikel", "=", value, "--or", "--where", "bsnr", "like", value, "--json"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.json().value("count").toInt(), 0) << value;
    }
    // The unchanged total shows that the DROP TABLE text did not act on the table either.
    EXPECT_EQ(cli({"select", "--json"}).json().value("count").toInt(), total);
    // The pattern alone would let higher numbers through; joined with the upper bound it leaves
    // three, in ascending order.
    const QStringList b =
        bsnrs(cli({"select", "--where", "bsnr", "like", "2100%", "--and", "--where", "bsnr", "<=", "2100003", "--json"})
                  .json()
                  .value("articles")
                  .toArray());
    EXPECT_EQ(b, (QStringList{"2100001", "2100002", "2100003"}));
    // An unknown field and an unknown operator are both usage errors, hence 2.
    EXPECT_EQ(cli({"select", "--where", "colour", "=", "x"}).code, 2);
    EXPECT_EQ(cli({"select", "--where", "bsnr", "=="}).code, 2);
}

TEST_F(CliArticles, SelectionPrintFillsThePartialSummary) {
    const QString pdf = config.file("selection.pdf");
    // The underscore stands for exactly one character, so only seven-character numbers beginning
    // with 210000 match.
    const CliRun r = cli({"select", "--where", "bsnr", "like", "210000_", "--print", "--pdf", pdf, "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    const QJsonArray rows = cli({"dump", "reszosszesit", "--json"}).json().value("rows").toArray();
    // Printing enters each selected article once in the partial summary: nine rows, each with a
    // count of 1. The size check also keeps the loop from passing on an empty array.
    EXPECT_EQ(rows.size(), 9);
    for (const QJsonValue& v : rows)
        EXPECT_EQ(v["Darab"].toInt(), 1);
}
