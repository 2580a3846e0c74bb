/*
 * Does the updater's work without any user interface, for the window and the batch run alike.
 * readFilepullSetup settles source, target and language, runFilepull copies with that setup and
 * turns the result into texts, and startMainProgramAfterPull starts the program from the same
 * target. Failures travel as texts in the returned structs or the error argument, so the caller
 * decides how to show them.
 */
#include "FilepullJob.h"

#include "platform/Aliases.h"
#include "platform/ConfigPaths.h"
#include "platform/FolderUpdate.h"
#include "platform/SettingsKey.h"
#include "platform/SiblingPrograms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace hv {

QString defaultFilepullSource() {
#ifdef Q_OS_WIN
    return QStringLiteral("\\\\server\\Dovudivov");
#else
    return QStringLiteral("/mnt/dovudivov");
#endif
}

FilepullSetup readFilepullSetup(const QString& target) {
    FilepullSetup s;
    s.target = target.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(target).absoluteFilePath();
    if (const auto key = SettingsKey::open(false))
        s.nyelv = key->readInteger(QStringLiteral("nyelv"));
    s.source = defaultFilepullSource();
    QString error;
    const auto folders = deriveProgramFolders(&error);
    // On this path sourceFile stays empty, but target and the built-in source are already set.
    if (!folders) {
        s.error = error;
        return s;
    }
    s.sourceFile = joinPath(folders->utvonal, QStringLiteral("text/filepull.txt"));
    QFile f(s.sourceFile);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Just the first line counts, and trimming removes its line end and stray blanks.
        const QString first = QString::fromUtf8(f.readLine()).trimmed();
        s.source = first;
    } else if (!QFileInfo::exists(s.sourceFile)) {
        // First run: the file is created with the built-in source.
        QDir().mkpath(QFileInfo(s.sourceFile).absolutePath());
        // QSaveFile puts the file in place at commit, so a failed write leaves no half-written one
        // for the next run to read. The folder is made first because QSaveFile does not create it.
        QSaveFile out(s.sourceFile);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Text) || out.write((s.source + '\n').toUtf8()) < 0 ||
            !out.commit())
            s.error = QStringLiteral("%1 cannot be written").arg(s.sourceFile);
    } else {
        s.error = QStringLiteral("%1 cannot be read").arg(s.sourceFile);
    }
    return s;
}

bool startMainProgramAfterPull(const FilepullSetup& s, QString* error) {
    const QString edition = filepullMainProgram(s.nyelv);
    // The edition is looked up in the target folder, the same one the start uses; an empty result
    // means it is not there.
    const QString program = siblingProgram(edition, s.target).isEmpty() ? QStringLiteral("viradadoz") : edition;
    return startSiblingProgram(program, {}, error, s.target);
}

FilepullOutcome runFilepull(const FilepullSetup& s, const std::function<bool(int, int)>& progress) {
    const FilepullTexts t = filepullTexts(s.nyelv);
    FolderUpdateOptions opt;
    // A source without the main program is not a program folder.
#ifdef Q_OS_WIN
    opt.requiredFiles = {QStringLiteral("viradadoz.exe")};
#else
    opt.requiredFiles = {QStringLiteral("viradadoz")};
#endif
    opt.progress = progress;
    // progress may be an empty function, as the batch run passes one.
    const FolderUpdateResult r = updateFolder(s.source, s.target, opt);
    FilepullOutcome o;
    switch (r.status) {
    case FolderUpdateResult::Status::Done:
        o.ok = true;
        o.message = t.success;
        break;
    case FolderUpdateResult::Status::SourceMissing:
        // With source /mnt/dovudivov the message is the prefix, that path and the suffix. Both
        // source failures read the same; an incomplete source also carries a detail.
        o.message = t.failedPrefix + s.source + t.notAvailableSuffix;
        break;
    case FolderUpdateResult::Status::SourceIncomplete:
        o.message = t.failedPrefix + s.source + t.notAvailableSuffix;
        o.detail = r.error;
        break;
    case FolderUpdateResult::Status::Failed:
        o.message = t.interrupted;
        o.detail = r.error;
        break;
    }
    return o;
}

} // namespace hv
