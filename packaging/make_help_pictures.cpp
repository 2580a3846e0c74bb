// Pictures of the windows for the manual, taken from the running program
// (offscreen, on a fresh demo data set), so they always show the windows as
// they are: OUTDIR/<window class>.png for every window the manual shows.
#include "platform/ScriptedPrompter.h"
#include "render/NewDataSet.h"
#include "render/ReportFonts.h"
#include "session/AppContext.h"
#include "shell/Startup.h"
#include "shell/gui/HelpFile.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <clocale>
#include <cstdio>

using namespace hv;

namespace {

// Searches all widgets of the application, hidden ones included, and returns the first top-level
// one whose class name or object name matches. Child widgets with a matching name are passed over,
// and the result is null if nothing fits.
QWidget* findWindow(const QString& name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->isWindow() && (windowClassName(w) == name || w->objectName() == name))
            return w;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_help_pictures OUTDIR\n");
        return 2;
    }
    // The platform is chosen while QApplication is constructed, so this must be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application and the windows, so the folder is removed only after they
    // are destroyed.
    QTemporaryDir tmp;
    qputenv("VIRADADOZ_CONFIG", tmp.filePath("config").toUtf8());
    QApplication app(argc, argv);
    // On Unix, constructing QApplication takes the locale from the environment, so this has to
    // follow it. Otherwise C number functions could expect a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    registerReportFonts();
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    ScriptedPrompter prompter; // a picture run never waits for an answer
    const NewDataSetResult created = createDataSet(tmp.filePath("dovudivov"), true, 0, prompter);
    if (!created.ok) {
        std::fprintf(stderr, "make_help_pictures: %s\n", qPrintable(created.error));
        return 1;
    }
    AppContext ctx;
    ctx.prompter = &prompter;
    ctx.LocalBackupFolder = tmp.filePath("local");
    Startup startup(ctx, prompter);
    if (!startup.deriveFolders())
        return 1;
    TFrmdovudivov main(ctx, startup);
    StartupEnvironment env{ctx, startup, main, prompter};
    // The windows must exist before the loop below, which only looks them up and never creates
    // one.
    if (!createProgramWindows(env))
        return 1;
    main.show();
    main.activate();
    QApplication::processEvents();

    int missing = 0;
    const QStringList names = windowsWithHelpPages();
    for (const QString& name : names) {
        QWidget* w = findWindow(name);
        if (!w) {
            std::fprintf(stderr, "make_help_pictures: no window %s\n", qPrintable(name));
            // A window that is not found does not end the run: the others are still taken and the
            // exit code stays 0.
            ++missing;
            continue;
        }
        // Remembered so that a window opened just for its picture is hidden again, while one that
        // was already showing, such as the main window, stays open.
        const bool wasVisible = w->isVisible();
        if (!wasVisible)
            w->show();
        // Lets the events queued by showing the window be handled before the picture is taken.
        QApplication::processEvents();
        // A picture that cannot be saved ends the run at once with code 1, unlike a missing
        // window.
        if (!w->grab().save(QDir(out).filePath(QStringLiteral("%1.png").arg(name))))
            return 1;
        if (!wasVisible)
            w->hide();
    }
    // Each name reaching this point was either saved or counted as missing, so the difference is
    // the number of pictures: 40 names with 2 missing give 38.
    std::fprintf(stderr, "make_help_pictures: %d pictures, %d windows not built\n", int(names.size()) - missing,
                 missing);
    return 0;
}
