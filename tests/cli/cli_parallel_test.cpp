// Several runs of the tool on one data set at the same time: readers and
// writers wait for each other instead of failing.
#include "cli/CliTool.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Starts three shell loops at once on one demo data set and expects each of their 150 runs to
// succeed: 30 listings, 30 adds with a listing after each, and 30 adds with a table overview after
// each. A failed run echoes its name to standard output, and the test gathers these names as
// failures. Error texts go to a shared file that is only read to explain a failure.
TEST(CliParallel, ThreeLoopsOfReadersAndWritersAllSucceed) {
    hvtest::TempConfig config;
    const hvtest::CliTool cli(config);
    ASSERT_TRUE(QFileInfo(cli.path()).isExecutable());
    const hvtest::CliResult init = cli.run({"init", config.file("root"), "--demo"});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    ASSERT_EQ(cli.run({"order", "clear"}).code, 0);

    // Each loop prints one line per failed run; the loops differ in what they write.
    const QString tool = cli.path() + " --config '" + config.path() + "'";
    const QString loops[] = {
        "for i in $(seq 1 30); do " + tool + " order show >/dev/null 2>>err || echo \"show $i\"; done",
        "for i in $(seq 1 30); do " + tool + " order add 2100001 $i >/dev/null 2>>err || echo \"add $i\"; "
            + tool + " order show >/dev/null 2>>err || echo \"show $i\"; done",
        "for i in $(seq 1 30); do " + tool + " order add 2100002 $i >/dev/null 2>>err || echo \"add2 $i\"; "
            + tool + " tables >/dev/null 2>>err || echo \"tables $i\"; done",
    };
    std::vector<std::unique_ptr<QProcess>> running;
    // All loops are started before the first wait; waiting inside this loop would run them one
    // after the other and test no overlap.
    for (const QString& loop : loops) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VIRADADOZ_DEMO", HV_DEMO_DIR);
        p->setProcessEnvironment(env);
        // The loops append to a relative "err", so the working directory decides where that file
        // lands; it is read back from the config directory below.
        p->setWorkingDirectory(config.path());
        p->start("bash", {"-c", loop});
        running.push_back(std::move(p));
    }
    QStringList failures;
    for (auto& p : running) {
        ASSERT_TRUE(p->waitForFinished(600000));
        failures << QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    QFile err(config.file("err"));
    const QString errors = err.open(QIODevice::ReadOnly) ? QString::fromUtf8(err.readAll()) : QString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(", ").toStdString() << "\n" << errors.toStdString();

    // A last listing shows that the data set can still be read after the concurrent writes.
    const hvtest::CliResult shown = cli.run({"order", "show", "--json"});
    ASSERT_EQ(shown.code, 0) << shown.err.toStdString();
}

} // namespace
