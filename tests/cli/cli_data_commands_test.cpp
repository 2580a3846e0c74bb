// The data commands of viradadoz-cli as a script uses them: exit codes, the
// texts on stdout and stderr, and what the data set holds afterwards.
#include "support/CliTool.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using hvtest::CliRun;

// Every case on both engines: the server data set is the same one moved there with `migrate --use`.
struct CliData : ::testing::TestWithParam<hvtest::Engine> {
    hvtest::TempConfig config;
    // Filled only for the server engine. As a member it lives until the fixture is destroyed, so
    // the database is there for the whole test body.
    std::optional<hvtest::TempServerDatabase> server;

    static QString tool() { return hvtest::cliTool(); }
    CliRun cli(const QStringList& args) { return hvtest::runCli(config.path(), args); }
    // Returns the run instead of checking it, because some tests load files that must be refused.
    CliRun load(const QString& table, const QByteArray& csv, bool append = false) {
        const QString path = config.file(table + ".csv");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        // The tool is started while f is still in scope, so the file has to be closed here for all
        // its bytes to be on disk.
        f.close();
        QStringList args{"load", table, path};
        if (append)
            args << "--append";
        return cli(args);
    }
    // Reads the tab-separated output of "tables", with the name in the first field and the row
    // count in the third. -1 means that the table is not listed, which keeps it apart from an
    // empty one with 0.
    int rows(const QString& table) {
        for (const QString& line : cli({"tables"}).out.split('\n'))
            if (line.section('\t', 0, 0) == table)
                return line.section('\t', 2, 2).toInt();
        return -1;
    }

    // Both engines start from the same rows: they are loaded into the embedded data set first and
    // then moved. Rows loaded here after the migration would go straight to the server and not
    // take part in the move.
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << tool().toStdString();
        ASSERT_EQ(cli({"init", config.file("root")}).code, 0);
        // The price test calculates with these values: Grupp5 10 gives the factor 1.1, Grupp1 5
        // gives 0.95, and Arfolyam 260 converts the total. The discount of 20 in rabat adds 0.8.
        ASSERT_EQ(
            load("tarolo", "Grupp5,Grupp1,Arfolyam,MRL1,MRL2,MRL3,MRL4,MRL5,Pant,IP\n10,5,260,0,0,0,0,0,0,0\n").code,
            0);
        ASSERT_EQ(load("rabat", "PG,Neve,Rab,alias\n1,Orvanta,20,ORV\n").code, 0);
        ASSERT_EQ(load("arlista", "BSNR,BEZEICHN,Nemet,PE,Kpe,PREIS,Epreis,Fpreis,Kpreis,Grupp\n"
                                  "A1,Zár,Schloss,1,1,100,90,0,0.5,1\n")
                      .code,
                  0);
        if (GetParam() == hvtest::Engine::Server) {
            const CliRun moved = cli({"migrate", "--to", server.emplace().uri(), "--use"});
            ASSERT_EQ(moved.code, 0) << moved.err.toStdString();
        }
    }
};

} // namespace

// The two fields differ in their limits: Grupp5 takes 250, while Grupp1 stops at 100.
TEST_P(CliData, SurchargeHasNoLimitButDiscountsStopAtHundred) {
    const CliRun surcharge = cli({"settings", "set", "tarolo.Grupp5", "250"});
    EXPECT_EQ(surcharge.code, 0) << surcharge.err.toStdString();
    EXPECT_EQ(surcharge.out.trimmed(), "250");
    const CliRun extra = cli({"settings", "set", "tarolo.Grupp1", "101"});
    EXPECT_EQ(extra.code, 1);
    EXPECT_TRUE(extra.err.contains("Der Wert 101 ist für das Feld tarolo.Grupp1 zu groß (höchstens 100)."))
        << extra.err.toStdString();
    // The refused 101 must leave the 5 from SetUp() in place.
    EXPECT_EQ(cli({"settings", "get", "tarolo.Grupp1"}).out.trimmed(), "5");

    // A value that is not set is an error with its own message, not an empty line with exit 0.
    const CliRun missing = cli({"settings", "get", "penz"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("Der Wert penz ist nicht gesetzt.")) << missing.err.toStdString();
}

TEST_P(CliData, ABadFileNamesItsRowAndChangesNothing) {
    // The file starts with a UTF-8 byte order mark, which must not become part of the column name
    // PG. The quoted field spans two lines, and the message names the line on which its record
    // starts.
    const CliRun bad = load("rabat", "\xEF\xBB\xBFPG,Neve,Rab,alias\n2,\"Quinta,\nneu\",10,QNT\n", true);
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains("Datenzeile 1 (Zeile 2): das Feld Neve enthält einen Zeilenumbruch"))
        << bad.err.toStdString();
    const CliRun over = load("rabat", "\xEF\xBB\xBFPG,Neve,Rab,alias\n2,Quinta,10,QNT\n3,LM,100.5,LM\n");
    EXPECT_EQ(over.code, 1);
    EXPECT_TRUE(over.err.contains("Datenzeile 2 (Zeile 3): Der Wert 100.5 ist für das Feld rabat.Rab zu groß"))
        << over.err.toStdString();
    EXPECT_EQ(rows("rabat"), 1);
    const CliRun good = load("rabat", "\xEF\xBB\xBFPG,Neve,Rab,alias\n2,Quinta,10,QNT\n", true);
    EXPECT_EQ(good.code, 0) << good.err.toStdString();
    EXPECT_EQ(good.out.trimmed(), "1 Zeilen geladen");
    // One row from SetUp() and one appended; the refused files added nothing.
    EXPECT_EQ(rows("rabat"), 2);
}

