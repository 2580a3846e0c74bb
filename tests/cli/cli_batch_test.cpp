// "batch" against one "expand" per row: the same dialog and expansion, a
// result per row, and the order list changed only as asked.
#include "support/CliTool.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using CliResult = hvtest::CliRun;

// Reduces article rows to an object from BSNR to Darab, so two lists compare without regard to
// their order. insert() replaces an earlier value: a BSNR that occurs twice keeps its last Darab
// and is not summed.
QJsonObject linesOf(const QJsonArray& rows) {
    QJsonObject out;
    for (const QJsonValue& v : rows)
        out.insert(v["BSNR"].toString(), v["Darab"].toInteger());
    return out;
}

// Every helper runs the tool as a separate process on the same config path, so what one call
// stores, the next one reads. GoogleTest builds a new fixture for each test, which gives each its
// own TempConfig.
struct CliBatch : ::testing::Test {
    hvtest::TempConfig config;

    static QString tool() { return hvtest::cliTool(); }
    CliResult cli(const QStringList& args) {
        return hvtest::runCli(config.path(), args, {{"VIRADADOZ_DEMO", HV_DEMO_DIR}}, 120000);
    }
    // Returns the path so that it can stand directly in an argument list. The file is closed when
    // f goes out of scope, so its bytes are on disk before the caller starts the tool.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = config.file(name);
        QFile f(path);
        // A fatal ASSERT cannot be used here, because it returns without a value and this function
        // returns a QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QJsonObject table(const QString& name) { return linesOf(cli({"dump", name, "--json"}).json()["rows"].toArray()); }
    // Counts the raw rows instead of going through linesOf(), which would fold rows with the same
    // BSNR into one.
    int journalRows() { return int(cli({"dump", "naplo", "--json"}).json()["rows"].toArray().size()); }

    // The data set must exist before the setting and the order list can be changed. A fatal
    // failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << tool().toStdString();
        const CliResult init = cli({"init", config.file("root"), "--demo"});
        ASSERT_EQ(init.code, 0) << init.err.toStdString();
        ASSERT_EQ(cli({"settings", "set", "naplo", "1"}).code, 0); // the journal is kept
        // The tests compare osszesit with exactly what they merged themselves, so it has to start
        // empty.
        ASSERT_EQ(cli({"order", "clear"}).code, 0);
    }
};

// Each row with the flags "expand" takes for the same window; empty flags where
// the row names things by caption (its expected verdict is given instead).
struct Row {
    // One list line without its newline: ten fields in the column order of the jobList() header,
    // an empty field meaning that nothing is given. It also labels failures through SCOPED_TRACE.
    const char* csv;
    // Used only for accepted rows; the test moves on from a refused row before it would call
    // "expand".
    QStringList expandArgs;
    bool accepted;
    const char* refusal; // part of the message of a refused row
};

// The order counts, because results are matched to this array by index and line number. Accepted
// rows use codes, captions or a mix of both. Where Menge is 1 the flags leave out --qty, so those
// comparisons rest on "expand" taking one window by default.
const Row kRows[] = {
    {"1;800;1200;;2;1;0;1;0;",
     {"--type", "1", "--width", "800", "--height", "1200", "--qty", "2", "--variant", "1", "--colour", "0", "--opening",
      "1", "--material", "0"},
     true,
     ""},
    {"Dreh-Kipp-Fenster;800;1200;;2;Hv-Line;Weiss;Rechts;KF;",
     {"--type", "1", "--width", "800", "--height", "1200", "--qty", "2", "--variant", "1", "--colour", "0", "--opening",
      "0", "--material", "0"},
     true,
     ""},
    {"40;600;500;;1;0;Braun;0;Holz;",
     {"--type", "40", "--width", "600", "--height", "500", "--variant", "0", "--colour", "1", "--opening", "0",
      "--material", "1"},
     true,
     ""},
    {"23;900;2200;4000;1;;0;;A Séma;",
     {"--type", "23", "--width", "900", "--height", "2200", "--third", "4000", "--colour", "0", "--material", "0"},
     true,
     ""},
    {"40;700;400;;3;0;0;0;0;gear15",
     {"--type", "40", "--width", "700", "--height", "400", "--qty", "3", "--variant", "0", "--colour", "0", "--opening",
      "0", "--material", "0", "--gear15"},
     true,
     ""},
    // Refused: a width beyond the type's limit, with the nearest admissible one.
    {"1;1800;1200;;1;1;0;0;0;", {}, false, "1600"},
    // Refused: a colour the type does not offer.
    {"50;1000;2100;;1;;Schwarz;1;0;", {}, false, "Schwarz"},
    // Refused: a quantity that is no whole number.
    {"1;800;1200;;x;1;0;0;0;", {}, false, "Menge"},
    // Refused: a type no row of the type table has.
    {"Fenster ohne Namen;800;1200;;1;1;0;0;0;", {}, false, "Typ"},
};

