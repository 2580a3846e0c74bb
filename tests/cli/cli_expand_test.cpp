// "expand" as a script drives it: the dialog's events in their order, the
// JSON it reports and the partial summary it leaves, over a small data set.
#include "support/CliTool.h"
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

struct CliExpand : ::testing::Test {
    hvtest::TempConfig config;

    static QString tool() { return hvtest::cliTool(); }
    struct Run {
        int code = -1;
        QJsonObject json;
        QString err;
    };
    Run cli(const QStringList& args) {
        const hvtest::CliRun r = hvtest::runCli(config.path(), args);
        return {r.code, r.json(), r.err};
    }
    Run expand(const QStringList& args) { return cli(QStringList{"expand", "--json"} + args); }
    void load(const QString& table, const QByteArray& csv) {
        const QString path = config.file(table + ".csv");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        const Run r = cli({"load", table, path});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    static Lines partial(const QJsonObject& o) {
        Lines out;
        for (const auto& v : o.value("partial").toArray())
            out.insert(v.toObject().value("BSNR").toString(), v.toObject().value("Darab").toInt());
        return out;
    }
    static QStringList strings(const QJsonValue& v) {
        QStringList out;
        for (const auto& s : v.toArray())
            out << s.toString();
        return out;
    }
    static QJsonObject control(const QJsonObject& o, const char* name) {
        return o.value("dialog").toObject().value("controls").toObject().value(name).toObject();
    }

    void SetUp() override {
        ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << tool().toStdString();
        ASSERT_EQ(cli({"init", config.file("root")}).code, 0);
        ASSERT_NO_FATAL_FAILURE(load("tarolo", "Kod,Meret,Grupp5,Grupp1,Arfolyam,MRL1,MRL2,MRL3,MRL4,MRL5,Pant,IP\n"
                                               "1,1,0,0,1,0,0,0,0,0,0,0\n"));
        ASSERT_NO_FATAL_FAILURE(load("tipus", "Sorsz,Tipuskod,Megnevezes,Nemet,Szerb,Szmin,Szmax,Mmin,Mmax,Rudzar\n"
                                              "1,1,Bukó-nyíló,Dreh-Kipp,DK,280,1600,280,2400,3\n"
                                              "2,5,Nyíló kétszárnyú,Dreh-Stulp,DS,560,2400,400,2400,0\n"
                                              "3,70,Ferde,Schräg,Kos,300,1600,300,2400,2\n"));
        // Set 101: type 1 plastic Hv-Line (the dialog forces it for plastic); set 2001: type 1
        // aluminium Ferma 42; set 170: type 70, whose variant is forced to 1 as well.
        ASSERT_NO_FATAL_FAILURE(load("garnitura", "Garkod,Modulkod,Meretkod,Darab,Getriebe\n"
                                                  "101,M1,2,1,1\n"
                                                  "101,M2,1,2,5\n"
                                                  "101,M2,1,1,9\n"
                                                  "2001,M3,0,1,1\n"
                                                  "170,6299999,3,1,1\n"
                                                  "170,0000002,3,1,1\n"
                                                  "170,M4,4,1,1\n"));
        ASSERT_NO_FATAL_FAILURE(load("modul", "Modulkod,BSNR,Min,Max,Szinkod,Nyitaskod,Mennyiseg,TSBSNR\n"
                                              "M1,H-LOW,280,999,0,0,1,\n"
                                              "M1,H-HIGH,1000,2400,0,0,1,\n"
                                              "M2,W-R,0,0,0,1,1,\n"
                                              "M2,W-L,0,0,0,2,1,\n"
                                              "M2,-,0,0,0,0,5,\n"
                                              "M3,ALU,0,0,0,0,3,\n"
                                              "6299999,LONG,0,0,0,0,1,\n"
                                              "0000002,SHORT,0,0,0,0,1,\n"
                                              "M4,SLANT-1000,900,1100,0,0,1,\n"
                                              "M4,SLANT-OTHER,1101,3000,0,0,1,\n"));
    }
};

} // namespace

