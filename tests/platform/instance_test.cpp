#include "platform/DataSetLock.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        SingleInstance second(dir.path());
        EXPECT_FALSE(second.acquire());
        EXPECT_FALSE(second.isHeld());
    }
    EXPECT_TRUE(first.acquire()); // asking again keeps it
    first.release();
    SingleInstance third(dir.path());
    EXPECT_TRUE(third.acquire());
}

TEST(SingleInstance, LockOfADeadProcessIsTakenOver) {
    QTemporaryDir dir;
    SingleInstance probe(dir.path());
    writeStaleLock(probe.lockFilePath(), deadPid());
    EXPECT_TRUE(probe.acquire());
}

TEST(DataSetLock, HeldRefusedAndStale) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::function<void(const QString& lockFile)> before;
        DataSetLock::Result expected;
    };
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
        holder.reset();
        QFile::remove(QDir(dir.path()).filePath(DataSetLock::fileName()));
        DataSetLock lock(dir.path());
        c.before(lock.lockFilePath());
        EXPECT_EQ(DataSetLock::isHeld(dir.path()), c.expected == DataSetLock::Result::HeldByOther);
        EXPECT_EQ(lock.tryLock(), c.expected);
        EXPECT_EQ(lock.isLocked(), c.expected == DataSetLock::Result::Acquired);
        if (c.expected == DataSetLock::Result::HeldByOther) {
            EXPECT_TRUE(lock.refusalText().contains(dir.path()));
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
    EXPECT_EQ(lock.tryLock(), DataSetLock::Result::Failed);
    EXPECT_TRUE(lock.refusalText().contains(dir.filePath("fehlt")));
    EXPECT_FALSE(DataSetLock::isHeld(dir.filePath("fehlt")));
}
