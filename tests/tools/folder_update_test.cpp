// Installing a newer program folder: swapped in whole or not at all.
#include "ToolRun.h"

#include "data/ProgramRoot.h"
#include "platform/FolderUpdate.h"
#include "platform/SettingsKey.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDirIterator>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// Creates missing parent folders and replaces an existing file's content. A failed ASSERT ends
// this helper but not its caller.
void write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Relative path -> content of every file below a folder.
QMap<QString, QByteArray> contents(const QString& root) {
    // Two such maps are equal only if paths and contents agree, so one comparison finds missing,
    // added and altered files. Hidden files are included, so strays with a leading dot count as
    // well.
    QMap<QString, QByteArray> m;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        m.insert(QDir(root).relativeFilePath(p), f.readAll());
    }
    return m;
}

// Lists hidden folders beside the target that are named after it: for install/Dovudivov, names in
// install that begin with ".Dovudivov.". An empty list means that no working folder stayed behind.
QStringList leftovers(const QString& target) {
    const QFileInfo t(target);
    return t.absoluteDir().entryList({"." + t.fileName() + ".*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Covers the three situations a merge meets: files on both sides, one that only the installation
// has, and one that only the source has. The snapshot of the target is what a failed update is
// measured against.
struct FolderUpdate : ::testing::Test {
    hvtest::TempConfig dir;
    QString source, target;
    QMap<QString, QByteArray> installed;

    void SetUp() override {
        source = dir.file("share/Dovudivov");
        target = dir.file("install/Dovudivov");
        write(target + "/viradadoz", "old program");
        write(target + "/help/index.html", "old help");
        write(target + "/adatok/tables.sqlite", "the user's data");
        installed = contents(target);
        write(source + "/viradadoz", "new program");
        write(source + "/help/index.html", "new help");
        write(source + "/icon/hatter.jpg", "new picture");
    }
};

} // namespace

TEST_F(FolderUpdate, CompleteCopyIsLaidOverTheInstalledFolder) {
    FolderUpdateOptions opt;
    // Written in capitals on purpose: the required name has to match the file viradadoz whatever
    // its case.
    opt.requiredFiles = {"VIRADADOZ"};
    const FolderUpdateResult r = updateFolder(source, target, opt);
    ASSERT_EQ(r.status, FolderUpdateResult::Status::Done) << r.error.toStdString();
    // Counts the three files of the source; the user's data that stays in place is not among them.
    EXPECT_EQ(r.filesCopied, 3);
    const auto now = contents(target);
    EXPECT_EQ(now.value("viradadoz"), "new program");
    EXPECT_EQ(now.value("help/index.html"), "new help");
    EXPECT_EQ(now.value("icon/hatter.jpg"), "new picture");
    EXPECT_EQ(now.value("adatok/tables.sqlite"), "the user's data"); // files only the installation has stay
    EXPECT_EQ(leftovers(target), QStringList{});
    // The source has to be copied and not moved, since other installations may take their files
    // from it.
    EXPECT_EQ(contents(source).value("viradadoz"), "new program");
}

TEST_F(FolderUpdate, BadSourcesAndInterruptionsLeaveTheInstallationAsItWas) {
    struct Case {
        const char* name;
        QString source;
        QStringList required;
        int cancelAt; // progress step that cancels; 0: never
        FolderUpdateResult::Status expected;
    };
    write(dir.file("half/readme.txt"), "no program here");
    QDir().mkpath(dir.file("empty"));
    // The empty folder is refused although its case requires no file, so an empty source counts as
    // incomplete in itself. Naming the target as its own source has to fail too.
    const QList<Case> cases{
        {"missing", dir.file("nowhere"), {}, 0, FolderUpdateResult::Status::SourceMissing},
        {"without the program", dir.file("half"), {"viradadoz"}, 0, FolderUpdateResult::Status::SourceIncomplete},
        {"empty", dir.file("empty"), {}, 0, FolderUpdateResult::Status::SourceIncomplete},
        {"cancelled half-way", source, {"viradadoz"}, 4, FolderUpdateResult::Status::Failed},
        {"same folder", target, {}, 0, FolderUpdateResult::Status::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderUpdateOptions opt;
        opt.requiredFiles = c.required;
        // The callback returns false to stop. With 4, steps below 4 go on and step 4 cancels;
        // cases with 0 run without a callback.
        if (c.cancelAt)
            opt.progress = [&](int done, int) { return done < c.cancelAt; };
        const FolderUpdateResult r = updateFolder(c.source, target, opt);
        EXPECT_EQ(r.status, c.expected);
        // Checked after each case, so a damaged target is reported under the case that caused it.
        EXPECT_EQ(contents(target), installed);
        EXPECT_EQ(leftovers(target), QStringList{});
    }
}

TEST_F(FolderUpdate, KilledFilepullLeavesAWorkingProgram) {
    // Enough to copy that the copy is still running when it is killed.
    for (int i = 0; i < 200; ++i)
        write(QStringLiteral("%1/lib/part%2.bin").arg(source).arg(i), QByteArray(256 * 1024, char('a' + i % 26)));
    ASSERT_TRUE(createProgramRoot(dir.file("root"), false).ok);
    // Filepull takes its source from this file. It is written after the root is created, so it
    // replaces whatever stood there.
    write(dir.file("root/text/filepull.txt"), (source + "\n").toUtf8());
    // Holds 203 files: 200 parts of 256 KiB, together 50 MiB, and the three from SetUp.
    const auto fresh = contents(source);

    QProcess p;
    p.setProcessEnvironment(hvtest::toolEnvironment(dir.path()));
    p.start(hvtest::builtProgram("Filepull"), {"--batch", "--no-start", "--target", target});
    // Without a started process, the loop below would end at once and the kill would test nothing.
    ASSERT_TRUE(p.waitForStarted());
    // Kill it as soon as its staging folder shows up (or when it is done).
    while (p.state() == QProcess::Running && leftovers(target).isEmpty())
        QThread::usleep(500);
    // On Unix this ends the process without letting it clean up, which is the point of the test.
    // If it has already finished, the call does nothing.
    p.kill();
    // Waits until the process is gone, so that nothing still writes while the target is read.
    p.waitForFinished();

    // Either the old installation or the complete new one, never a mixture.
    const auto after = contents(target);
    // The program file decides which state is expected. If it is old, the whole folder must equal
    // the snapshot; if it is new, all source files must be there with their new content.
    if (after.value("viradadoz") == "old program") {
        EXPECT_EQ(after, installed);
    } else {
        EXPECT_EQ(after.value("viradadoz"), "new program");
        for (auto it = fresh.begin(); it != fresh.end(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }

    // The next run clears what the killed one left and completes.
    QProcess again;
    again.setProcessEnvironment(hvtest::toolEnvironment(dir.path()));
    again.start(hvtest::builtProgram("Filepull"), {"--batch", "--no-start", "--target", target});
    ASSERT_TRUE(again.waitForFinished(120000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    // Shows that the second run also removed the folder that the killed one could not clear.
    EXPECT_EQ(leftovers(target), QStringList{});
    const auto done = contents(target);
    for (auto it = fresh.begin(); it != fresh.end(); ++it)
        EXPECT_EQ(done.value(it.key()), it.value()) << it.key().toStdString();
    // The source has no such file, so the loop above does not cover it; the user's data has to
    // survive both runs.
    EXPECT_EQ(done.value("adatok/tables.sqlite"), "the user's data");
}

TEST_F(FolderUpdate, FilepullMessagesFollowTheLanguage) {
    ASSERT_TRUE(createProgramRoot(dir.file("root"), false).ok);
    struct Case {
        int nyelv;
        QString source;
        QString expected;
        int exitCode;
    };
    // The failure texts contain the source path, so the message has to name the folder that was
    // not found. The last case uses a complete source and ends with exit code 0.
    const QList<Case> cases{
        {1, dir.file("nowhere"), "Die Aktualisierung ist fehlgeschlagen.. " + dir.file("nowhere") + "  nicht verfügbar.", 1},
        {3, dir.file("nowhere"), "Update failed.." + dir.file("nowhere") + "  not available.", 1},
        {0, source, "Frissítés sikereres!", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nyelv);
        write(dir.file("root/text/filepull.txt"), (c.source + "\n").toUtf8());
        auto key = SettingsKey::open(true);
        key->writeInteger("nyelv", c.nyelv);
        // The child is a separate process and reads the stored settings, so the language has to be
        // written out before it starts.
        key->sync();
        QProcess p;
        p.setProcessEnvironment(hvtest::toolEnvironment(dir.path()));
        p.start(hvtest::builtProgram("Filepull"), {"--batch", "--no-start", "--target", target});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.exitCode);
        // Joins both streams, so the check does not depend on which of them carries the message.
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_TRUE(out.contains(c.expected)) << out.toStdString();
    }
}

TEST_F(FolderUpdate, FirstRunWritesTheDefaultSource) {
    ASSERT_TRUE(createProgramRoot(dir.file("root"), false).ok);
    // Removing the file recreates the state of a first run, whatever the creation of the root
    // wrote.
    QFile::remove(dir.file("root/text/filepull.txt"));
    QProcess p;
    p.setProcessEnvironment(hvtest::toolEnvironment(dir.path()));
    p.start(hvtest::builtProgram("Filepull"), {"--batch", "--no-start", "--target", target});
    // Only the end of the run is required here, not its exit code. What counts is that a source
    // was written and that the installation stayed as it was.
    ASSERT_TRUE(p.waitForFinished(60000));
    QFile f(dir.file("root/text/filepull.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readLine().trimmed().isEmpty());
    EXPECT_EQ(contents(target), installed);
}
