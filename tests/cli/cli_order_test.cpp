// The order commands of viradadoz-cli on the demo data set: merging with the
// journal row of a described window, the converter's exchange, and bad input.
#include "support/CliTool.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using hvtest::CliRun;

// Exercises the order commands end to end: each test seeds tables with load, runs a command
// through cli, and checks exit code, messages and the stored rows, which lines reads back. SetUp
// builds the demo data set in a temporary configuration, turns journalling on and empties the
// order list. GoogleTest makes a new fixture per test, so tests share nothing, but within one test
// the tables carry over from run to run and the order of the calls matters.
struct CliOrder : ::testing::Test {
    hvtest::TempConfig config;

    static QString tool() { return hvtest::cliTool(); }
    CliRun cli(const QStringList& args) { return hvtest::runCliWithDemo(config.path(), args); }
    void load(const QString& table, const QByteArray& csv, bool append = false) {
        hvtest::loadCsvWithCli(config.path(), table, csv, append);
    }
    // Reads the table back through the tool's own dump, as BSNR to Darab. Row order is lost, and
    // two rows with the same BSNR would show as one with the last quantity, so compare whole
    // objects only where numbers are unique.
    QJsonObject lines(const QString& table) {
        QJsonObject out;
        for (const QJsonValue& v : cli({"dump", table, "--json"}).json().value("rows").toArray())
            out.insert(v["BSNR"].toString(), v["Darab"].toInt());
        return out;
    }

    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a tool that was not
        // built shows up once, with its path, instead of as a string of failed commands.
        ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << tool().toStdString();
        const CliRun init = cli({"init", config.file("root"), "--demo"});
        ASSERT_EQ(init.code, 0) << init.err.toStdString();
        ASSERT_EQ(cli({"settings", "set", "naplo", "1"}).code, 0); // "Zustande journal"
        ASSERT_EQ(cli({"order", "clear"}).code, 0);
    }
};

} // namespace

TEST_F(CliOrder, MergeJournalsTheDescribedWindowOnce) {
    // Fills the partial summary that the merge consumes; with nothing in it the merge would be
    // refused, as further down.
    ASSERT_EQ(cli({"expand", "--type", "1", "--width", "800", "--height", "1200", "--qty", "2"}).code, 0);
    const QStringList window{"--type", "1", "--width", "800", "--height", "1200", "--qty", "2"};
    // The window goes to the merge again because the journal row is made from the merge's own
    // arguments: the plain merge below writes no row.
    const CliRun merged = cli(QStringList{"order", "merge", "--json"} + window);
    ASSERT_EQ(merged.code, 0) << merged.err.toStdString();
    EXPECT_TRUE(merged.json().value("journalled").toBool());
    // One line break means the header line alone, so the merge has moved the parts out of the
    // partial summary.
    EXPECT_EQ(cli({"dump", "reszosszesit"}).out.count('\n'), 1) << "the partial summary is empty";

    const QJsonArray rows = cli({"journal", "--json"}).json().value("rows").toArray();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject j = rows[0].toObject();
    EXPECT_EQ(j["Szel"].toInt(), 800);
    EXPECT_EQ(j["Mag"].toInt(), 1200);
    EXPECT_EQ(j["Darab"].toInt(), 2);
    EXPECT_EQ(j["ERab"].toInt(), 0);
    EXPECT_EQ(j["Profil"].toString(), "Rehau");
    EXPECT_EQ(j["Eckband"].toString(), "--");
    EXPECT_FALSE(j["Tpus"].toString().isEmpty());

    // A merge without a described window writes no row; an empty partial summary is not merged.
    ASSERT_EQ(cli({"order", "add", "2400004", "1", "--partial"}).code, 0);
    // This merge succeeds and empties the partial summary again, which is why the next one fails
    // although it does describe a window.
    EXPECT_EQ(cli({"order", "merge"}).code, 0);
    const CliRun empty = cli(QStringList{"order", "merge"} + window);
    EXPECT_EQ(empty.code, 1);
    EXPECT_TRUE(empty.err.contains("Die Teilsumme ist leer")) << empty.err.toStdString();
    // Still the one row from the first merge: neither the plain merge nor the refused one added to
    // the journal.
    EXPECT_EQ(cli({"journal", "--json"}).json().value("rows").toArray().size(), 1);

    // A window the dialog does not accept is refused before anything is merged.
    ASSERT_EQ(cli({"order", "add", "2400004", "1", "--partial"}).code, 0);
    const CliRun tooNarrow = cli({"order", "merge", "--type", "1", "--width", "10", "--height", "1200"});
    EXPECT_EQ(tooNarrow.code, 1);
    // The line added just before is still in the partial summary, which shows that the window is
    // checked before the lines are moved.
    EXPECT_EQ(lines("reszosszesit"), (QJsonObject{{"2400004", 1}}));
}

