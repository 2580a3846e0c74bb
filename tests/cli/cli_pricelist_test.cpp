// The catalogue and price-list commands of viradadoz-cli: password, dry run,
// refresh, exit codes.
#include "support/CliTool.h"
#include "support/TempDir.h"

#include <QFile>
#include <QJsonArray>

using hvtest::CliRun;

namespace {

// Checks the catalogue, price-list and fixed-price commands on a small data set of its own instead
// of the demo data. SetUp creates two articles in one group with 20 percent discount and one order
// that uses both, so every expected total can be worked out by hand. The tests write input files
// with write, run commands through cli and read prices back with price.
struct CliPriceList : ::testing::Test {
    hvtest::TempConfig config;

    CliRun cli(const QStringList& args) { return hvtest::runCli(config.path(), args); }
    // The check on opening is not fatal, because a fatal assertion cannot be used in a function
    // that returns a value. The file is closed when f goes out of scope, so the content is written
    // out before the caller passes the path to the tool.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = config.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Returns -1 if the first hit is not exactly this article, since a search may match something
    // else. Tests use -1 to mean that the article is gone.
    double price(const QString& bsnr) {
        const QJsonObject j = cli({"catalogue", "search", bsnr, "--limit", "1", "--json"}).json();
        const QJsonObject a = j["articles"].toArray().first().toObject();
        return a["BSNR"].toString() == bsnr ? a["PREIS"].toDouble() : -1;
    }

    void SetUp() override {
        ASSERT_TRUE(QFileInfo(hvtest::cliTool()).isExecutable()) << hvtest::cliTool().toStdString();
        ASSERT_EQ(cli({"init", config.file("root")}).code, 0);
        ASSERT_EQ(cli({"load", "tarolo",
                       write("t.csv", "Grupp5,Grupp1,Arfolyam,MRL1,MRL2,MRL3,MRL4,MRL5,Pant,IP\n"
                                      "0,0,260,0,0,0,0,0,0,0\n")})
                      .code,
                  0);
        ASSERT_EQ(cli({"load", "rabat", write("r.csv", "PG,Neve,Rab,alias\n1,Egy,20,EGY\n")}).code, 0);
        ASSERT_EQ(cli({"load", "arlista",
                       write("a.csv", "BSNR,BEZEICHN,Nemet,PE,Kpe,PREIS,Epreis,Fpreis,Kpreis,Grupp\n"
                                      "A1,Zár,Schloss,1,1,100,100,0,0.5,1\n"
                                      "B2,Pánt,Band,1,1,50,50,0,0.5,1\n")})
                      .code,
                  0);
        ASSERT_EQ(cli({"load", "rkapcs", write("h.csv", "Vevokod,Rszam,Datum,Prof\n7,1,2026-01-02,true\n")}).code, 0);
        // The order takes 2 of A1 and 1 of B2, which is 250 at list prices and 200 after the
        // discount.
        ASSERT_EQ(cli({"load", "rendeles", write("l.csv", "Rszam,BSNR,Darab\n1,A1,2\n1,B2,1\n")}).code, 0);
    }
};

} // namespace

