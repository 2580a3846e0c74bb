// The tool is a lean program plus a painting one it hands commands to.
#include "support/CliTool.h"

#include <QFile>
#include <QTemporaryDir>

using namespace hvtest;

namespace {

// Checks that the lean program and its painting partner act as one tool, and that the lean one
// reports a missing partner. The first test uses the normal runCli; the second needs runProgram to
// start a copy at a path of its own.
CliRun runProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// Commands only the painting program knows are still listed and run through the tool.
TEST(CliTwoPrograms, UsageListsEveryCommand) {
    QTemporaryDir cfg;
    const CliRun r = runCli(cfg.path(), {"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* word :
         {"  init [ROOT]", "  print KIND", "  pictures", "  select ", "  order show", "  load TABLE"})
        EXPECT_TRUE(r.out.contains(QLatin1String(word))) << word;
}

TEST(CliTwoPrograms, MissingPaintingPartIsReported) {
    QTemporaryDir dir;
    const QString lone = dir.filePath("viradadoz-cli");
    // Only the lean program is copied, so the new folder holds no viradadoz-cli-gui beside it.
    ASSERT_TRUE(QFile::copy(cliTool(), lone));
    const struct {
        QStringList args;
    } cases[] = {{{"print", "order", "--pdf", dir.filePath("o.pdf")}}, {{"init", dir.filePath("root")}}, {{"--help"}}};
    for (const auto& c : cases) {
        const CliRun r = runProgram(lone, QStringList{"--config", dir.filePath("cfg")} + c.args);
        EXPECT_EQ(r.code, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("viradadoz-cli-gui")) << r.err.toStdString();
    }
    // The refused init and print must leave nothing behind, neither a data folder nor a PDF.
    EXPECT_FALSE(QFile::exists(dir.filePath("root")));
    EXPECT_FALSE(QFile::exists(dir.filePath("o.pdf")));
}
