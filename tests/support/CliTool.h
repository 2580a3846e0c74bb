#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace hvtest {

// One run of the built command-line tool.
struct CliRun {
    int code = -1;
    QString out, err;
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

// The tool is built beside the tests: <build>/src/viradadoz-cli.
inline QString cliTool() {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(self).dir().filePath(QStringLiteral("../src/viradadoz-cli"));
}

// Runs the tool with a configuration folder and the arguments; `env` is added
// to the environment (e.g. VIRADADOZ_DEMO for `init --demo`).
inline CliRun runCli(const QString& configDir, const QStringList& args, const QHash<QString, QString>& env = {},
                     int timeoutMs = 60000) {
    QProcess p;
    if (!env.isEmpty()) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (auto it = env.begin(); it != env.end(); ++it)
            e.insert(it.key(), it.value());
        p.setProcessEnvironment(e);
    }
    p.start(cliTool(), QStringList{"--config", configDir} + args);
    EXPECT_TRUE(p.waitForFinished(timeoutMs)) << args.join(' ').toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The same with the demo data set of the source tree at hand.
inline CliRun runCliWithDemo(const QString& configDir, const QStringList& args) {
    return runCli(configDir, args, {{QStringLiteral("VIRADADOZ_DEMO"), QStringLiteral(HV_DEMO_DIR)}});
}

// Loads CSV text into a table of the demo-backed data set through the tool
// (the file goes beside the configuration). Call through ASSERT_NO_FATAL_FAILURE.
inline void loadCsvWithCli(const QString& configDir, const QString& table, const QByteArray& csv,
                           bool append = false) {
    const QString path = QDir(configDir).filePath(table + ".csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(csv);
    f.close();
    const CliRun r =
        runCliWithDemo(configDir, QStringList{"load", table, path} + (append ? QStringList{"--append"} : QStringList{}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
}

} // namespace hvtest
