/*
 * Runs pdftotext and Python as child processes and hands back what they print. A missing program
 * gives an empty result, as does a pdftotext run that fails or takes over 30 seconds.
 */
#include "support/ExternalTools.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace hvtest {

QString pdfText(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::optional<ProcessOutput> runOpenpyxl(const QString& script, const QStringList& args) {
    QStringList candidates;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    // The python3 found first on the path may lack openpyxl while the system's has it, so both are
    // probed in this order.
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        candidates << QStringLiteral("/usr/bin/python3");
    for (const QString& python : candidates) {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            continue;
        QProcess p;
        p.start(python, QStringList{QStringLiteral("-c"), script} + args);
        // A script that runs out of time isn't tried with the next Python. Its exit code isn't
        // checked, so callers must judge by the output.
        if (!p.waitForFinished(60000))
            return std::nullopt;
        return ProcessOutput{QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    return std::nullopt;
}

} // namespace hvtest
