// `order show` as text and as JSON over articles with blank catalogue values,
// texts beyond ASCII (one with a byte order mark), a group without a short name, and order lines whose
// article is missing: the text lists exactly what the JSON document holds,
// in every description language and in both lists.
#include "platform/NumberFormat.h"
#include "support/CliTool.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using hvtest::CliRun;

struct CliOrderShow : ::testing::Test {
    hvtest::TempConfig config;

    CliRun cli(const QStringList& args) { return hvtest::runCliWithDemo(config.path(), args); }
    void load(const QString& table, const QByteArray& csv, bool append = false) {
        hvtest::loadCsvWithCli(config.path(), table, csv, append);
    }

    void SetUp() override {
        ASSERT_TRUE(QFileInfo(hvtest::cliTool()).isExecutable());
        ASSERT_EQ(cli({"init", config.file("root"), "--demo"}).code, 0);
        ASSERT_EQ(cli({"settings", "set", "kalk", "1"}).code, 0); // prices shown
        // A group without a short name, and articles with blanks where a
        // line can still be priced.
        load("rabat", "PG,Neve,Rab,alias\n77,Ohne Kürzel,12.5,\n", true);
        load("arlista",
             "BSNR,ARTIKEL,BEZEICHN,PE,PREIS,BSNR2,Nemet,Kpreis,Kpe,Szerb,Grupp,ROMAN,Epreis,Fpreis\n"
             "ZT-1,ÁRT 1,Ablakkilincs fehér ő,1,12.5,ZT-1B,Fenstergriff weiß,0.25,2,Ručica bela š,1,,10.125,0\n"
             "ZT-2,,,1,3.333,,,0.001,1,,77,,,0\n"
             // A text that starts with a byte order mark reads back without it.
             "ZT-3,ART 3,Fixpreis,5,1,,\xEF\xBB\xBF"
             "Festpreis,1.5,10,,2,,,7.77\n",
             true);
    }
};

// The text of one JSON value as the text listing shows it.
QString cellOf(const QJsonValue& v) {
    if (v.isNull())
        return {};
    if (v.isDouble())
        return QString::number(qint64(v.toDouble()));
    return v.toString();
}

// Every line of the text equals the JSON line, field by field; prices with the grid's masks.
void expectTextMatchesJson(const CliRun& text, const CliRun& json, const QString& convertedMask) {
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    const QJsonArray lines = json.json().value("lines").toArray();
    ASSERT_FALSE(lines.isEmpty());
    const QStringList out = text.out.split('\n');
    const QStringList header = out.first().split('\t');
    ASSERT_GT(out.size(), lines.size() + 1);
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject o = lines[i].toObject();
        const QStringList cells = out[i + 1].split('\t');
        ASSERT_EQ(cells.size(), header.size()) << out[i + 1].toStdString();
        for (int c = 0; c < header.size(); ++c) {
            const QString& f = header[c];
            QString want = cellOf(o.value(f));
            if (f == "ar" || f == "ear")
                want = hv::formatNumber(o.value(f).toDouble(), "0.00");
            else if (f == "ar2" || f == "ear2")
                want = hv::formatNumber(o.value(f).toDouble(), convertedMask);
            else if (f == "gew")
                want = o.value(f).isNull() ? QString() : hv::formatNumber(o.value(f).toDouble(), "0.000");
            EXPECT_EQ(cells[c], want) << f.toStdString() << " of " << cells[0].toStdString();
        }
    }
    EXPECT_EQ(out[lines.size() + 1], QString());
}

} // namespace

TEST_F(CliOrderShow, TextListsWhatTheJsonHoldsInEveryLanguage) {
    load("osszesit", "BSNR,Darab,Keszet\nZT-1,3,1\nZT-2,1000000,\nZT-3,2,0\nZZ-MISSING,1,0\n2100001,4,0\n");
    load("reszosszesit", "BSNR,Darab\nZT-2,7\nZZ-GONE,2\nZT-1,1\n");
    // The demo rate of exchange (395) shows converted prices without decimals.
    const QString converted = QStringLiteral("### ###");
    for (const char* language : {"0", "1", "2"}) {
        ASSERT_EQ(cli({"settings", "set", "nyelv", language}).code, 0);
        for (const QStringList& list : {QStringList{}, QStringList{"--partial"}}) {
            const CliRun text = cli(QStringList{"order", "show"} + list);
            // The line whose article is missing is listed apart and stays, listing after listing.
            const char* missing = list.isEmpty() ? "ZZ-MISSING\t1\tnicht in der Preisliste" : "ZZ-GONE\t2\t";
            EXPECT_TRUE(text.out.contains(missing)) << text.out.toStdString();
            expectTextMatchesJson(text, cli(QStringList{"order", "show", "--json"} + list), converted);
        }
    }
}

