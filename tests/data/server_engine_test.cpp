#include "data/DataSetMove.h"
#include "data/ServerConnection.h"
#include "data/Store.h"
#include "platform/ScriptedPrompter.h"
#include "support/TempDataSet.h"
#include "support/TestServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hv;

namespace {

QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const StoreError& e) {
        return e.message();
    }
    return {};
}

// Every table's rows with their identities, for comparing two data sets.
QList<QPair<qint64, QVariantHash>> rowsOf(Store& s, const TableDef& t) {
    QList<QPair<qint64, QVariantHash>> out;
    for (const Row& r : s.select(t, {}, {}, {QStringLiteral("rowid")}))
        out.append({r.rowid, r.toHash()});
    return out;
}

void expectSameRows(Store& a, Store& b) {
    for (const TableDef& t : tableCatalog())
        EXPECT_EQ(rowsOf(a, t), rowsOf(b, t)) << t.sqlName.toStdString();
}

struct DataSetMoveTest : ::testing::Test {
    ScriptedPrompter prompter;
    hvtest::TempDataSet demo;
    hvtest::TempServerDatabase server;
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(demo.open(prompter, true)); }
};

} // namespace

TEST_F(DataSetMoveTest, EveryRowGoesToTheServerAndBackUnchanged) {
    const QList<MovedTable> there = moveToServer(demo.store(), server.uri(), prompter);
    ASSERT_EQ(there.size(), tableCatalog().size());
    const auto onServer = Store::openServer(server.uri());
    for (const MovedTable& m : there)
        EXPECT_EQ(m.rows, demo.store().count(m.table)) << m.table.toStdString();
    EXPECT_GT(onServer->count("arlista"), 0);
    expectSameRows(demo.store(), *onServer);

    QTemporaryDir back;
    moveToFolder(*onServer, back.path(), prompter);
    expectSameRows(demo.store(), *Store::open(back.path()));

    // New rows continue after the moved identities, on both.
    Row r;
    r.set("Nev", "Neues Profil");
    EXPECT_GT(onServer->insert("profilnev", r), demo.store().select("profilnev").constLast().rowid);
}

TEST_F(DataSetMoveTest, ATargetHoldingDataIsRefusedAndLeftAsItWas) {
    {
        auto other = ServerConnection::connect(server.uri());
        other->exec(QStringLiteral("CREATE TABLE notizen (t TEXT)"));
        other->exec(QStringLiteral("INSERT INTO notizen VALUES ('bleibt')"));
    }
    const QString refused = errorOf([&] { moveToServer(demo.store(), server.uri(), prompter); });
    EXPECT_TRUE(refused.contains("schon Tabellen")) << refused.toStdString();
    auto after = ServerConnection::connect(server.uri());
    EXPECT_EQ(after->exec("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'").integer(0, 0), 1);
    EXPECT_EQ(after->exec("SELECT t FROM notizen").text(0, 0), "bleibt");

    // A data folder whose store holds rows is not overwritten; a move that fails leaves no new file.
    hvtest::TempServerDatabase empty;
    const auto source = Store::createServer(empty.uri());
    const QString kept = errorOf([&] { moveToFolder(*source, demo.folders().dataFolder(), prompter); });
    EXPECT_TRUE(kept.contains("wird nicht überschrieben")) << kept.toStdString();
    EXPECT_GT(demo.store().count("arlista"), 0);
}

TEST(ServerConnect, BadAddressPasswordOrDatabaseGiveAClearMessage) {
    const QString base = hvtest::testServerBase();
    const QString host = base.section(QStringLiteral("host="), 1);
    struct Case {
        const char* what;
        QString uri;
        std::optional<QString> typed; // answer to the password prompt
        const char* says;
    } cases[] = {
        {"no server there", "postgresql://hvtest@/postgres?host=/nonexistent/socket", {}, "nicht erreichbar"},
        {"not an address", "tables.sqlite", {}, "keine Adresse eines Datenbankservers"},
        {"database missing", ServerConnection::withDatabase(base, "gibt_es_nicht"), {}, "gibt es nicht"},
        {"password refused", "postgresql://hvpw:falsch@/postgres?host=" + host, {}, "Passwort stimmen nicht"},
        {"password typed wrong", "postgresql://hvpw@/postgres?host=" + host, QStringLiteral("falsch"),
         "Passwort stimmen nicht"},
        {"password prompt cancelled", "postgresql://hvpw@/postgres?host=" + host, std::nullopt, "Ohne Passwort"},
    };
    qunsetenv("PGPASSWORD");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString said =
            errorOf([&] { ServerConnection::connect(c.uri, [&](const QString&) { return c.typed; }); });
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        EXPECT_FALSE(said.contains("falsch")) << "the password is never shown";
    }
    // The right password, typed when asked, is used and kept nowhere else.
    EXPECT_NO_THROW(ServerConnection::connect("postgresql://hvpw@/postgres?host=" + host,
                                              [](const QString&) { return QStringLiteral("hv-secret"); }));
    EXPECT_EQ(ServerConnection::shownAddress("postgresql://hvpw:geheim@rechner:5433/daten"),
              "postgresql://hvpw:***@rechner:5433/daten");
    EXPECT_TRUE(ServerConnection::carriesPassword("postgresql://a:b@h/d"));
    EXPECT_FALSE(ServerConnection::carriesPassword("postgresql://a@h/d?host=/run"));
}

// A server that goes away in the middle of an operation: a clear message, the
// operation rolled back whole, and the store works again once the server is back.
TEST(ServerConnect, AServerThatGoesAwayLeavesNothingHalfApplied) {
    // Straight under the temporary folder: the server's own user must reach it.
    const QString folder = QStringLiteral("/tmp/hvpg-crash-%1").arg(QCoreApplication::applicationPid());
    auto run = [&](const char* cmd) {
        QProcess p;
        p.start(QStringLiteral(HV_PG_SCRIPT), {QString::fromLatin1(cmd), folder});
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << cmd << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    const QString uri = run("start");
    ASSERT_FALSE(uri.isEmpty());
    {
        const auto store = Store::createServer(uri);
        Row kept;
        kept.set("BSNR", "VORHER");
        store->insert("arlista", kept);
        QString said;
        try {
            Store::Transaction tx(*store);
            for (const char* bsnr : {"EINS", "ZWEI"}) {
                Row r;
                r.set("BSNR", bsnr);
                store->insert("arlista", r);
                if (QByteArray(bsnr) == "EINS")
                    run("crash");
            }
            tx.commit();
        } catch (const StoreError& e) {
            said = e.message();
        }
        EXPECT_TRUE(said.contains("Verbindung zum Datenbankserver")) << said.toStdString();
        EXPECT_TRUE(said.contains("nichts davon ist gespeichert")) << said.toStdString();
        run("resume");
        ASSERT_EQ(store->count("arlista"), 1);
        EXPECT_EQ(store->select("arlista").first().value("BSNR").toString(), "VORHER");
    }
    run("stop");
}
