/*
 * Finds the per-user folders for configuration, data and run-time files, and joins paths. The
 * environment is read on each call, so a changed variable takes effect at once. The configuration
 * and run-time folders are created on the way; the other two are only named.
 */
#include "platform/ConfigPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifndef Q_OS_WIN
// A folder (not a link) of this user that only this user may enter; one of
// ours with wider rights is narrowed.
static bool isPrivateFolder(const QString& path) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    // lstat does not follow a link, so a link to a folder fails the folder test.
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // 077 covers the rights of group and others: 0755 leaves 055, so the folder is narrowed to
    // 0700, and it is refused if that fails.
    return (st.st_mode & 077) == 0 || ::chmod(name.constData(), 0700) == 0;
}

static bool makePrivateFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // An existing folder is no failure here, but it must pass the same check as a new one.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(path);
}
#endif

QString runtimeFolder() {
#ifdef Q_OS_WIN
    return QDir::tempPath(); // per user there
#else
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivateFolder(xdg))
        return QDir::cleanPath(xdg);
    // The user id in the name keeps users apart in a shared temp folder.
    const QString temp = QDir(QDir::tempPath()).filePath(QStringLiteral("viradadoz-%1").arg(::getuid()));
    if (makePrivateFolder(temp))
        return temp;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QDir().mkpath(cache);
    const QString own = QDir(cache).filePath(QStringLiteral("viradadoz-run"));
    makePrivateFolder(own);
    return own;
#endif
}

QString joinPath(const QString& folder, const QString& name) {
    QString n = name;
    n.replace('\\', '/');
    while (n.startsWith("./"))
        n = n.mid(2);
    // Leading separators go, so that a name like "/text/a.csv" is taken relative to the folder.
    while (n.startsWith('/'))
        n = n.mid(1);
    QString f = folder;
    f.replace('\\', '/');
    // Without a folder the name stays relative; adding a separator would make it absolute.
    if (f.isEmpty())
        return n;
    if (!f.endsWith('/'))
        f += '/';
    // Folder "C:\hv\" and name ".\text\a.csv" give "C:/hv/text/a.csv".
    return QDir::cleanPath(f + n);
}

} // namespace hv