// `order show` reports the lines it cannot price and changes nothing;
// `order prune` removes exactly those, as the order window does.
TEST_F(CliOrderShow, ShowReportsUnpricedLinesAndPruneRemovesThem) {
    load("arlista",
         "BSNR,ARTIKEL,BEZEICHN,PE,PREIS,BSNR2,Nemet,Kpreis,Kpe,Szerb,Grupp,ROMAN,Epreis,Fpreis\n"
         "ZT-NOGROUP,,,1,2,,,0.1,1,,555,,,0\n"
         "ZT-NOWEIGHT,,,1,2,,,,1,,1,,,0\n",
         true);
    load("osszesit", "BSNR,Darab,Keszet\nZT-1,3,1\nZT-NOGROUP,2,\nZT-NOWEIGHT,4,\nZZ-MISSING,1,0\n");
    struct Case {
        const char* bsnr;
        const char* reason;
    } unpriced[] = {
        {"ZT-NOGROUP", "Warengruppe 555 ohne Rabattzeile"},
        {"ZT-NOWEIGHT", "ein benötigter Wert der Preisliste ist leer"},
        {"ZZ-MISSING", "nicht in der Preisliste"},
    };
    auto reasons = [](const QJsonArray& a) {
        QMap<QString, QString> out;
        for (const QJsonValue& v : a)
            out.insert(v.toObject().value("BSNR").toString(), v.toObject().value("reason").toString());
        return out;
    };
    QMap<QString, QString> expected;
    for (const Case& c : unpriced)
        expected.insert(c.bsnr, QString::fromUtf8(c.reason));
    for (int pass = 0; pass < 2; ++pass) { // a second listing finds the same
        const CliRun show = cli({"order", "show", "--json"});
        ASSERT_EQ(show.code, 0) << show.err.toStdString();
        EXPECT_EQ(reasons(show.json().value("unpriced").toArray()), expected);
        EXPECT_EQ(show.json().value("lines").toArray().size(), 1);
    }
    const CliRun pruned = cli({"order", "prune", "--json"});
    ASSERT_EQ(pruned.code, 0) << pruned.err.toStdString();
    EXPECT_EQ(reasons(pruned.json().value("removed").toArray()), expected);
    const CliRun after = cli({"order", "show", "--json"});
    EXPECT_TRUE(after.json().value("unpriced").toArray().isEmpty());
    EXPECT_EQ(after.json().value("lines").toArray().size(), 1);
    // Nothing left to remove: still a success.
    const CliRun again = cli({"order", "prune"});
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.out.contains("nichts entfernt")) << again.out.toStdString();
    EXPECT_EQ(cli({"order", "prune", "extra"}).code, 2);
}

TEST_F(CliOrderShow, TextLinesOfBlankAndNonAsciiCatalogueValues) {
    load("osszesit", "BSNR,Darab,Keszet\nZT-2,1000000,\nZT-1,3,1\nZT-3,2,0\n");
    const CliRun text = cli({"order", "show"});
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    const QStringList out = text.out.split('\n');
    ASSERT_GE(out.size(), 4);
    EXPECT_EQ(
        out[0],
        "BSNR\tDarab\tKeszet\tBSNR2\tRendelesszam\tMegnevezes\tpe\tkpe\tnemet\tszerb\tWG\tar\tar2\tear\tear2\tgew");
    // Key order; a blank Keszet and blank catalogue texts stay empty cells.
    const QStringList zt1 = out[1].split('\t');
    const QStringList zt2 = out[2].split('\t');
    const QStringList zt3 = out[3].split('\t');
    EXPECT_EQ(zt1.mid(0, 11), (QStringList{"ZT-1", "3", "1", "ZT-1B", "ÁRT 1", "Ablakkilincs fehér ő", "1", "2",
                                           "Fenstergriff weiß", "Ručica bela š", "ORV"}));
    EXPECT_EQ(zt2.mid(0, 11), (QStringList{"ZT-2", "1000000", "", "", "", "", "1", "1", "", "", ""}));
    EXPECT_EQ(zt3.mid(0, 11),
              (QStringList{"ZT-3", "2", "0", "", "ART 3", "Fixpreis", "5", "10", "Festpreis", "", "PSK"}));
    // Fixed price 7.77 for 2 packs of 5: no discount; weight 5 x 2 x 1.5.
    EXPECT_EQ(zt3.at(13), "7.77");
    EXPECT_EQ(zt3.at(15), "15.000");
    // Large quantities group the converted price by thousands.
    EXPECT_TRUE(zt2.at(12).contains(' ')) << zt2.at(12).toStdString();
}

// The listing writes numbers straight as UTF-8: the same text as the grid's,
// for every mask, separator and size (beyond 18 digits the digits come
// from printf).
TEST(NumberMaskText, Utf8EqualsTheGridText) {
    const char* masks[] = {"0.00", "0.000", "### ###", "### ##0.0", "### ##0.00", "#.00", "0.00##", "# ##0"};
    const double values[] = {0,    -0.0,   0.005,    2.675, -1234.5, 999.95, 1151968125.0,
                             1e17, 3.3e19, -7.25e22, 0.4,   -0.004,  1e300,  12345678.5};
    const QChar separators[] = {QChar('.'), QChar(','), QChar(0x066B)};
    for (const char* m : masks) {
        const hv::NumberMask mask{QString::fromLatin1(m)};
        for (double v : values)
            for (QChar sep : separators) {
                QByteArray out("x");
                mask.appendUtf8(out, v, sep);
                const QString text = hv::formatNumber(v, QString::fromLatin1(m), sep);
                EXPECT_EQ(out, "x" + text.toUtf8()) << m << " " << v;
                EXPECT_EQ(mask.format(v, sep), text);
            }
    }
    EXPECT_EQ(hv::formatNumber(-1151968125.004, "### ##0.00", QChar(0x066B)),
              QString("-1 151 968 125") + QChar(0x066B) + "00");
}
