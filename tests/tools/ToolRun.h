#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace hvtest {

// The programs are built beside the tests: <build>/src/<name>.
inline QString builtProgram(const QString& name) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(self).dir().filePath(QStringLiteral("../src/") + name);
}

// An environment of their own: configuration, local data and temporary
// folder (where the single-instance lock lives) inside `folder`.
inline QProcessEnvironment toolEnvironment(const QString& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VIRADADOZ_CONFIG", folder);
    env.insert("VIRADADOZ_LOCALDATA", QDir(folder).filePath("local"));
    QDir().mkpath(QDir(folder).filePath("tmp"));
    env.insert("TMPDIR", QDir(folder).filePath("tmp"));
    QDir().mkpath(QDir(folder).filePath("run"));
    QFile::setPermissions(QDir(folder).filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", QDir(folder).filePath("run"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

} // namespace hvtest
