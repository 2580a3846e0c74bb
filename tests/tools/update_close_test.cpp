// The updater closes a running main program through its single-instance
// channel, and tells the user in the language the settings keep.
#include "ToolRun.h"

#include "data/ProgramRoot.h"
#include "platform/SettingsKey.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace hv;

namespace {

// The code starts at -1, so a result that was never filled in does not look like success.
struct ProcessResult {
    int code = -1;
    QString out, err;
};

// The process limit of 90 seconds is longer than the 60 passed to --wait, so the updater can reach
// its own limit and report before the test gives up.
ProcessResult runUpdate(const QString& folder) {
    QProcess p;
    p.setProcessEnvironment(hvtest::toolEnvironment(folder));
    p.start(hvtest::builtProgram("Update"), {"--wait", "60"});
    EXPECT_TRUE(p.waitForFinished(90000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Update, ClosesTheRunningProgram) {
    hvtest::TempConfig config;
    ASSERT_TRUE(createProgramRoot(config.file("root"), true).ok);
    auto key = SettingsKey::open(true);
    key->writeInteger("nyelv", 1);
    // Written out before either program starts, as both are separate processes that read the
    // stored settings.
    key->sync();

    QProcess program;
    program.setProcessEnvironment(hvtest::toolEnvironment(config.path()));
    program.start(hvtest::builtProgram("viradadoz"), {});
    ASSERT_TRUE(program.waitForStarted());
    // It listens once its windows are built, in the user's runtime folder.
    const QString channel = QDir(config.file("run")).filePath(QStringLiteral("OneCopyMutex-%1.sock").arg(::getuid()));
    QDeadlineTimer ready(120000);
    // Ends when the channel appears, the program dies or two minutes pass. The check after the
    // loop tells the first from the other two and prints the program's errors.
    while (!QFileInfo::exists(channel) && program.state() == QProcess::Running && !ready.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(channel)) << program.readAllStandardError().toStdString();

    // Uses the same configuration folder as the running program, so both work with the same
    // runtime folder and the updater can find the channel.
    const ProcessResult r = runUpdate(config.path());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Aktualisieren Sie das Programm Viradadoz. Die Anwendung schließt!"))
        << r.out.toStdString();
    ASSERT_TRUE(program.waitForFinished(60000));
    // A normal exit with code 0 shows that the program closed itself on request and was not
    // killed.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The socket file has to disappear with the program, since its presence is what the wait above
    // takes as a sign of life.
    EXPECT_FALSE(QFileInfo::exists(channel));
}

TEST(Update, NothingRunningShowsTheWaitingNotice) {
    struct Case {
        int nyelv;
        const char* expected;
    };
    for (const Case& c : {Case{0, "Duzudid program frissítése folyamatban......"},
                          Case{4, "Please do not open the program until the update is installed!"}}) {
        SCOPED_TRACE(c.nyelv);
        // A new configuration for each language, so the value checked at the end cannot come from
        // the pass before. No program root is created, so the updater has to manage with settings
        // alone.
        hvtest::TempConfig config;
        auto key = SettingsKey::open(true);
        key->writeInteger("nyelv", c.nyelv);
        key->sync();
        const ProcessResult r = runUpdate(config.path());
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.contains(c.expected)) << r.out.toStdString();
        EXPECT_EQ(SettingsKey::open(false)->readInteger("verzio"), 0); // created when missing
    }
}
