/*
 * Stands in for painting by starting the painting program in place of this process with the same
 * arguments. handOver() does so before the command runs; the two report functions do it later if a
 * command reaches them after all.
 */
#include "cli/CliApplication.h"
#include "cli/Cli.h"
#include "cli/CliReport.h"
#include "platform/SiblingPrograms.h"

#include <QDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace hv::cli {

namespace {

// Kept for ensureGuiApplication() and writeReportPdf(), which are not given the arguments.
char** savedArgv = nullptr;

// Never returns when the painting program starts.
int startPaintingTool() {
    const QString path = siblingProgram(QString::fromLatin1(paintingToolName));
    if (path.isEmpty()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("Der Programmteil für Druck und Bilder (%1) fehlt neben %2.")
                                    .arg(QString::fromLatin1(paintingToolName),
                                         QDir::toNativeSeparators(QCoreApplication::applicationDirPath()))));
        return Refused;
    }
    const QByteArray file = QFile::encodeName(path);
    // execv() discards what is still in the stdio buffers, so they are flushed first.
    std::fflush(stdout);
    std::fflush(stderr);
    // On success execv() does not return, so the lines below run only on failure.
    execv(file.constData(), savedArgv);
    std::fprintf(stderr, "%s\n",
                 qPrintable(QStringLiteral("Der Programmteil für Druck und Bilder (%1) kann nicht gestartet werden: %2")
                                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)))));
    return Refused;
}

} // namespace

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, const Command*) {
    savedArgv = argv;
    return std::make_unique<QCoreApplication>(argc, argv);
}

std::optional<int> handOver(char** argv, const Command* command) {
    // A null command, from an unknown or missing word, also goes to the painting program.
    if (command && !command->needsGui)
        return std::nullopt;
    savedArgv = argv;
    return startPaintingTool();
}

// Reached only by a painting command that is not marked as one: the painting
// program runs it from the start (nothing has been written yet).
bool ensureGuiApplication() {
    startPaintingTool();
    return false;
}

int writeReportPdf(Context&, const QString&, const ReportDefinition&, const ReportDataSource&, ReportLayoutOptions,
                   const QString&) {
    return startPaintingTool();
}

} // namespace hv::cli
