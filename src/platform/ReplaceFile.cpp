/*
 * Saves bytes under a name by writing, flushing, syncing (except on Windows), closing and
 * renaming, in that order, so the name changes hands only once the content is complete.
 */
#include "platform/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace hv {

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error) {
    auto failed = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    const QFileInfo target(path);
    // isDir() follows links, so a link to a folder passes here and the rename replaces the link.
    if (target.isDir() && !target.isSymLink())
        return failed(QStringLiteral("ein Ordner mit diesem Namen ist im Weg"));
    // Made in the target's own folder, because a rename cannot cross file systems.
    QTemporaryFile tmp(QDir(target.absolutePath()).filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!tmp.open())
        return failed(tmp.errorString());
    if (tmp.write(bytes) != bytes.size() || !tmp.flush())
        return failed(tmp.errorString());
#ifndef Q_OS_WIN
    if (::fsync(tmp.handle()) != 0)
        return failed(QStringLiteral("die Datei kann nicht auf den Datenträger geschrieben werden"));
#endif
    tmp.close();
    // std::rename works on the names themselves: a link at the target is replaced, not followed.
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return failed(QStringLiteral("die Datei kann nicht ersetzt werden"));
    // Until here an early return lets the destructor delete the temporary file; after the rename
    // that name is gone.
    tmp.setAutoRemove(false);
    return true;
}

} // namespace hv
