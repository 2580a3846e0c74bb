#include "platform/ConfigPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace hv {

QString configFolder() {
    QString dir = qEnvironmentVariable("VIRADADOZ_CONFIG");
    if (dir.isEmpty())
        dir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("viradadoz");
    QDir().mkpath(dir);
    return dir;
}

QString localAppDataFolder() {
    const QString dir = qEnvironmentVariable("VIRADADOZ_LOCALDATA");
    if (!dir.isEmpty())
        return dir;
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); // %LOCALAPPDATA%
#else
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("viradadoz");
#endif
}

QString defaultProgramRoot() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("viradadoz/dovudivov");
}

QString joinPath(const QString& folder, const QString& name) {
    QString n = name;
    n.replace('\\', '/');
    while (n.startsWith("./"))
        n = n.mid(2);
    while (n.startsWith('/'))
        n = n.mid(1);
    QString f = folder;
    f.replace('\\', '/');
    if (f.isEmpty())
        return n;
    if (!f.endsWith('/'))
        f += '/';
    return QDir::cleanPath(f + n);
}

} // namespace hv