QByteArray jobList() {
    QByteArray csv = "Typ;Breite;Höhe;Dritte;Menge;Variante;Farbe;Öffnung;Material;Optionen\n";
    for (const Row& r : kRows)
        csv += QByteArray(r.csv) + '\n';
    return csv;
}

} // namespace

// Runs the list once without --merge, then expands each accepted row on its own and compares the
// articles. A refused row must give its reason and no articles.
TEST_F(CliBatch, EveryRowMatchesOneExpandAndRefusalsSayWhy) {
    const QString file = write("liste.csv", jobList());
    const CliResult check = cli({"batch", file, "--json"});
    // The exit code speaks for the whole list: it is 1 although five of the nine rows are accepted
    // and expanded.
    EXPECT_EQ(check.code, 1) << "refused rows";
    const QJsonObject doc = check.json();
    const QJsonArray rows = doc["rows"].toArray();
    // Fatal because the loop indexes kRows by the size of the answer; a longer answer would read
    // past the end of the array.
    ASSERT_EQ(rows.size(), int(std::size(kRows))) << check.out.toStdString() << check.err.toStdString();
    int accepted = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const Row& want = kRows[i];
        const QJsonObject got = rows[i].toObject();
        SCOPED_TRACE(want.csv);
        EXPECT_EQ(got["line"].toInt(), i + 2);
        // Fatal because the verdict decides which of the checks below apply to the row.
        ASSERT_EQ(got["accepted"].toBool(), want.accepted) << got["message"].toString().toStdString();
        if (!want.accepted) {
            EXPECT_TRUE(got["message"].toString().contains(QString::fromUtf8(want.refusal)))
                << got["message"].toString().toStdString();
            EXPECT_TRUE(got["articles"].toArray().isEmpty());
            continue;
        }
        ++accepted;
        // These calls work on the same data set, so the empty osszesit and journal at the end hold
        // for "expand" as well as for "batch".
        const CliResult one = cli(QStringList{"expand", "--json"} + want.expandArgs);
        ASSERT_EQ(one.code, 0) << one.err.toStdString();
        EXPECT_EQ(linesOf(got["articles"].toArray()), linesOf(one.json()["partial"].toArray()));
    }
    EXPECT_EQ(doc["accepted"].toInt(), accepted);
    EXPECT_FALSE(doc["merged"].toBool());
    // A check changes nothing.
    EXPECT_TRUE(table("osszesit").isEmpty());
    EXPECT_EQ(journalRows(), 0);
}

// Takes the same mixed list through --all-or-nothing and through a plain merge, then adds a second
// list without refusals. The order matters: the first step must leave everything empty for the
// sums of the second to be exact.
TEST_F(CliBatch, MergeKeepsTheAcceptedRowsOrNoneAndLeavesThePartialSummary) {
    // Puts known content into the partial summary; if it were empty, the last check on it could
    // not tell "left alone" from "cleared".
    ASSERT_EQ(cli({"order", "add", "2400004", "3", "--partial"}).code, 0);
    const QString file = write("liste.csv", jobList());

    // All or nothing with refused rows: nothing changes.
    const CliResult none = cli({"batch", file, "--merge", "--all-or-nothing", "--json"});
    EXPECT_EQ(none.code, 1);
    EXPECT_FALSE(none.json()["merged"].toBool());
    EXPECT_TRUE(table("osszesit").isEmpty());
    EXPECT_EQ(journalRows(), 0);

    // Merged: the sum of the accepted rows' articles, one journal row each.
    const CliResult merged = cli({"batch", file, "--merge", "--json"});
    // Exit code and "merged" answer different questions: 1 says that rows were refused, while
    // "merged" says that the accepted ones were written.
    EXPECT_EQ(merged.code, 1) << "some rows were refused";
    EXPECT_TRUE(merged.json()["merged"].toBool());
    QJsonObject expected;
    int accepted = 0;
    for (const QJsonValue& row : merged.json()["rows"].toArray()) {
        if (!row["accepted"].toBool())
            continue;
        ++accepted;
        // Several windows can need the same article, so quantities add up: 2 in one row and 3 in
        // another give 5. A BSNR not seen before reads as 0, which starts its sum.
        for (const QJsonValue& a : row["articles"].toArray())
            expected[a["BSNR"].toString()] = expected[a["BSNR"].toString()].toInteger() + a["Darab"].toInteger();
    }
    EXPECT_EQ(table("osszesit"), expected);
    // The journal counts windows, not articles: five accepted rows give five entries however many
    // articles each one has.
    EXPECT_EQ(journalRows(), accepted);
    EXPECT_EQ(table("reszosszesit"), (QJsonObject{{"2400004", 3}})) << "the partial summary is left as it was";

    // A list of admissible rows only merges and exits 0, and adds to what is there.
    const QString good = write("gut.csv", QByteArray("Typ,Breite,Höhe,Menge\n1,800,1200,1\n"));
    // This list is separated by commas and has only four columns, so the others may be left out.
    // With nothing refused, --all-or-nothing lets the merge through.
    const CliResult ok = cli({"batch", good, "--merge", "--all-or-nothing"});
    EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
    // The entries of the first merge stay: five from there and one from this list make six.
    EXPECT_EQ(journalRows(), accepted + 1);
}

