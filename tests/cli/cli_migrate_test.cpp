// Moving a data set to a database server and back with `migrate`: every table
// arrives whole or nothing changes, and --use switches the alias.
#include "support/CliTool.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

using hvtest::CliRun;

struct CliMigrate : ::testing::Test {
    hvtest::TempConfig config;
    hvtest::TempServerDatabase server;

    CliRun cli(const QStringList& args) { return hvtest::runCliWithDemo(config.path(), args); }
    QString serverLine() {
        QSettings s(config.file("aliases.cfg"), QSettings::IniFormat);
        return s.value("diploma/SERVER").toString();
    }
    QString tables() { return cli({"tables"}).out; }

    void SetUp() override { ASSERT_EQ(cli({"init", config.file("root"), "--demo"}).code, 0); }
};

} // namespace

TEST_F(CliMigrate, ToTheServerAndBackWithEveryRow) {
    const QString before = tables();
    const CliRun there = cli({"migrate", "--to", server.uri(), "--use", "--json"});
    ASSERT_EQ(there.code, 0) << there.err.toStdString();
    EXPECT_EQ(serverLine(), server.uri());
    const QJsonArray moved = there.json().value("tables").toArray();
    EXPECT_FALSE(moved.isEmpty());
    for (const QJsonValue& t : moved)
        EXPECT_TRUE(before.contains(QStringLiteral("%1\t").arg(t.toObject().value("table").toString())));
    // The tool now works on the server's tables: the same counts.
    EXPECT_EQ(tables(), before);

    // Back into the data folder: its old file holds rows and is not overwritten.
    const CliRun kept = cli({"migrate", "--to", "sqlite", "--use"});
    EXPECT_EQ(kept.code, 1);
    EXPECT_TRUE(kept.err.contains("nicht überschrieben")) << kept.err.toStdString();
    EXPECT_EQ(serverLine(), server.uri());
    ASSERT_TRUE(QFile::remove(config.file("root/adatok/tables.sqlite")));
    const CliRun back = cli({"migrate", "--to", "sqlite", "--use"});
    ASSERT_EQ(back.code, 0) << back.err.toStdString();
    EXPECT_TRUE(serverLine().isEmpty());
    EXPECT_EQ(tables(), before);
}

TEST_F(CliMigrate, RefusedTargetsChangeNothing) {
    struct Case {
        const char* what;
        QStringList args;
        const char* says;
    } cases[] = {
        {"password in the address", {"--to", "postgresql://hvtest:geheim@/x?host=/tmp", "--use"}, "Passwort"},
        {"no server there", {"--to", "postgresql://hvtest@/x?host=/nonexistent"}, "nicht erreichbar"},
        {"already in the data folder", {"--to", "sqlite"}, "schon im Datenordner"},
        {"no target", {"--to", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = cli(QStringList{"migrate"} + c.args);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("geheim"));
        EXPECT_TRUE(serverLine().isEmpty());
    }
    // A database that already holds tables is refused and keeps them.
    ASSERT_EQ(cli({"migrate", "--to", server.uri()}).code, 0);
    const CliRun again = cli({"migrate", "--to", server.uri(), "--use"});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("schon Tabellen")) << again.err.toStdString();
    EXPECT_TRUE(serverLine().isEmpty());
}
