// The stock and profile commands of viradadoz-cli on the demo data set:
// bookings, the warehouse list and its guarded deletion, the profile data
// sheets, their load into the converter, and the printed lists.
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

// Checks the stock and profile commands against known quantities. SetUp loads an order of two
// articles and a stock list in which the first is covered, the second is short and a third, not
// ordered, stands at zero. The tests book, filter, delete, load profiles and print through cli,
// then compare the stock table, which stock reads back. Bookings add up within a test, so each
// expected stock follows from the steps before it.
struct CliStock : ::testing::Test {
    hvtest::TempConfig config;

    static QString tool() { return hvtest::cliTool(); }
    CliRun cli(const QStringList& args) { return hvtest::runCliWithDemo(config.path(), args); }
    // Writes the rows to a file and has the tool load them. The file is closed first, because
    // unwritten buffered data would be missing from what the tool reads. A failed assertion ends
    // only this function; the calling test runs on with the failure recorded.
    void load(const QString& table, const QByteArray& csv) {
        const QString path = config.file(table + ".csv");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        const CliRun r = cli({"load", table, path});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    // Maps each Bsnr to its Darab, so a whole stock list can be compared at once, whatever the row
    // order.
    QJsonObject stock() {
        QJsonObject out;
        for (const QJsonValue& v : cli({"dump", "keszlet", "--json"}).json().value("rows").toArray())
            out.insert(v["Bsnr"].toString(), v["Darab"].toInt());
        return out;
    }
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << tool().toStdString();
        const CliRun init = cli({"init", config.file("root"), "--demo"});
        ASSERT_EQ(init.code, 0) << init.err.toStdString();
        load("osszesit", "BSNR,Darab\n2400004,4\n2400007,9\n");
        load("keszlet", "Bsnr,Darab\n2400004,10\n2400007,2\n9999999,0\n");
    }
};

} // namespace

TEST_F(CliStock, BookingsAndTheStockCheck) {
    const CliRun check = cli({"order", "show", "--stock", "--json"});
    ASSERT_EQ(check.code, 0) << check.err.toStdString();
    const QJsonArray shortLines = check.json().value("short").toArray();
    // 2400007 needs 9 and has 2, so 7 are missing; 2400004 needs 4 of 10 and must not be listed.
    ASSERT_EQ(shortLines.size(), 1);
    EXPECT_EQ(shortLines[0].toObject()["BSNR"].toString(), "2400007");
    EXPECT_EQ(shortLines[0].toObject()["missing"].toInt(), 7);
    EXPECT_EQ(stock(), (QJsonObject{{"2400004", 10}, {"2400007", 2}, {"9999999", 0}})) << "checking books nothing";

    const CliRun missing = cli({"stock", "receive", "--missing", "--json"});
    ASSERT_EQ(missing.code, 0) << missing.err.toStdString();
    ASSERT_EQ(missing.json().value("lines").toArray().size(), 1);

    ASSERT_EQ(cli({"stock", "deduct", "--receive"}).code, 0);
    // 10 - 4 leaves 6 of the first article; the second ends at 0 and does not go negative although
    // 9 were ordered against a stock of 2.
    EXPECT_EQ(stock(), (QJsonObject{{"2400004", 6}, {"2400007", 0}, {"9999999", 0}}));
    ASSERT_EQ(cli({"stock", "add", "--receive"}).code, 0);
    // Adding the order gives 6 + 4 = 10 and 0 + 9 = 9. The second article ends at 9, not at its
    // initial 2, so this is not a plain undo of the deduction.
    EXPECT_EQ(stock(), (QJsonObject{{"2400004", 10}, {"2400007", 9}, {"9999999", 0}}));

    // An order line the catalogue does not know: nothing is booked.
    load("osszesit", "BSNR,Darab\n2400004,4\nNOPE1,1\n");
    const CliRun refused = cli({"stock", "deduct"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("NOPE1")) << refused.err.toStdString();
    // 2400004 is a known article and still keeps its 10: one unknown line stops the whole booking.
    EXPECT_EQ(stock(), (QJsonObject{{"2400004", 10}, {"2400007", 9}, {"9999999", 0}}));
}

TEST_F(CliStock, WarehouseListAndDeletions) {
    const CliRun more = cli({"stock", "list", "--more", "5", "--json"});
    ASSERT_EQ(more.code, 0) << more.err.toStdString();
    // Of the quantities 10, 2 and 0 only the 10 is more than 5.
    EXPECT_EQ(more.json().value("lines").toArray().size(), 1);
    // No stock row has the searched number; the search settles on the next higher one.
    EXPECT_EQ(cli({"stock", "list", "--search", "2400005", "--json"}).json().value("currentBsnr").toString(),
              "2400007");
    EXPECT_EQ(cli({"stock", "list", "--more", "x"}).code, 2);

    // With the limit of 5 the row at zero is not among those considered, so nothing is deleted.
    // Without the limit, the next call removes 9999999.
    EXPECT_EQ(cli({"stock", "clear-zero", "--more", "5", "--json"}).json().value("deleted").toInt(), 0);
    EXPECT_EQ(cli({"stock", "clear-zero", "--json"}).json().value("deleted").toInt(), 1);

    // The refused password differs from the accepted one only in its capital letter, so the
    // comparison is case-sensitive.
    const CliRun wrong = cli({"stock", "clear-all", "--password", "Fenzol"});
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.err.contains("A jelszó hibás")) << wrong.err.toStdString();
    // The two rows that were left after the zero row went are still there.
    EXPECT_EQ(stock().size(), 2);
    ASSERT_EQ(cli({"stock", "clear-all", "--password", "fenzol"}).code, 0);
    EXPECT_TRUE(stock().isEmpty());
}

