// "master" and the master-data print kinds as a script uses them: edits
// followed by expansions, copies and renumbering checked row by row, printed
// lists read back from the PDF.
#include "support/CliTool.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using Lines = QMap<QString, int>;

// Drives the tool's master-data commands as separate processes on a small data set and checks what
// later commands make of the result. Each test starts from freshly loaded tables in which type 1
// leads to set 101, the set to modules M1 and M2, and the modules to articles. Edits are judged by
// their effect, through expansions, listings and printed PDFs, and by exit code and message. The
// expected values follow from the rows loaded in SetUp, so changing a row there means
// recalculating them.
struct CliMaster : ::testing::Test {
    hvtest::TempConfig config;

    static QString tool() { return hvtest::cliTool(); }
    struct Run {
        int code = -1;
        QJsonObject json;
        QString err;
    };
    // No terminal on stdin: a missing password is refused, not asked for.
    Run cli(const QStringList& args) {
        const hvtest::CliRun r = hvtest::runCli(config.path(), args);
        return {r.code, r.json(), r.err};
    }
    // Goes through a CSV file and the tool's own load command. A fatal failure in here only leaves
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void load(const QString& table, const QByteArray& csv) {
        const QString path = config.file(table + ".csv");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        // Closing writes out the buffered text; the tool is another process and reads the file
        // right after.
        f.close();
        const Run r = cli({"load", table, path});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    // Type and width are fixed, only the height varies. The result maps each article to its count;
    // should an article come twice, the later count replaces the earlier one.
    Lines expand(int height) {
        const Run r = cli({"expand", "--json", "--type", "1", "--width", "800", "--height", QString::number(height)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        Lines out;
        for (const auto& v : r.json.value("partial").toArray())
            out.insert(v.toObject().value("BSNR").toString(), v.toObject().value("Darab").toInt());
        return out;
    }
    // The arguments go between "master" and "list", so {"sets", "--set", "101"} becomes "master
    // sets --set 101 list --json".
    QJsonArray list(const QStringList& args) {
        const Run r = cli(QStringList{"master"} + args + QStringList{"list", "--json"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r.json.value("rows").toArray();
    }

    void SetUp() override {
        ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << tool().toStdString();
        // Without --demo, so the tests rely on the rows loaded below.
        ASSERT_EQ(cli({"init", config.file("root")}).code, 0);
        ASSERT_NO_FATAL_FAILURE(load("tarolo", "Kod,Meret,Grupp5,Grupp1,Arfolyam,MRL1,MRL2,MRL3,MRL4,MRL5,Pant,IP\n"
                                               "1,1,0,0,1,0,0,0,0,0,0,0\n"));
        // Three types whose Sorsz runs 1, 2, 3 while their Tipuskod is 1, 5 and 70. Renumbering is
        // checked on the first, and --type selects by the second.
        ASSERT_NO_FATAL_FAILURE(load("tipus", "Sorsz,Tipuskod,Megnevezes,Nemet,Szerb,Szmin,Szmax,Mmin,Mmax,Rudzar\n"
                                              "1,1,Bukó-nyíló,Dreh-Kipp,DK,280,1600,280,2400,3\n"
                                              "2,5,Nyíló kétszárnyú,Dreh-Stulp,DS,560,2400,400,2400,0\n"
                                              "3,70,Ferde,Schräg,Kos,300,1600,300,2400,2\n"));
        ASSERT_NO_FATAL_FAILURE(load("arlista", "BSNR,BEZEICHN,Nemet,PE,PREIS\nLOW,Alsó,Unten,1,1\n"
                                                "HIGH,Felső,Oben,1,1\nNEW,Új,Neu,1,1\nCORNER,Sarok,Ecke,1,1\n"));
        // M9 has a name but no rows, which makes it a free target for a copy. M7 has no name here,
        // and copying to it is refused for that reason.
        ASSERT_NO_FATAL_FAILURE(load(
            "modulnev", "Modulkod,Modulnev,ModulnevD\nM1,Hajtás,Antrieb\nM2,Sarokpánt,Eckband\nM9,Másolat,Kopie\n"));
        // Set 101: type 1 in plastic with Hv-Line, which the dialog chooses for plastic.
        ASSERT_NO_FATAL_FAILURE(
            load("garnitura", "Garkod,Modulkod,Meretkod,Darab,Getriebe\n101,M1,2,1,1\n101,M2,0,2,1\n"));
        // The ranges of LOW and HIGH do not overlap, so a size picks one of them; CORNER has 0 and
        // 0 and fits without a range. The comma at the end of a row stands for an empty TSBSNR.
        ASSERT_NO_FATAL_FAILURE(load("modul", "Modulkod,BSNR,Min,Max,Szinkod,Nyitaskod,Mennyiseg,TSBSNR\n"
                                              "M1,LOW,280,999,0,0,1,\nM1,HIGH,1000,2400,0,0,1,\n"
                                              "M2,CORNER,0,0,0,0,1,\n"));
    }
};

} // namespace

TEST_F(CliMaster, ImportedModulesAreExpandedAtOnce) {
    // 900 lies within 280 to 999 and below 1000, so LOW is chosen and HIGH is not. The set's count
    // times the row's quantity gives 1 x 1 for LOW and 2 x 1 for CORNER.
    EXPECT_EQ(expand(900), (Lines{{"LOW", 1}, {"CORNER", 2}}));
    ASSERT_NO_FATAL_FAILURE(load("modul1", "Modulkod,BSNR,Min,Max,Szinkod,Nyitaskod,Mennyiseg,TSBSNR\n"
                                           "M1,NEW,0,0,0,0,3,\n"));
    const Run r = cli({"master", "import", "modul", "--merge", "modul1", "--password", "kqv", "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The source holds M1 alone: its one new row takes the place of LOW and HIGH, the two removed.
    // M2 is not in the source and keeps CORNER. NEW then counts 1 x 3.
    EXPECT_EQ(r.json.value("replaced").toInt(), 1);
    EXPECT_EQ(r.json.value("removed").toInt(), 2);
    EXPECT_EQ(expand(900), (Lines{{"NEW", 3}, {"CORNER", 2}}));

    // A refused source changes nothing and names the row.
    ASSERT_NO_FATAL_FAILURE(load("modul1", "Modulkod,BSNR,Min,Max,Szinkod,Nyitaskod,Mennyiseg,TSBSNR\n"
                                           "M2,GONE,0,0,0,0,1,\n"));
    // GONE is not among the four articles of the price list. The last expansion shows that M2
    // still has its old row.
    const Run bad = cli({"master", "import", "modul", "--merge", "modul1", "--password", "kqv", "--json"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.json.value("refused").toArray().at(0).toString().contains("GONE"));
    EXPECT_TRUE(bad.err.contains("Hiba az importálásban!"));
    EXPECT_EQ(expand(900), (Lines{{"NEW", 3}, {"CORNER", 2}}));
}

TEST_F(CliMaster, ChangesNeedTheAdministratorPassword) {
    // The password in capitals, none at all, an empty one and a wrong one, spread over three
    // commands.
    for (const QStringList& args :
         {QStringList{"master", "copy-set", "101", "2101", "--password", "KQV"},
          QStringList{"master", "copy-set", "101", "2101"}, QStringList{"master", "renumber", "--password", ""},
          QStringList{"master", "import", "tipus", "tipus1", "--password", "x"}}) {
        const Run r = cli(args);
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Kennwort fehler!")) << r.err.toStdString();
        // What was typed as a password must not turn up in the message.
        EXPECT_FALSE(r.err.contains("KQV"));
    }
    // No set 2101 was made, and the first type still has its number 1.
    EXPECT_TRUE(list({"sets", "--set", "2101"}).isEmpty());
    EXPECT_EQ(list({"types"}).at(0).toObject().value("Sorsz").toInt(), 1);
}

TEST_F(CliMaster, CopiesAndRenumberingRowByRow) {
    Run r = cli({"master", "copy-set", "101", "2101", "--password", "kqv", "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonArray source = list({"sets", "--set", "101"}), copy = list({"sets", "--set", "2101"});
    // Fatal, because the loop below reads both lists by the same index.
    ASSERT_EQ(copy.size(), source.size());
    for (int i = 0; i < copy.size(); ++i) {
        QJsonObject a = source.at(i).toObject(), b = copy.at(i).toObject();
        EXPECT_EQ(b.value("Garkod").toInt(), 2101);
        // The last three names are no columns of the loaded table; the listing adds them, and they
        // must agree for the copy too.
        for (const char* f : {"Modulkod", "Meretkod", "Darab", "Getriebe", "nev", "gear", "sizeRule"})
            EXPECT_EQ(a.value(f), b.value(f)) << f;
    }
    // The same call again: a set that exists is refused as a target.
    r = cli({"master", "copy-set", "101", "2101", "--password", "kqv"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("A garnitura már létezik"));

    r = cli({"master", "copy-module", "M1", "M9", "--password", "kqv"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonArray m9 = list({"modules", "--module", "M9"});
    // M9 had no rows before, so both are copies: LOW first, then HIGH with its upper limit of
    // 2400.
    ASSERT_EQ(m9.size(), 2);
    EXPECT_EQ(m9.at(0).toObject().value("BSNR").toString(), "LOW");
    EXPECT_EQ(m9.at(1).toObject().value("Max").toInt(), 2400);
    r = cli({"master", "copy-module", "M1", "M1", "--password", "kqv"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("A másolamdó és cél modul megegyezik!"));
    // A target that is no module name would make rows no list shows.
    r = cli({"master", "copy-module", "M1", "M7", "--password", "kqv"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("\"M7\" ist kein Modulname")) << r.err.toStdString();

    r = cli({"master", "renumber", "--start", "10", "--step", "5", "--password", "kqv", "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QList<int> sorsz;
    for (const auto& t : list({"types"}))
        sorsz << t.toObject().value("Sorsz").toInt();
    // Three types from 10 in steps of 5.
    EXPECT_EQ(sorsz, (QList<int>{10, 15, 20}));
    // Start and step can also be given by position.
    ASSERT_EQ(cli({"master", "renumber", "100", "0", "--password", "kqv"}).code, 0);
    sorsz.clear();
    for (const auto& t : list({"types"}))
        sorsz << t.toObject().value("Sorsz").toInt();
    EXPECT_EQ(sorsz, (QList<int>{100, 101, 102})) << "a step of 0 counts as 1";
    // An argument that is no number ends with code 2, unlike the refusals above, which end with 1.
    EXPECT_EQ(cli({"master", "renumber", "ten", "--password", "kqv"}).code, 2);
}

TEST_F(CliMaster, PrintedListsReadBack) {
    const QString modules = config.file("modules.pdf"), sets = config.file("sets.pdf");
    Run r = cli({"print", "modules", "--pdf", modules});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({"print", "sets", "--set", "101", "--pdf", sets});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString m = hvtest::pdfText(modules), s = hvtest::pdfText(sets);
    // Empty text is taken to mean that the PDF reader is missing. The exit codes of both print
    // runs are checked before this, so they count even when the rest is skipped.
    if (m.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(m.contains("Modul- teil"));
    EXPECT_LT(m.indexOf("Hajtás"), m.indexOf("Sarokpánt"));
    EXPECT_TRUE(m.contains("HIGH"));
    // The upper limit of HIGH, printed with its thousands set apart.
    EXPECT_TRUE(m.contains("2 400"));
    EXPECT_TRUE(s.contains("Garnitur modul"));
    EXPECT_TRUE(s.contains("Bukó-nyíló"));
    EXPECT_TRUE(s.contains("Hv-Line"));
    EXPECT_TRUE(s.contains("Sarokpánt"));
    EXPECT_TRUE(s.contains("lap"));

    // The sets of one type, and the modules those sets use.
    ASSERT_NO_FATAL_FAILURE(load("modul",
                                 "Modulkod,BSNR,Min,Max,Szinkod,Nyitaskod,Mennyiseg,TSBSNR\nM1,LOW,280,999,0,0,1,\n"
                                 "M2,CORNER,0,0,0,0,1,\nM7,NEW,0,0,0,0,1,\n"));
    // Set 101 belongs to type 1, so its module Sarokpánt must not appear for type 5. The PDF from
    // above is written anew at the same path.
    ASSERT_EQ(cli({"print", "sets", "--type", "5", "--pdf", sets}).code, 0);
    EXPECT_FALSE(hvtest::pdfText(sets).contains("Sarokpánt"));
    // Type 1 leads to set 101 and from there to M1 and M2, so CORNER is printed. M7 now has a row
    // with NEW, but the set does not use it.
    ASSERT_EQ(cli({"print", "modules", "--type", "1", "--pdf", modules}).code, 0);
    const QString used = hvtest::pdfText(modules);
    EXPECT_TRUE(used.contains("CORNER"));
    EXPECT_FALSE(used.contains("NEW"));
}
