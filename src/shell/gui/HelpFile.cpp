#include "shell/gui/HelpFile.h"

#include "platform/ConfigPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

static void initHelpResource() {
    Q_INIT_RESOURCE(mainhelp);
}

namespace hv {

QString locateHelpFile(const QString& programRoot, const QString& cacheFolder) {
    const QString appDir = QCoreApplication::applicationDirPath();
    QStringList candidates{joinPath(appDir, "help/index.html"), joinPath(appDir, "../share/viradadoz/help/index.html")};
    if (!programRoot.isEmpty())
        candidates.prepend(joinPath(programRoot, "help/index.html"));
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile())
            return QFileInfo(c).absoluteFilePath();

    initHelpResource();
    const QString target = joinPath(cacheFolder, "help/index.html");
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(":/viradadoz/help/index.html"), target))
        return {};
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

} // namespace hv
