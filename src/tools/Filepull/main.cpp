// Installs a newer program folder from the configured source.
#include "FilepullJob.h"
#include "TFilepulls.h"

#include "platform/CommandLine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

// Without --batch the window does everything and the exit code is 0 whatever the outcome. With it,
// the same steps run in sequence on the terminal: setup, copy, message, start.
int main(int argc, char** argv) {
    // Without a window no display is needed.
    const bool windowless = hv::hasAnyOption(argc, argv, {"help", "h", "help-all", "batch"});
    // The parser needs an application object, so the kind of application is chosen beforehand from
    // the raw arguments.
    std::unique_ptr<QCoreApplication> app(windowless ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("Filepull"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("File pull"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Copies a newer program folder from the source named in text/filepull.txt of the program root over the "
        "install folder, then starts the main program. The copy is swapped in only when it is complete."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("batch"), QStringLiteral("Copy without a window; messages go to the terminal.")});
    parser.addOption(
        {QStringLiteral("target"), QStringLiteral("Install folder (default: this program's folder)."), "DIR"});
    parser.addOption({QStringLiteral("no-start"), QStringLiteral("With --batch: do not start the main program.")});
    // Ends the process itself after --help or an unknown option, so nothing is copied then.
    parser.process(*app);

    const QString target = parser.value("target");
    if (!parser.isSet("batch")) {
        hv::TFilepulls w(target);
        w.show();
        app->exec();
        return 0;
    }
    const hv::FilepullSetup s = hv::readFilepullSetup(target);
    // A setup error does not stop the run: the setup still holds the built-in source, and the copy
    // is tried with it.
    if (!s.error.isEmpty())
        std::fprintf(stderr, "%s\n", s.error.toLocal8Bit().constData());
    const hv::FilepullOutcome o = hv::runFilepull(s, {});
    std::fprintf(o.ok ? stdout : stderr, "%s\n", o.message.toLocal8Bit().constData());
    if (!o.detail.isEmpty())
        std::fprintf(stderr, "%s\n", o.detail.toLocal8Bit().constData());
    // The main program is started after a failed copy too. A failed start is printed but leaves
    // the exit code alone, which tells about the copy.
    if (!parser.isSet("no-start")) {
        QString error;
        if (!hv::startMainProgramAfterPull(s, &error))
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    }
    return o.ok ? 0 : 1;
}