// Separates a list that cannot be used, which exits with 1 and a message on stderr, from a call
// without a file argument, which exits with 2.
TEST_F(CliBatch, UnreadableListsAndWrongUsage) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    // The cases are a missing Höhe column, an unknown column, a byte that is not valid in UTF-8,
    // and an empty file. In the third, the escape \xf6 ends before "h" because that is no hex
    // digit; a letter from a to f there would be read as part of it.
    const Case cases[] = {
        {"ohne-spalten.csv", "Fenster;Breite\nA;800\n", "Typ, Breite und Höhe"},
        {"fremd.csv", "Typ;Breite;Höhe;Glas\n1;800;1200;4mm\n", "Glas"},
        {"latin1.csv", "Typ;Breite;H\xf6he\n1;800;1200\n", "UTF-8"},
        {"leer.csv", "", "leer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // --merge is given on purpose: a list that got past the reader would then show up in
        // osszesit, which is checked at the end.
        const CliResult r = cli({"batch", write(c.name, c.bytes), "--merge", "--json"});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    EXPECT_EQ(cli({"batch", config.file("fehlt.csv")}).code, 1);
    EXPECT_EQ(cli({"batch"}).code, 2);
    EXPECT_TRUE(table("osszesit").isEmpty());
}

// The first half checks the explanation of a refused window, the second the trace from set rows to
// articles of an accepted one.
TEST_F(CliBatch, ExpandExplainsLimitsAndTracesArticles) {
    // Type 40 with variant 2: rule 14 sets all four limits; too wide and too low.
    const CliResult refused = cli({"expand", "--json", "--explain", "--type", "40", "--width", "2000", "--height",
                                   "300", "--variant", "2", "--material", "0"});
    EXPECT_EQ(refused.code, 1);
    const QJsonObject e = refused.json()["explain"].toObject();
    EXPECT_EQ(e["limits"].toObject(), (QJsonObject{{"Szmin", 380}, {"Szmax", 1650}, {"Mmin", 460}, {"Mmax", 3000}}));
    QStringList rules;
    for (const QJsonValue& o : e["overrides"].toArray())
        rules << QStringLiteral("%1:%2=%3").arg(o["rule"].toInt()).arg(o["limit"].toString()).arg(o["value"].toInt());
    // QStringList compares element by element, so the order in which the limits are reported is
    // checked along with the values.
    EXPECT_EQ(rules, (QStringList{"14:Mmin=460", "14:Szmin=380", "14:Szmax=1650", "14:Mmax=3000"}));
    // Each size moves to the limit it breaks: width 2000 comes down to Szmax 1650, height 300 goes
    // up to Mmin 460.
    EXPECT_EQ(e["nearest"].toObject(), (QJsonObject{{"width", 1650}, {"height", 460}}));
    EXPECT_FALSE(e["weiterEnabled"].toBool());
    // One blocker for the width and one for the height.
    EXPECT_EQ(e["blockers"].toArray().size(), 2);

    // An expanded window: every article of the partial summary is traced to its set row.
    const CliResult ok =
        cli({"expand", "--json", "--explain", "--type", "1", "--width", "800", "--height", "1200", "--qty", "2"});
    ASSERT_EQ(ok.code, 0) << ok.err.toStdString();
    const QJsonObject trace = ok.json()["trace"].toObject();
    EXPECT_EQ(trace["quantity"].toInt(), 2);
    // Sums the articles over all taken set rows, since one article can come from more than one of
    // them. Rows not taken must list no articles.
    QJsonObject traced;
    for (const QJsonValue& row : trace["setRows"].toArray()) {
        if (!row["taken"].toBool()) {
            EXPECT_TRUE(row["articles"].toArray().isEmpty());
            continue;
        }
        EXPECT_FALSE(row["MeretkodName"].toString().isEmpty());
        for (const QJsonValue& a : row["articles"].toArray())
            traced[a["BSNR"].toString()] = traced[a["BSNR"].toString()].toInteger() + a["Darab"].toInteger();
    }
    // The sums match without being multiplied by the quantity, so Darab in the trace already
    // covers both windows.
    EXPECT_EQ(traced, linesOf(ok.json()["partial"].toArray()));
    EXPECT_TRUE(ok.json()["explain"].toObject()["weiterEnabled"].toBool());
}