// The dialog's rules decide what is expanded; every case also checks what the
// user could not do and what was shown.
TEST_F(CliExpand, DialogRuleTable) {
    struct Case {
        const char* name;
        QStringList args;
        bool pressed;
        Lines lines;
        QStringList messages;
        QStringList skipped;
    };
    const Case cases[] = {
        // Gear mask 5 (no boxes): the row with gear 5 passes, gear 9 does not; height 1200 picks H-HIGH.
        {"plain window",
         {"--type", "1", "--width", "800", "--height", "1200", "--qty", "2"},
         true,
         {{"H-HIGH", 2}, {"W-R", 4}},
         {},
         {}},
        {"left opening",
         {"--type", "1", "--width", "800", "--height", "900", "--opening", "1"},
         true,
         {{"H-LOW", 1}, {"W-L", 2}},
         {},
         {}},
        // "Getriebe 3" ticked: mask 9, so the other M2 row counts.
        {"gear 3",
         {"--type", "1", "--width", "800", "--height", "900", "--gear3"},
         true,
         {{"H-LOW", 1}, {"W-R", 1}},
         {},
         {}},
        // Too high for the type: nothing is expanded, no message.
        {"out of range", {"--type", "1", "--width", "800", "--height", "2401"}, false, {}, {}, {}},
        // Type 5 has no aluminium: leaving the material group resets the type to 1 and
        // sends the focus to the type list; the user still types the sizes.
        {"aluminium check",
         {"--type", "5", "--material", "2", "--width", "800", "--height", "1000"},
         true,
         {{"ALU", 3}},
         {"A kiválasztott típus alumíniumra nem alkalmazható"},
         {}},
        // The opening group of type 5 is disabled; its set 105 has no rows: an empty result.
        {"disabled group",
         {"--type", "5", "--width", "800", "--height", "1000", "--opening", "1"},
         true,
         {},
         {},
         {"rgpnyitas 1"}},
        // Type 70 Hv-Line (variant forced to 1): hinge-side height 801 takes the long module;
        // Meret of code 4 = sqrt(1^2 + 1000^2) = 1000.
        {"type 70",
         {"--type", "70", "--width", "1000", "--height", "800", "--third", "801"},
         true,
         {{"LONG", 1}, {"SLANT-1000", 1}},
         {},
         {}},
        {"type 70 short",
         {"--type", "70", "--width", "1000", "--height", "800", "--third", "800"},
         true,
         {{"SHORT", 1}, {"SLANT-1000", 1}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(cli({"settings", "set", "tarolo.Kod", "1"}).code, 0);
        const Run r = expand(c.args);
        EXPECT_EQ(r.code, c.pressed ? 0 : 1) << r.err.toStdString();
        EXPECT_EQ(r.json.value("mode").toString(), "dialog");
        EXPECT_EQ(r.json.value("weiterPressed").toBool(), c.pressed);
        EXPECT_EQ(r.json.value("weiterEnabled").toBool(), c.pressed);
        EXPECT_EQ(r.json.value("expanded").toBool(), c.pressed);
        EXPECT_EQ(r.json.value("ok").toBool(), c.pressed);
        EXPECT_EQ(partial(r.json), c.lines);
        EXPECT_EQ(strings(r.json.value("messages")), c.messages);
        EXPECT_EQ(strings(r.json.value("skipped")), c.skipped);
        EXPECT_TRUE(r.json.value("dialog").toObject().contains("controls"));
    }
}

TEST_F(CliExpand, AluminiumCheckLeavesTheTypedSizesInTheDialog) {
    const Run r = expand({"--type", "5", "--material", "2", "--width", "800", "--height", "1000"});
    const QJsonObject dialog = r.json.value("dialog").toObject();
    EXPECT_EQ(dialog.value("type").toInt(), 1);
    EXPECT_EQ(control(r.json, "Eszelesseg").value("text").toString(), "800");
    EXPECT_EQ(control(r.json, "Emagassag").value("text").toString(), "1000");
    EXPECT_EQ(control(r.json, "rgptip").value("caption").toString(), "Kivitel");
    EXPECT_EQ(r.json.value("working").toObject().value("Vezkod").toInt(), 2001);
    EXPECT_EQ(r.json.value("input").toObject().value("Kod").toInt(), 1);
}

TEST_F(CliExpand, RefusalsKeepTheirPlaceInTheJson) {
    // A type the list does not offer: nothing else happens.
    const Run missing = expand({"--type", "42", "--width", "800", "--height", "1000"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(strings(missing.json.value("skipped")), QStringList{"DBLCtipus 42"});
    EXPECT_FALSE(missing.json.value("weiterPressed").toBool());
    EXPECT_FALSE(missing.json.value("expanded").toBool());
    EXPECT_FALSE(missing.json.contains("input"));

    // A quantity that is no whole number stops the expansion after "Weiter..".
    const Run qty = expand({"--type", "1", "--width", "800", "--height", "1000", "--qty", "-"});
    EXPECT_EQ(qty.code, 1);
    EXPECT_TRUE(qty.json.value("weiterPressed").toBool());
    EXPECT_FALSE(qty.json.value("expanded").toBool());
    EXPECT_TRUE(qty.json.contains("input"));
    EXPECT_FALSE(qty.json.contains("partial"));
    EXPECT_EQ(strings(qty.json.value("messages")), QStringList{"'-' ist kein gültiger Integerwert"});

    // Without the dialog: no dialog state in the document.
    const Run raw =
        expand({"--raw", "--type", "1", "--variant", "1", "--width", "800", "--height", "900", "--qty", "3"});
    EXPECT_EQ(raw.code, 0);
    EXPECT_EQ(raw.json.value("mode").toString(), "raw");
    EXPECT_FALSE(raw.json.contains("dialog"));
    EXPECT_EQ(partial(raw.json), (Lines{{"H-LOW", 3}, {"W-R", 6}}));

    // Wrong usage: exit 2, and the usage line documents the JSON.
    QProcess p;
    p.start(tool(), {"--config", config.path(), "expand", "--type", "x", "--width", "1", "--height", "1"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    p.start(tool(), {"--help"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("weiterPressed"));
}
