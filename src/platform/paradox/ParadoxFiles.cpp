/*
 * Finds files whose names may differ in case from the name asked for, by trying the exact path
 * first and then comparing the folder listing.
 */
#include "platform/paradox/ParadoxFiles.h"

#include <QDir>
#include <QFileInfo>

namespace hv::paradox {

QStringList filesNamedLike(const QString& folder, const QString& fileName) {
    QStringList found;
    const QDir dir(folder);
    // Hidden and system files are listed too. Sorting by name makes findTableFile() pick
    // predictably among several matches.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            found << dir.filePath(entry);
    return found;
}

QString findTableFile(const QString& folder, const QString& name) {
    QString fileName = name;
    if (QFileInfo(name).suffix().isEmpty())
        fileName += QStringLiteral(".db");
    const QString exact = QDir(folder).filePath(fileName);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList found = filesNamedLike(folder, fileName);
    return found.isEmpty() ? QString() : found.first();
}

QString findCompanionFile(const QString& tablePath, const QString& extension) {
    const QFileInfo fi(tablePath);
    // Only the last extension is replaced: "a.b.db" with "mb" gives "a.b.mb".
    return findTableFile(fi.path(), fi.completeBaseName() + QLatin1Char('.') + extension);
}

} // namespace hv::paradox