TEST_F(CliPriceList, StageNeedsThePasswordThenDryRunThenRefresh) {
    const QString book = config.file("list.xlsx");
    // The exported catalogue serves as the new price list, so the staged list holds A1 at 100 and
    // B2 at 50.
    ASSERT_EQ(cli({"catalogue", "export", book}).code, 0);
    const QString staged = QDir(config.file("root")).filePath("preis/arlista.db");

    const CliRun wrong = cli({"price-list", "stage", book, "--password", "rossz"});
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.err.contains("Kennwort fehler!"));
    // A wrong password must stop the command before the staged file is created.
    EXPECT_FALSE(QFileInfo::exists(staged));
    ASSERT_EQ(cli({"price-list", "stage", book, "--password", "kqv"}).code, 0);
    EXPECT_TRUE(QFileInfo::exists(staged));

    // The catalogue moves away from the staged list: A1 costs 80 now, B2 is gone from the list.
    ASSERT_EQ(
        cli({"catalogue", "import", write("c.csv", "A1;;;Zár;1;80;1;1;1;Schloss;\r\n"), "--password", "kqv"}).code, 0);
    ASSERT_DOUBLE_EQ(price("A1"), 80);

    const CliRun dry = cli({"price-list", "refresh", "--dry-run", "--overwrite", "preis"});
    ASSERT_EQ(dry.code, 0) << dry.err.toStdString();
    const QJsonObject p = dry.json()["preview"].toObject();
    // Only A1 differs: 80 in the catalogue against 100 in the staged list, a rise of 20.
    ASSERT_EQ(p["priceUp"].toArray().size(), 1);
    EXPECT_EQ(p["priceUp"].toArray()[0].toObject()["bsnr"].toString(), "A1");
    EXPECT_DOUBLE_EQ(p["priceUp"].toArray()[0].toObject()["delta"].toDouble(), 20);
    const QJsonObject order = p["orders"].toArray()[0].toObject();
    EXPECT_EQ(order["rszam"].toInt(), 1);
    // Before: 2 x 80 + 50 = 210, less 20 percent is 168. After: 2 x 100 + 50 = 250, less 20
    // percent is 200.
    EXPECT_NEAR(order["totalBefore"].toDouble(), (2 * 80 + 50) * 0.8, 1e-9);
    EXPECT_NEAR(order["totalAfter"].toDouble(), (2 * 100 + 50) * 0.8, 1e-9);
    EXPECT_DOUBLE_EQ(price("A1"), 80); // a dry run writes nothing

    const CliRun run = cli({"price-list", "refresh", "--overwrite", "preis", "--json"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.json()["updated"].toInt(), 1);
    EXPECT_DOUBLE_EQ(price("A1"), 100);
}

TEST_F(CliPriceList, UsageAndRefusals) {
    struct Case {
        QStringList args;
        int code;
    };
    // Code 2 stands for a command line that cannot be understood, such as an unknown field or a
    // missing subcommand; code 1 for a well-formed command that is refused or cannot be carried
    // out.
    const Case cases[] = {
        {{"price-list"}, 2},
        {{"price-list", "refresh", "--overwrite", "kolbász"}, 2},
        {{"price-list", "refresh"}, 1}, // no staged list waits
        {{"catalogue", "search", "A", "--field", "szín"}, 2},
        {{"catalogue", "delete-group", "1", "--password", "rossz"}, 1},
        {{"catalogue", "refresh-prices", config.file("nincs.xlsx"), "--password", "kqv"}, 1},
        {{"fixed-price", "clear"}, 2},
        {{"fixed-price", "set", "NINCS", "5"}, 1},
        {{"foreign", "apply", "--password", "rossz"}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli(c.args).code, c.code) << c.args.join(' ').toStdString();
    // The cases run one after another on the same data, so a deletion or price change that slipped
    // through in one of them would show here.
    EXPECT_DOUBLE_EQ(price("A1"), 100);
}

TEST_F(CliPriceList, FixedPricesAndGroupDeletion) {
    // The article number is given in lower case and the price with a decimal comma; both are
    // accepted, and the list returns 12.5.
    ASSERT_EQ(cli({"fixed-price", "set", "a1", "12,5"}).code, 0);
    const QJsonObject list = cli({"fixed-price", "list", "--json"}).json();
    ASSERT_EQ(list["articles"].toArray().size(), 1);
    EXPECT_DOUBLE_EQ(list["articles"].toArray()[0].toObject()["fpreis"].toDouble(), 12.5);
    EXPECT_EQ(cli({"fixed-price", "clear", "--all", "--json"}).json()["cleared"].toInt(), 1);

    const CliRun del = cli({"catalogue", "delete-group", "1", "--password", "kqv", "--json"});
    ASSERT_EQ(del.code, 0) << del.err.toStdString();
    // Both articles belong to group 1, so both go, and the lookup of A1 then gives -1.
    EXPECT_EQ(del.json()["deleted"].toInt(), 2);
    EXPECT_DOUBLE_EQ(price("A1"), -1);
}