// An article missing from the price list must neither stop the dump nor disturb the prices of the
// other lines.
TEST_P(CliData, DumpShowsPricesAndLeavesAFailingLineAlone) {
    ASSERT_EQ(load("osszesit", "BSNR,Darab\nA1,2\nNOPE,3\n").code, 0);
    const CliRun dump = cli({"dump", "osszesit"});
    ASSERT_EQ(dump.code, 0);
    const QStringList lines = dump.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // Empty parts are kept when splitting at tabs, unlike at the line breaks above; otherwise an
    // empty price would shift the columns after it away from their headings.
    const QStringList head = lines[0].split('\t');
    const QStringList a1 = lines[1].split('\t'), nope = lines[2].split('\t');
    // 2 x 100 x 1.1 x 0.95 x 0.8 = 167.2, unit price 80, weight 1
    EXPECT_NEAR(a1[head.indexOf("ar")].toDouble(), 167.2, 1e-9);
    // The same total times Arfolyam: 167.2 x 260 = 43472.
    EXPECT_NEAR(a1[head.indexOf("ar2")].toDouble(), 167.2 * 260, 1e-7);
    // The unit price takes only the group discount, 100 x 0.8 = 80, without the surcharge and the
    // extra discount.
    EXPECT_NEAR(a1[head.indexOf("ear")].toDouble(), 80, 1e-9);
    EXPECT_NEAR(a1[head.indexOf("gew")].toDouble(), 1, 1e-9);
    // NOPE has no entry in arlista, so its calculated columns stay empty instead of showing 0.
    for (const char* f : {"ar", "ar2", "ear", "ear2", "gew"})
        EXPECT_TRUE(nope[head.indexOf(f)].isEmpty()) << f;
    EXPECT_EQ(rows("osszesit"), 2);
}

TEST_P(CliData, DumpFollowsTheDescriptionLanguage) {
    ASSERT_EQ(load("keszlet", "Bsnr,Darab\nA1,4\n").code, 0);
    struct Case {
        const char* nyelv;
        const char* description;
    } cases[] = {{"0", "Zár"}, {"1", "Schloss"}};
    // The stock row is loaded once and only the setting changes, so the description must be looked
    // up at each dump: 0 takes BEZEICHN, 1 takes Nemet.
    for (const Case& c : cases) {
        ASSERT_EQ(cli({"settings", "set", "nyelv", c.nyelv}).code, 0);
        const QStringList lines = cli({"dump", "keszlet"}).out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[1].split('\t')[lines[0].split('\t').indexOf("megnevezes")], QString::fromUtf8(c.description));
    }
}

TEST_P(CliData, InitNeverOverwritesADataSetAndDefaultsToTheUserDataFolder) {
    const CliRun again = cli({"init", config.file("root")});
    // Holds for the server engine too: the data set was moved away from this folder, yet "init"
    // must still refuse it and name the file.
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("tables.sqlite")) << again.err.toStdString();
    EXPECT_EQ(rows("rabat"), 1); // the existing data set is untouched

    // Started directly instead of through cli(), because this run needs a config of its own and no
    // target folder.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the user data folder into the temporary directory, so the default location can be
    // tested without touching the real one.
    env.insert("XDG_DATA_HOME", config.file("xdg"));
    env.insert("VIRADADOZ_CONFIG", config.file("fresh-config"));
    p.setProcessEnvironment(env);
    p.start(tool(), {"init", "--json"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(config.file("xdg/viradadoz/dovudivov/adatok/tables.sqlite")));
}

// Each TEST_P above runs once for each of the two engines.
INSTANTIATE_TEST_SUITE_P(Engines, CliData, ::testing::Values(hvtest::Engine::Embedded, hvtest::Engine::Server),
                         hvtest::engineName);
