// The system commands of viradadoz-cli as a script uses them.
#include "support/CliTool.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using hvtest::CliRun;

// Runs viradadoz-cli against a demo data set created anew for each test and checks exit codes,
// both output streams and the tables themselves. SetUp creates the data with init; the tests then
// change it through cli, or by placing files under config, and read it back with dump. Dumps taken
// before and after a command are compared as whole texts, which shows both that a change happened
// and that a refused command left the data alone.
struct CliSystem : ::testing::Test {
    hvtest::TempConfig config;

    static QString tool() { return hvtest::cliTool(); }
    CliRun cli(const QStringList& args) {
        // The backup stays in the test's folder.
        return hvtest::runCli(config.path(), args,
                              {{"VIRADADOZ_LOCALDATA", config.file("local")}});
    }
    // init has to come first, because the tests work on the data it creates. A failed ASSERT here
    // makes googletest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(tool()).isExecutable());
        ASSERT_EQ(cli({"init", config.file("root"), "--demo"}).code, 0);
    }
    QString dump(const QString& table) { return cli({"dump", table}).out; }
    void load(const QString& table, const QByteArray& csv) {
        QFile f(config.file(table + ".csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        // Closing flushes the bytes to disk before the tool opens the same file.
        f.close();
        ASSERT_EQ(cli({"load", table, config.file(table + ".csv")}).code, 0);
    }
};

} // namespace

TEST_F(CliSystem, BackupDamageRestore) {
    const QStringList tables{"vevo", "rkapcs", "rendeles", "keszlet"};
    QHash<QString, QString> before;
    for (const QString& t : tables)
        before.insert(t, dump(t));

    const CliRun backup = cli({"backup", "--json"});
    ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(backup.out.toUtf8()).object();
    EXPECT_TRUE(doc.value("ok").toBool());
    EXPECT_TRUE(QFileInfo::exists(doc.value("file").toString()));
    // The path must lie below the folder handed over in VIRADADOZ_LOCALDATA, which shows that the
    // tool honoured the setting.
    EXPECT_TRUE(doc.value("file").toString().startsWith(config.file("local")));

    load("keszlet", "Bsnr,Darab\nDAMAGED1,1\n");
    load("rendeles", "Rszam,BSNR,Darab\n9,DAMAGED2,1\n");
    // Guards the final comparison: had the loads changed nothing, a restore that does nothing
    // would pass too.
    ASSERT_NE(dump("keszlet"), before.value("keszlet"));

    const CliRun unconfirmed = cli({"restore"});
    EXPECT_EQ(unconfirmed.code, 1);
    EXPECT_TRUE(unconfirmed.err.contains("Biztosan visszaállítja?")) << unconfirmed.err.toStdString();
    EXPECT_TRUE(dump("keszlet").contains("DAMAGED1"));

    const CliRun restore = cli({"restore", "--yes"});
    EXPECT_EQ(restore.code, 0) << restore.err.toStdString();
    for (const QString& t : tables)
        EXPECT_EQ(dump(t), before.value(t)) << t.toStdString();
}

TEST_F(CliSystem, RestoreWithoutBackupIsRefused) {
    const CliRun r = cli({"restore", "--yes", "--json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Es gibt keine Sicherung")) << r.err.toStdString();
    // The default of true makes a missing ok, or output that is not JSON, fail here instead of
    // passing as false.
    EXPECT_FALSE(QJsonDocument::fromJson(r.out.toUtf8()).object().value("ok").toBool(true));
}

