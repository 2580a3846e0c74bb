// Asking the running copy to close through the channel beside its lock.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace hv;

namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

} // namespace

TEST(SingleInstanceClose, TheRunningCopyAnswersWithItsNameAndLetsGo) {
    ensureApplication();
    QTemporaryDir dir;
    std::atomic<bool> listening = false, asked = false;
    // The running copy, on a thread of its own with its own event loop.
    std::thread running([&] {
        SingleInstance copy(dir.path());
        ASSERT_TRUE(copy.acquire());
        QEventLoop loop;
        ASSERT_TRUE(copy.listenForCloseRequests("DUZUDID", [&] {
            asked = true;
            loop.quit();
        }));
        listening = true;
        loop.exec();
    });
    while (!listening)
        QThread::msleep(10);

    SingleInstance updater(dir.path());
    EXPECT_FALSE(updater.acquire()); // the copy holds the lock
    const auto answer = updater.requestClose(20000);
    running.join();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->programName, "DUZUDID");
    EXPECT_TRUE(answer->ended);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(updater.acquire());
}

TEST(SingleInstanceClose, NobodyToAsk) {
    ensureApplication();
    QTemporaryDir dir;
    SingleInstance probe(dir.path());
    EXPECT_FALSE(probe.requestClose(100).has_value());
    // Only the holder of the lock may listen.
    SingleInstance holder(dir.path());
    ASSERT_TRUE(holder.acquire());
    SingleInstance other(dir.path());
    EXPECT_FALSE(other.listenForCloseRequests("x", [] {}));
    EXPECT_TRUE(holder.listenForCloseRequests("x", [] {}));
    EXPECT_TRUE(QFileInfo::exists(holder.serverName()));
    holder.release();
    EXPECT_FALSE(QFileInfo::exists(holder.serverName()));
}
