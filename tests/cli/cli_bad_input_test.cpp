// Bad input to the tool: a clear message, exit code 1, and the data set as it was.
#include "cli/CliTool.h"
#include "platform/paradox/ParadoxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Each test works on its own demo data set. The configuration is declared before the tool, which
// keeps a reference to it; members are initialised in that order.
struct CliBadInput : ::testing::Test {
    hvtest::TempConfig config;
    hvtest::CliTool cli{config};
    QString store() const { return config.file("root/adatok/tables.sqlite"); }

    void SetUp() override {
        ASSERT_TRUE(QFileInfo(cli.path()).isExecutable()) << cli.path().toStdString();
        const hvtest::CliResult init = cli.run({"init", config.file("root"), "--demo"});
        ASSERT_EQ(init.code, 0) << init.err.toStdString();
    }
    // Reads the count from the tool's own table listing: tab-separated, the name in the first
    // field and the rows in the third. A table not listed gives -1, which differs from an empty
    // one.
    int rows(const QString& table) {
        for (const QString& line : cli.run({"tables"}).out.split('\n'))
            if (line.section('\t', 0, 0) == table)
                return line.section('\t', 2, 2).toInt();
        return -1;
    }
};

TEST_F(CliBadInput, MissingOrEmptiedStoreIsRefusedNamingTheFile) {
    struct Case {
        const char* what;
        bool keepEmptyFile;
    } cases[] = {{"missing", false}, {"zero length", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SQLite's side files go too, so that nothing of the old database remains beside the
        // missing or empty file.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(store() + suffix);
        if (c.keepEmptyFile)
            cli.write("root/adatok/tables.sqlite", {});
        // Two reading commands and a writing one, since each must refuse the store.
        for (const QStringList& args : {QStringList{"tables"}, QStringList{"order", "show"},
                                        QStringList{"settings", "set", "tarolo.Arfolyam", "300"}}) {
            const hvtest::CliResult r = cli.run(args);
            EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(r.err.contains(store())) << r.err.toStdString();
        }
        // SQLite normally creates a missing database when opening it. The refused commands must
        // neither do that nor fill the empty file.
        EXPECT_EQ(QFileInfo::exists(store()), c.keepEmptyFile);
        if (c.keepEmptyFile)
            EXPECT_EQ(QFileInfo(store()).size(), 0);
    }
}

TEST_F(CliBadInput, LoadsThatWouldSpoilATableAreRefused) {
    struct Case {
        const char* what;
        const char* table;
        // The NUL case passes its length, 16 bytes of header and 6 of data, because a plain C
        // string would end at the NUL. The octal escape takes three digits, so the key is X, NUL,
        // 1.
        QByteArray csv;
        const char* says;
    } cases[] = {
        {"settings header only", "tarolo", "Grupp5,Grupp1,MRL1,MRL2,MRL3,MRL4,MRL5,Pant,IP\n", "genau eine Zeile"},
        {"blank key", "vevo", "Vevokod,Vevonev\nX1,a\n,b\n", "Pflichtfeld ist leer (Vevokod)"},
        {"another code page", "vevo", "Vevokod,Vevonev\nX1,Gy\xf5r\n", "UTF-8"},
        {"NUL in a key", "vevo", QByteArray("Vevokod,Vevonev\nX\0001,a\n", 22), "NUL"},
    };
    // Counted before the loop, so that each refused load is compared with the untouched tables.
    const int settingsRows = rows("tarolo"), customers = rows("vevo");
    ASSERT_EQ(settingsRows, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const hvtest::CliResult r = cli.run({"load", c.table, cli.write("in.csv", c.csv)});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(rows("tarolo"), settingsRows);
        EXPECT_EQ(rows("vevo"), customers);
    }
}

TEST_F(CliBadInput, OnlyTheProgramsSettingsCanBeSet) {
    // The name is refused for writing and, below, for reading as well; the two accepted names show
    // that the command itself works.
    const hvtest::CliResult bad = cli.run({"settings", "set", "AdminPasswordHash", "x"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains("keine Einstellung")) << bad.err.toStdString();
    EXPECT_EQ(cli.run({"settings", "get", "AdminPasswordHash"}).code, 1);
    EXPECT_EQ(cli.run({"settings", "set", "naplo", "1"}).code, 0);
    EXPECT_EQ(cli.run({"settings", "set", "transfer", config.path()}).code, 0);
}

TEST_F(CliBadInput, LegacyImportThatWouldEmptyATableExitsOneAndKeepsIt) {
    const int customers = rows("vevo");
    // With no customers at the start, the unchanged count at the end would prove nothing.
    ASSERT_GT(customers, 0);
    const QString old = config.file("old");
    QDir().mkpath(old);
    using PT = hv::paradox::FieldType;
    QString error;
    // Every key blank: nothing of the file can be taken.
    ASSERT_TRUE(hv::paradox::ParadoxWriter::writeTable(QDir(old).filePath("VEVO.DB"),
                                                       {{"Vevokod", PT::Alpha, 8}, {"Vevonev", PT::Alpha, 40}},
                                                       {{QVariant(), "a"}, {QVariant(), "b"}}, {}, &error))
        << error.toStdString();
    const hvtest::CliResult r = cli.run({"import-legacy", old, "--json"});
    // The refusal shows in the exit code and also in the JSON, which is still printed. VEVO is the
    // only file in the folder, so its entry is looked for first in the list.
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_FALSE(r.json().value("ok").toBool());
    EXPECT_TRUE(r.json().value("tables").toArray().at(0).toObject().value("refused").toBool());
    EXPECT_EQ(rows("vevo"), customers);
}

} // namespace
