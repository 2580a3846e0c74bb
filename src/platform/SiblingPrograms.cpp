#include "platform/SiblingPrograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace hv {

QString siblingProgram(const QString& name, const QString& folder) {
#ifdef Q_OS_WIN
    const QString file = name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? name : name + ".exe";
#else
    const QString file = name;
#endif
    // Side by side in a build or on Windows; installed on Linux the companions live in
    // lib/viradadoz and the main program and the tool in bin.
    QStringList dirs;
    if (!folder.isEmpty()) {
        dirs << folder;
    } else {
        const QString app = QCoreApplication::applicationDirPath();
        dirs << app << QDir(app).filePath("../lib/viradadoz") << QDir(app).filePath("../../bin");
    }
    for (const QString& d : dirs) {
        const QDir dir(d);
        // Names are matched without regard to case, as on the system the programs came from.
        for (const QString& entry : dir.entryList(QDir::Files | QDir::Executable))
            if (entry.compare(file, Qt::CaseInsensitive) == 0)
                return QDir::cleanPath(dir.filePath(entry));
    }
    return {};
}

bool startSiblingProgram(const QString& name, const QStringList& arguments, QString* error, const QString& folder) {
    const QString path = siblingProgram(name, folder);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Das Programm %1 fehlt in %2.")
                         .arg(name, folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder);
        return false;
    }
    if (!QProcess::startDetached(path, arguments, QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("Das Programm %1 kann nicht gestartet werden.").arg(path);
        return false;
    }
    return true;
}

} // namespace hv