TEST_F(CliSystem, RewriteCountsAndReplaces) {
    const QString modul = dump("modul");
    // Section 1 of the lines is the first row under the heading; section 1 of its tabs is the
    // second column, used here as BSNR.
    const QString bsnr = modul.section('\n', 1, 1).section('\t', 1, 1);
    ASSERT_FALSE(bsnr.isEmpty());
    int expected = 0;
    for (const QString& line : modul.split('\n').mid(1))
        if (line.section('\t', 1, 1) == bsnr)
            ++expected;

    // With --count the replacement X is never written: the tool prints the number of matches and
    // the table stays as it was.
    const CliRun count = cli({"rewrite", "modul", "BSNR", bsnr, "X", "--count"});
    EXPECT_EQ(count.code, 0) << count.err.toStdString();
    EXPECT_EQ(count.out.trimmed(), QString::number(expected));
    EXPECT_EQ(dump("modul"), modul);

    const CliRun replace = cli({"rewrite", "modul", "BSNR", bsnr, "NEWBSNR1", "--json"});
    EXPECT_EQ(replace.code, 0) << replace.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(replace.out.toUtf8()).object().value("changed").toInt(), expected);
    // The changed number is only the tool's own report; counting the new value afterwards confirms
    // that the rows hold it.
    EXPECT_EQ(cli({"rewrite", "modul", "BSNR", "NEWBSNR1", "X", "--count"}).out.trimmed(), QString::number(expected));

    struct Bad {
        QStringList args;
        int code;
    };
    // A replacement of abc for Min and an unknown table end with 1, while a missing argument is
    // wrong usage and ends with 2. The table must stay unchanged in each case.
    for (const Bad& b : {Bad{{"rewrite", "modul", "Min", "280", "abc"}, 1}, Bad{{"rewrite", "nosuch", "F", "A", "B"}, 1},
                         Bad{{"rewrite", "modul", "BSNR", "A"}, 2}}) {
        const QString before = dump("modul");
        EXPECT_EQ(cli(b.args).code, b.code) << b.args.join(' ').toStdString();
        EXPECT_EQ(dump("modul"), before);
    }
}

TEST_F(CliSystem, DataSetsListAndUse) {
    const CliRun list = cli({"datasets", "list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_TRUE(list.out.startsWith("* adatok")) << list.out.toStdString();

    const CliRun empty = cli({"datasets", "use", "adat20"});
    EXPECT_EQ(empty.code, 1);
    EXPECT_TRUE(empty.err.contains("Ez a könyvtár nem létezik vagy nem tartalmaz adatokat!"));
    EXPECT_EQ(cli({"datasets", "use", "nosuch"}).code, 1);
    EXPECT_EQ(cli({"datasets", "frobnicate"}).code, 2);

    // Before this folder and its tables.sqlite existed, the same name was refused with 1.
    QDir().mkpath(config.file("root/adat20"));
    QFile::copy(config.file("root/adatok/tables.sqlite"), config.file("root/adat20/tables.sqlite"));
    // Chosen as Adat20 but listed as adat20, so the case of the name does not matter.
    EXPECT_EQ(cli({"datasets", "use", "Adat20"}).code, 0);
    EXPECT_TRUE(cli({"datasets", "list"}).out.contains("* adat20"));
}

TEST_F(CliSystem, RebuildResetAndExport) {
    EXPECT_EQ(cli({"rebuild-working"}).code, 1);
    // A heading alone gives one newline, so this fails if the refused call had already emptied the
    // table.
    EXPECT_NE(dump("osszesit").count('\n'), 1);
    EXPECT_EQ(cli({"rebuild-working", "--yes"}).code, 0);
    for (const char* t : {"osszesit", "reszosszesit", "naplo"})
        EXPECT_EQ(dump(t).trimmed().count('\n'), 0) << t; // heading only

    QFile layout(config.file("root/Nracsr.txt"));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.close();
    EXPECT_EQ(cli({"reset-layouts"}).code, 0);
    EXPECT_FALSE(layout.exists());

    const CliRun ex = cli({"export-master", config.file("out/tablak.xlsx")});
    EXPECT_EQ(ex.code, 0) << ex.err.toStdString();
    EXPECT_TRUE(QFileInfo(config.file("out/tablak.xlsx")).size() > 0);
    EXPECT_EQ(cli({"export-master"}).code, 2);
}
