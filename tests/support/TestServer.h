#pragma once

#include "data/DataSetMove.h"
#include "data/ServerConnection.h"
#include "platform/Aliases.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QString>
#include <atomic>
#include <gtest/gtest.h>

namespace hvtest {

// The database server of the test run: $HV_TEST_PG, else the throwaway cluster
// the test run starts (scripts/pg-test-server).
inline QString testServerBase() {
    const QString env = qEnvironmentVariable("HV_TEST_PG");
    if (!env.isEmpty())
        return env;
#ifdef HV_TEST_PG_DEFAULT
    return QStringLiteral(HV_TEST_PG_DEFAULT);
#else
    return {};
#endif
}

// A fresh, empty database on the test server for one test, dropped afterwards.
class TempServerDatabase {
public:
    TempServerDatabase() {
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("hvt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        m_admin = hv::ServerConnection::connect(testServerBase());
        m_admin->exec(QStringLiteral("CREATE DATABASE %1").arg(m_name));
    }
    ~TempServerDatabase() {
        try {
            m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (...) {
        }
    }
    QString uri() const { return hv::ServerConnection::withDatabase(testServerBase(), m_name); }
    hv::ServerConnection& admin() { return *m_admin; }

private:
    QString m_name;
    std::unique_ptr<hv::ServerConnection> m_admin;
};

// Moves the data set of the folders' data folder onto a fresh database of the
// test server and points the alias and the folders at it, as `migrate --use` does.
inline void moveToTestServer(hv::ProgramFolders& folders, TempServerDatabase& db) {
    hv::SilentPrompter quiet;
    {
        const auto from = hv::Store::open(folders.dataFolder());
        hv::moveToServer(*from, db.uri(), quiet);
    }
    hv::Aliases::setServer(QStringLiteral("diploma"), db.uri());
    folders.server = db.uri();
}

enum class Engine { Embedded, Server };

inline std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Server ? "Server" : "Embedded";
}

} // namespace hvtest
