// Chooses the data set the main program opens.
#include "TForm1.h"

#include "data/DataSetServer.h"
#include "platform/DataSets.h"
#include "platform/SiblingPrograms.h"

#include "platform/CommandLine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

// Runs --server first, then --use, and opens the window when neither is given. Exit code 2 stands
// for an unknown data-set name, 1 for an operation that failed.
int main(int argc, char** argv) {
    // Without a window no display is needed.
    const bool windowless = hv::hasAnyOption(argc, argv, {"help", "h", "help-all", "use", "server"});
    // TForm1 is a widget and needs the QApplication, so the options tested above must cover those
    // that return before the window is built. --start alone is not among them and opens the
    // window.
    std::unique_ptr<QCoreApplication> app(windowless ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("datapick"));
    // The window's caption alone: a display name of its own would be added to
    // the caption and cut it off at the window's narrow width.
    QGuiApplication::setApplicationDisplayName(hv::TForm1::caption());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Chooses the data set (adatok, adat10, adat20, adat30 below the program root) that the main program opens.\n"
        "Without options the selector window opens."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("use"), QStringLiteral("Switch to data set NAME without a window."), "NAME"});
    parser.addOption({QStringLiteral("start"), QStringLiteral("With --use: start the main program afterwards.")});
    parser.addOption(
        {QStringLiteral("server"),
         QStringLiteral("Keep the tables on the database server ADDRESS (postgresql://user@host:port/db; the "
                        "password from ~/.pgpass or PGPASSWORD); an empty ADDRESS: the data folder."),
         "ADDRESS"});
    parser.process(*app);

    // The server comes before the data set, as in the dialog. A failure here returns before --use
    // is looked at.
    if (parser.isSet("server")) {
        QString why;
        // The empty braces pass no password prompt, since there is no window to ask in.
        if (!hv::useServerDataSet(parser.value("server").trimmed(), {}, &why)) {
            std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
            return 1;
        }
        // With --server alone the work is done, and --start has no effect without --use.
        if (!parser.isSet("use"))
            return 0;
    }

    if (parser.isSet("use")) {
        // The name is turned into the index that useDataSet expects; a negative result means it is
        // not one of the choices.
        const int i = hv::findDataSetChoice(parser.value("use"));
        if (i < 0) {
            std::fprintf(stderr, "Unknown data set \"%s\" (adatok, adat10, adat20, adat30).\n",
                         qPrintable(parser.value("use")));
            return 2;
        }
        QString message;
        const hv::UseResult r = hv::useDataSet(i, &message);
        if (r != hv::UseResult::Switched)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        // The start does not depend on the switch: after a failed one the program is started all
        // the same. A failed start is only printed.
        if (parser.isSet("start")) {
            QString error;
            if (!hv::startSiblingProgram(QStringLiteral("viradadoz"), {}, &error))
                std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        }
        // The exit code reports the switch alone, so a script sees 0 even if the main program did
        // not start.
        return r == hv::UseResult::Switched ? 0 : 1;
    }

    hv::TForm1 w;
    w.show();
    return app->exec() == 0 ? 0 : 1;
}