TEST_F(CliStock, ProfilesAndPrintedLists) {
    const QJsonArray profiles = cli({"profile", "list", "--json"}).json().value("profiles").toArray();
    ASSERT_FALSE(profiles.isEmpty());
    // The number is taken from the listing, so the test does not depend on which profiles the demo
    // data contains.
    const int first = profiles[0].toObject()["Sorsz"].toInt();
    const CliRun show = cli({"profile", "show", QString::number(first), "--json"});
    ASSERT_EQ(show.code, 0) << show.err.toStdString();
    const QJsonArray rows = show.json().value("rows").toArray();
    ASSERT_FALSE(rows.isEmpty());

    const CliRun loaded = cli({"profile", "load", QString::number(first), "--json"});
    ASSERT_EQ(loaded.code, 0) << loaded.err.toStdString();
    const QJsonArray conv = loaded.json().value("converter").toArray();
    ASSERT_EQ(conv.size(), rows.size());
    // Compared by position: the converter must take over the articles in the order of the
    // profile's rows.
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(conv[i].toObject()["ACTUAL"], rows[i].toObject()["Bsnr"]);
    EXPECT_EQ(cli({"profile", "load", "99999"}).code, 1);

    const CliRun refused = cli({"profile", "create", "Probe", "--password", "KQV"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("Kennwort fehler!")) << refused.err.toStdString();
    const CliRun created = cli({"profile", "create", "Probe", "--password", "kqv", "--json"});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    // The new profile starts with as many rows as the one loaded above.
    EXPECT_EQ(created.json().value("rows").toInt(), rows.size());

    for (const QStringList& kind : {QStringList{"profile", QString::number(first)}, QStringList{"stock"},
                                    QStringList{"stock", "--order", "--missing"}}) {
        // The file name is made from the arguments, so each list gets its own PDF and a file from
        // an earlier pass cannot satisfy the size check.
        const QString pdf = config.file(kind.join('_') + ".pdf");
        const CliRun r = cli(QStringList{"print"} + kind + QStringList{"--pdf", pdf});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 0) << kind.join(' ').toStdString();
    }
}

// The password from standard input, where the process list does not show it.
TEST_F(CliStock, PasswordFromStandardInput) {
    load("keszlet", "Bsnr,Darab\n2400005,4\n");
    // Starts the process by hand because cli takes only arguments and has no way to pass input.
    // Closing the write channel signals the end of input; without it, a tool that waits for more
    // would block until the timeout of a minute.
    auto withInput = [&](const QStringList& args, const QByteArray& input) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("VIRADADOZ_DEMO", HV_DEMO_DIR);
        p.setProcessEnvironment(e);
        p.start(tool(), QStringList{"--config", config.path()} + args);
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return CliRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                      QString::fromUtf8(p.readAllStandardError())};
    };
    struct Case {
        const char* what;
        QStringList args;
        QByteArray input;
        const char* says;
    };
    // Empty input counts as a wrong password. Giving the password both ways is refused even though
    // both are correct.
    const QList<Case> refused{
        {"wrong password", {"--password-stdin"}, "Fenzol\n", "A jelszó hibás"},
        {"nothing on the input", {"--password-stdin"}, "", "A jelszó hibás"},
        {"both ways at once", {"--password-stdin", "--password", "fenzol"}, "fenzol\n", "schließen einander aus"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const CliRun r = withInput(QStringList{"stock", "clear-all"} + c.args, c.input);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        // The single row loaded at the start must survive each refusal.
        EXPECT_EQ(stock().size(), 1);
    }
    // The line ending, here carriage return and line feed, is not taken as part of the password.
    EXPECT_EQ(withInput({"stock", "clear-all", "--password-stdin"}, "fenzol\r\n").code, 0);
    EXPECT_TRUE(stock().isEmpty());
    const CliRun help = cli({"stock", "--help"});
    // Both streams are searched, so the test does not fix which one the help goes to.
    EXPECT_TRUE((help.out + help.err).contains("prefer --password-stdin")) << help.out.toStdString();
}
