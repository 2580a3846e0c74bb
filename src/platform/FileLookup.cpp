#include "platform/FileLookup.h"

#include <QDir>
#include <QFileInfo>

namespace hv {

QString findFileNoCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // a folder of that name is no file
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

} // namespace hv
