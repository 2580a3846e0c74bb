/*
 * Runs the command-line tool as a child process and hands back its exit code and both output
 * streams, so tests judge it from outside. Each run is pointed at the temporary configuration
 * folder, where write() also places input files. The TempConfig is held by reference and must
 * outlive the CliTool.
 */
#pragma once

// Runs the built viradadoz-cli against a temporary configuration folder.
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace hvtest {

struct CliResult {
    int code = -1;
    QString out, err;
    // Output that is not a JSON object gives an empty object, so lookups yield undefined values.
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

class CliTool {
public:
    explicit CliTool(const TempConfig& config) : m_config(config) {}

    // The tool is built beside the tests: <build>/src/viradadoz-cli.
    static QString path() {
        // Resolved from the running test binary, so the working directory does not matter.
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return QFileInfo(self).dir().filePath(QStringLiteral("../src/viradadoz-cli"));
    }
    QStringList prefix() const { return {QStringLiteral("--config"), m_config.path()}; }

    CliResult run(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VIRADADOZ_DEMO", HV_DEMO_DIR);
        p.setProcessEnvironment(env);
        p.start(path(), prefix() + args);
        // Waits up to two minutes. EXPECT is used because ASSERT cannot return from a function
        // with a result.
        EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // A file in the configuration folder with the given bytes; its path.
    QString write(const QString& name, const QByteArray& bytes) const {
        const QString file = m_config.file(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // An existing file is replaced; empty bytes leave a file of zero length.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return file;
    }

private:
    const TempConfig& m_config;
};

} // namespace hvtest
