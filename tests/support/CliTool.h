#pragma once

#include <QDir>
#include <QFileInfo>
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

// Runs the tool with a configuration folder and the arguments.
inline CliRun runCli(const QString& configDir, const QStringList& args) {
    QProcess p;
    p.start(cliTool(), QStringList{"--config", configDir} + args);
    EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace hvtest