TEST_F(CliOrder, ConverterExchangeOnTheOrderList) {
    // Row 1 turns R1 into P1; row 2 has the same article on both sides, so S1 must come through
    // unchanged.
    load("converter", "Sorsz,REHAU,ACTUAL\n1,R1,P1\n2,S1,S1\n");
    load("arlista", "BSNR,PE,Kpe,PREIS\nR1,1,1,1\nP1,1,1,1\nS1,1,1,1\n", true); // the profile's articles
    // One journal row with a profile name and one with the "--" placeholder, to tell apart below
    // which of them the exchange renames.
    load("naplo", "Tpus,Profil\nA,Rehau\nB,--\n");
    struct Case {
        QByteArray before;
        QJsonObject after;
    } cases[] = {
        {"BSNR,Darab\nR1,4\nP1,2\n", {{"P1", 6}}},
        {"BSNR,Darab\nP1,3\n", {{"P1", 3}}},
        {"BSNR,Darab\nS1,2\nR1,1\n", {{"S1", 2}, {"P1", 1}}},
    };
    // First case: R1 with 4 becomes P1 and joins the 2 already there, giving one line of 6.
    // Second: P1 is already the target and keeps 3. Third: S1 keeps 2 while R1 becomes a new P1
    // line of 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        // Loaded without append, so the result of the previous case does not add to this one.
        load("osszesit", c.before);
        const CliRun r = cli({"order", "exchange", "--json"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.json().value("lines").toObject(), c.after);
        EXPECT_EQ(lines("osszesit"), c.after);
    }
    EXPECT_EQ(cli({"settings", "get", "tarolo.Konv"}).out.trimmed(), "false");
    const QJsonArray journal = cli({"journal", "--json"}).json().value("rows").toArray();
    // The journal was read before this further exchange, so the name checked there was written by
    // the runs in the loop; this run only supplies the name to compare with.
    const QString profile = cli({"order", "exchange", "--json"}).json().value("profileName").toString();
    ASSERT_FALSE(profile.isEmpty());
    EXPECT_EQ(journal[0].toObject()["Profil"].toString(), profile);
    EXPECT_EQ(journal[1].toObject()["Profil"].toString(), "--");

    const CliRun unknown = cli({"order", "exchange", "--profile", "999"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.contains("Das Profil 999 gibt es nicht.")) << unknown.err.toStdString();
}

TEST_F(CliOrder, BadInputIsRefusedAndChangesNothing) {
    struct Case {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"order", "add", "NOPE", "1"}, "Die Bestellnummer \"NOPE\" ist nicht im Katalog."},
        {{"order", "add", "2400004", "1.5"}, "Die Menge muss eine ganze Zahl sein: \"1.5\""},
        {{"order", "delete", "2400004"}, "Die Bestellnummer \"2400004\" steht nicht in der Auftragsliste."},
        {{"order", "copy-floppy", "--folder", config.file("nowhere")},
         "Data transfer fehler!\r\rPromlem mit floppy laufwerk oder floppydisk!"},
        {{"order", "read-floppy", "--folder", config.file("nowhere")},
         "Data transfer fehler!\r\rPromlem mit floppy laufwerk oder floppydisk!"},
    };
    // A single line that no case names. Every refusal below must leave exactly this line with its
    // quantity of 2.
    load("osszesit", "BSNR,Darab\n2100009,2\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli(c.args + QStringList{"--json"});
        EXPECT_EQ(r.code, 1);
        // The default of true makes a reply without an "ok" field fail the check too.
        EXPECT_FALSE(r.json().value("ok").toBool(true));
        QStringList messages;
        for (const QJsonValue& m : r.json().value("messages").toArray())
            messages << m.toString();
        EXPECT_TRUE(messages.join('\n').contains(QString::fromUtf8(c.says))) << r.out.toStdString();
        EXPECT_EQ(lines("osszesit"), (QJsonObject{{"2100009", 2}}));
    }
    // "No" to the question leaves the list.
    const CliRun no = cli({"order", "clear", "--no"});
    // Declining the question is a normal outcome, so the exit code is 0 and not 1.
    EXPECT_EQ(no.code, 0);
    EXPECT_EQ(lines("osszesit"), (QJsonObject{{"2100009", 2}}));
}

TEST_F(CliOrder, ShowListsTheGridFieldsAndTheStatusBarTotals) {
    ASSERT_EQ(cli({"settings", "set", "kalk", "1"}).code, 0); // "Preis  zaigen"
    load("osszesit", "BSNR,Darab,Keszet\n2100009,2,1\n");
    const QJsonObject doc = cli({"order", "show", "--json"}).json();
    const QJsonObject line = doc.value("lines").toArray().first().toObject();
    // Only the presence of each field is checked, so a null value passes as well.
    for (const char* f : {"BSNR", "Darab", "Keszet", "BSNR2", "Rendelesszam", "Megnevezes", "nemet", "szerb", "pe",
                          "kpe", "WG", "ar", "ar2", "ear", "ear2", "gew"})
        EXPECT_TRUE(line.contains(f)) << f;
    const QJsonArray totals = doc.value("totals").toArray();
    ASSERT_EQ(totals.size(), 2);
    EXPECT_TRUE(totals[0].toString().startsWith(" Pr: "));
    EXPECT_TRUE(totals[0].toString().endsWith(" EUR"));
    EXPECT_TRUE(totals[1].toString().endsWith(" .."));
    const CliRun text = cli({"order", "show"});
    // The text listing must carry the same total, character for character, as the JSON document.
    EXPECT_TRUE(text.out.contains(totals[0].toString())) << text.out.toStdString();
}
