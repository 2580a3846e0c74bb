/*
 * Updates a program folder by building the complete new one beside it and swapping the two.
 * updateFolder() checks the source, clears what an earlier run left, links the installed files
 * into a staging folder, lays the source files over them and renames the result into place.
 * Installed files that the source lacks are therefore kept. The names made by sibling() are what
 * cleanUpFolderUpdate() later searches for, so a killed run can be tidied up by the next.
 */
#include "platform/FolderUpdate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace hv {

namespace {

// The search patterns in cleanUpFolderUpdate() spell these markers out again; a change here has to
// be made there too.
const QString kStaging = QStringLiteral(".pull-");
const QString kRetired = QStringLiteral(".retired-");

// For the target app and the first marker this gives a name like .app.pull-1a2b3c4d. It lies in
// the target's own parent folder, so that the swap is a plain rename and not a copy between file
// systems.
QString sibling(const QString& target, const QString& marker) {
    const QFileInfo t(target);
    return t.absoluteDir().filePath(QStringLiteral(".%1%2%3")
                                        .arg(t.fileName(), marker, QUuid::createUuid().toString(QUuid::Id128).left(8)));
}

// Lists files only, as paths relative to root: a folder without files does not reach the staging
// folder.
QStringList filesBelow(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    return files;
}

// Links (or copies) the installed files into the staging folder: unchanged
// files cost nothing and the installed ones are never written to.
bool linkOrCopy(const QString& from, const QString& to) {
#ifndef Q_OS_WIN
    // A hard link fails across file systems or where they are not supported; the copy below then
    // takes over.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
#endif
    return QFile::copy(from, to);
}

// Forces the copied bytes to disk, so that the swap does not put a file in place whose content is
// still unwritten.
bool syncFile(const QString& path) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path);
    return true;
#endif
}

// Swaps two folders in one step where the system allows it.
bool exchange(const QString& a, const QString& b) {
#if defined(Q_OS_LINUX) && defined(SYS_renameat2) && defined(RENAME_EXCHANGE)
    // A kernel or file system without this exchange makes the call fail, and updateFolder() falls
    // back to two renames.
    return ::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                     QFile::encodeName(b).constData(), RENAME_EXCHANGE) == 0;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    return false;
#endif
}

bool containsNoCase(const QStringList& files, const QString& name) {
    for (const QString& f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void cleanUpFolderUpdate(const QString& target) {
    const QFileInfo t(target);
    const QDir parent = t.absoluteDir();
    const QStringList leftovers =
        parent.entryList({QStringLiteral(".%1.pull-*").arg(t.fileName()), QStringLiteral(".%1.retired-*").arg(t.fileName())},
                         QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : leftovers) {
        const QString path = parent.filePath(name);
        // Killed between the two renames of a non-atomic swap: the retired
        // folder is the installed program.
        if (!t.exists() && name.contains(kRetired)) {
            QDir().rename(path, t.absoluteFilePath());
            continue;
        }
        // With the target in place, a staging folder is unfinished work and a retired one is the
        // old program.
        QDir(path).removeRecursively();
    }
}

FolderUpdateResult updateFolder(const QString& source, const QString& target, const FolderUpdateOptions& options) {
    FolderUpdateResult r;
    if (source.trimmed().isEmpty() || !QFileInfo(source).isDir()) {
        r.status = FolderUpdateResult::Status::SourceMissing;
        return r;
    }
    const QStringList sourceFiles = filesBelow(source);
    QStringList missing;
    for (const QString& f : options.requiredFiles)
        if (!containsNoCase(sourceFiles, f))
            missing << f;
    if (sourceFiles.isEmpty() || !missing.isEmpty()) {
        r.status = FolderUpdateResult::Status::SourceIncomplete;
        r.error = missing.isEmpty() ? QStringLiteral("%1 is empty").arg(source)
                                    : QStringLiteral("%1 lacks %2").arg(source, missing.join(QStringLiteral(", ")));
        return r;
    }
    if (QDir(QFileInfo(target).absoluteFilePath()).absolutePath() == QDir(QFileInfo(source).absoluteFilePath()).absolutePath()) {
        r.status = FolderUpdateResult::Status::Failed;
        r.error = QStringLiteral("Source and destination are the same folder: %1").arg(source);
        return r;
    }
    // Runs before the installed files are listed, because it may first have to put back a target
    // that a killed run had set aside.
    cleanUpFolderUpdate(target);

    const QString staging = sibling(target, kStaging);
    // Each failure from here on goes through this, so the staging folder does not outlive the
    // call.
    auto fail = [&](const QString& error) {
        QDir(staging).removeRecursively();
        r.status = FolderUpdateResult::Status::Failed;
        r.error = error;
        return r;
    };
    if (!QDir().mkpath(staging))
        return fail(QStringLiteral("Cannot create %1").arg(staging));

    const QStringList installed = QFileInfo(target).isDir() ? filesBelow(target) : QStringList{};
    // A file present on both sides counts twice, as it is linked first and replaced later: 200
    // installed and 50 source files make 250 steps.
    const int total = int(installed.size() + sourceFiles.size());
    int done = 0;
    auto step = [&] {
        ++done;
        return !options.progress || options.progress(done, total);
    };
    for (const QString& f : installed) {
        const QString to = QDir(staging).filePath(f);
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (!linkOrCopy(QDir(target).filePath(f), to))
            return fail(QStringLiteral("Cannot copy %1").arg(QDir(target).filePath(f)));
        if (!step())
            return fail(QStringLiteral("cancelled"));
    }
    for (const QString& f : sourceFiles) {
        const QString from = QDir(source).filePath(f);
        const QString to = QDir(staging).filePath(f);
        QDir().mkpath(QFileInfo(to).absolutePath());
        // A linked installed file is replaced, never written through.
        if (QFileInfo::exists(to) && !QFile::remove(to))
            return fail(QStringLiteral("Cannot replace %1").arg(to));
        // QFile::copy() does not overwrite, another reason for the removal above. Comparing the
        // sizes catches a copy that was cut short.
        if (!QFile::copy(from, to) || QFileInfo(to).size() != QFileInfo(from).size() || !syncFile(to))
            return fail(QStringLiteral("Cannot copy %1").arg(from));
        QFile::setPermissions(to, QFileInfo(from).permissions());
        ++r.filesCopied;
        if (!step())
            return fail(QStringLiteral("cancelled"));
    }

    // Complete: swap it in.
    const QString absTarget = QFileInfo(target).absoluteFilePath();
    if (!QFileInfo(target).exists()) {
        if (!QDir().rename(staging, absTarget))
            return fail(QStringLiteral("Cannot move %1 to %2").arg(staging, absTarget));
    } else if (exchange(staging, absTarget)) {
        QDir(staging).removeRecursively(); // now holds the old program
    } else {
        // Between the next two renames no target exists; the retired name is what lets
        // cleanUpFolderUpdate() recover from a kill at that moment.
        const QString retired = sibling(target, kRetired);
        if (!QDir().rename(absTarget, retired))
            return fail(QStringLiteral("Cannot replace %1 (is the program still running?)").arg(absTarget));
        if (!QDir().rename(staging, absTarget)) {
            // The old program goes back before fail() deletes the staging folder.
            QDir().rename(retired, absTarget);
            return fail(QStringLiteral("Cannot move %1 to %2").arg(staging, absTarget));
        }
        // Deleted only now that the new folder is in place; whatever remains is cleared by the
        // next run.
        QDir(retired).removeRecursively();
    }
    r.status = FolderUpdateResult::Status::Done;
    return r;
}

} // namespace hv
