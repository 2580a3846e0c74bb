// Numbers in the tool's text output read as a person writes them; JSON keeps them whole.
#include "cli/CliTool.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Loads three small CSV tables into a new data set and checks how dump prints their decimal
// numbers as text and as JSON. Text output follows the column's display format or drops digits
// beyond the 15th, while JSON must return the very double that was loaded.
TEST(CliTextOutput, NumbersWithoutBinaryNoiseAndInTheirDisplayFormat) {
    hvtest::TempConfig config;
    const hvtest::CliTool cli(config);
    ASSERT_EQ(cli.run({"init", config.file("root")}).code, 0);
    ASSERT_EQ(cli.run({"load", "rabat", cli.write("rabat.csv", "PG,Neve,Rab\n1,Erste,12.5\n")}).code, 0);
    ASSERT_EQ(cli.run({"load", "import", cli.write("import.csv", "Bsnr,bsnr2,Szerb,preis\nA1,B1,x,0.5\n")}).code, 0);
    ASSERT_EQ(cli.run({"load", "vevo", cli.write("vevo.csv", "Vevokod,ORV\nV1,3174.3385000000003\n")}).code, 0);

    struct Case {
        const char* table;
        const char* shows;
        const char* never;
    } cases[] = {
        {"rabat", "\t12.50\t", "\t12.5\t"},     // display format "## ##0.00"
        {"import", "\t.50\t", "\t0.5\t"}, // "#.00": no digit before the point
        {"vevo", "\t3174.3385\t", "0000000003"}, // plain: at most 15 significant digits
    };
    // The tabs around a value pin down the whole cell: without them 12.5 would also be found
    // inside 12.50.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const hvtest::CliResult r = cli.run({"dump", c.table});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.shows))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QString::fromUtf8(c.never))) << r.out.toStdString();
    }
    const QJsonArray rows = cli.run({"dump", "vevo", "--json"}).json().value("rows").toArray();
    ASSERT_EQ(rows.size(), 1);
    // EXPECT_EQ compares doubles exactly, so the last digits that the text output drops must
    // survive in the JSON.
    EXPECT_EQ(rows[0].toObject().value("ORV").toDouble(), 3174.3385000000003);
}

} // namespace
