/*
 * Tries out the two locks of the program, one for a single running copy and one for a data folder,
 * with real lock files in temporary folders. Both are taken, refused while someone holds them, and
 * taken over when the process named in the file has died. Two lock objects in this one process
 * play the part of two programs. The last test changes environment variables of the whole process
 * and puts them back at its end.
 */
#include "platform/DataSetLock.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace hv;

namespace {

// The id of a process that has certainly ended.
qint64 deadPid() {
    QProcess p;
    p.start("true");
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999;
}

// A lock file as a process that died while holding it leaves it behind.
void writeStaleLock(const QString& path, qint64 pid) {
    // Three lines: process id, program name, host name. The host must be this machine, since a
    // process id says nothing about processes elsewhere. A failed ASSERT leaves only this helper,
    // not the test that called it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(pid) + "\nviradadoz\n" + QSysInfo::machineHostName().toUtf8() + "\n");
}

} // namespace

TEST(SingleInstance, SecondCopyIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(first.isHeld());
    EXPECT_TRUE(first.lockFilePath().startsWith(dir.path() + "/OneCopyMutex"));
    {
        // The lock belongs to the object, not to the process: a second object on the same folder
        // is refused although both live in this test.
        SingleInstance second(dir.path());
        EXPECT_FALSE(second.acquire());
        EXPECT_FALSE(second.isHeld());
    }
    EXPECT_TRUE(first.acquire()); // asking again keeps it
    // The first object still exists when the third asks, so release() alone must free the lock,
    // without waiting for the destructor.
    first.release();
    SingleInstance third(dir.path());
    EXPECT_TRUE(third.acquire());
}

TEST(SingleInstance, LockOfADeadProcessIsTakenOver) {
    QTemporaryDir dir;
    // The path of the lock file is known before anything is locked, which lets the test put a dead
    // owner's file there first.
    SingleInstance probe(dir.path());
    writeStaleLock(probe.lockFilePath(), deadPid());
    EXPECT_TRUE(probe.acquire());
}

TEST(DataSetLock, HeldRefusedAndStale) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        // Sets up what the lock under test will find at its path.
        std::function<void(const QString& lockFile)> before;
        DataSetLock::Result expected;
    };
    // Declared outside the table so that the lock taken inside a case outlives its lambda and is
    // still held during the checks.
    std::unique_ptr<DataSetLock> holder;
    const Case cases[] = {
        {"free", [](const QString&) {}, DataSetLock::Result::Acquired},
        {"held by a running program",
         [&](const QString&) {
             holder = std::make_unique<DataSetLock>(dir.path());
             ASSERT_EQ(holder->tryLock(), DataSetLock::Result::Acquired);
         },
         DataSetLock::Result::HeldByOther},
        {"left by a dead program", [](const QString& f) { writeStaleLock(f, deadPid()); },
         DataSetLock::Result::Acquired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock of the previous case goes first, then its file, so that each case starts with
        // no lock file at all.
        holder.reset();
        QFile::remove(QDir(dir.path()).filePath(DataSetLock::fileName()));
        DataSetLock lock(dir.path());
        c.before(lock.lockFilePath());
        // Asked before tryLock(), while the lock under test holds nothing, so the answer concerns
        // only what the case prepared. A dead program's file must count as not held.
        EXPECT_EQ(DataSetLock::isHeld(dir.path()), c.expected == DataSetLock::Result::HeldByOther);
        EXPECT_EQ(lock.tryLock(), c.expected);
        EXPECT_EQ(lock.isLocked(), c.expected == DataSetLock::Result::Acquired);
        if (c.expected == DataSetLock::Result::HeldByOther) {
            EXPECT_TRUE(lock.refusalText().contains(dir.path()));
            // The holder sits in this process too, so the id it reports is our own.
            EXPECT_TRUE(lock.holder().contains(QString::number(QCoreApplication::applicationPid())));
        } else {
            // Held now: another writer is refused.
            QString who;
            EXPECT_TRUE(DataSetLock::isHeld(dir.path(), &who));
            EXPECT_FALSE(who.isEmpty());
            lock.unlock();
            EXPECT_FALSE(DataSetLock::isHeld(dir.path()));
        }
    }
}

TEST(DataSetLock, MissingFolderFailsWithThePath) {
    QTemporaryDir dir;
    DataSetLock lock(dir.filePath("fehlt"));
    // The folder is never created. That is a failure of its own kind, not a lock held by someone
    // else, and isHeld() answers no for it.
    EXPECT_EQ(lock.tryLock(), DataSetLock::Result::Failed);
    EXPECT_TRUE(lock.refusalText().contains(dir.filePath("fehlt")));
    EXPECT_FALSE(DataSetLock::isHeld(dir.filePath("fehlt")));
}

// The lock and the close channel live where only this user can put names.
TEST(SingleInstance, LivesInTheUsersOwnRuntimeFolder) {
    QTemporaryDir dir;
    // qgetenv() gives a null array for a variable that is not set, which restore below tells apart
    // from an empty value.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldTemp = qgetenv("TMPDIR"),
                     oldCache = qgetenv("XDG_CACHE_HOME");
    const QString runtime = dir.filePath("run"), temp = dir.filePath("tmp"), cache = dir.filePath("cache");
    for (const QString& d : {runtime, temp, cache})
        ASSERT_TRUE(QDir().mkpath(d));
    qputenv("TMPDIR", QFile::encodeName(temp));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));

    // Another user's file of the lock's name in the shared temporary folder blocks nothing.
    {
        // A temporary SingleInstance on this folder supplies the file name, so the test does not
        // repeat how it is built.
        QFile squatter(QDir(temp).filePath(QFileInfo(SingleInstance(temp).lockFilePath()).fileName()));
        ASSERT_TRUE(squatter.open(QIODevice::WriteOnly));
        squatter.write("1\nother\nhost\n");
    }
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString folder;
    };
    // The fallback folder carries the user id, so users sharing a temporary folder get separate
    // ones.
    const QString own = QDir(temp).filePath(QStringLiteral("viradadoz-%1").arg(::getuid()));
    // The order matters: the third case still runs without XDG_RUNTIME_DIR, which the second one
    // removed, and has to clear away the folder that the second one left.
    const Case cases[] = {
        {"the runtime folder", [&] { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime)); }, runtime},
        {"no runtime folder", [&] { qunsetenv("XDG_RUNTIME_DIR"); }, own},
        {"a link in the way",
         [&] {
             QDir(own).removeRecursively();
             // The link leads to an existing folder, yet it must not be followed: the choice moves
             // on to the cache folder.
             ASSERT_TRUE(QFile::link(dir.path(), own));
         },
         QDir(cache).filePath("viradadoz-run")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Built without a folder, so it chooses one from the environment as the case has just set
        // it.
        SingleInstance instance;
        EXPECT_EQ(QFileInfo(instance.lockFilePath()).absolutePath(), c.folder);
        EXPECT_TRUE(instance.serverName().startsWith(c.folder + "/"));
        // No group or other rights may remain, also on the runtime folder that mkpath() made above
        // with ordinary rights.
        EXPECT_EQ(QFile(c.folder).permissions() & others, QFileDevice::Permissions{});
        EXPECT_TRUE(instance.acquire());
    }
    auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_RUNTIME_DIR", oldRuntime);
    restore("TMPDIR", oldTemp);
    restore("XDG_CACHE_HOME", oldCache);
}
