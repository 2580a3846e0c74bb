/*
 * Brings the program up in a fixed order and then runs the event loop. Options come first, then
 * identity, translations, icon and fonts, then the instance claim, the data set, the folders and
 * finally the windows. Several stages can end the start early with an exit code. The context, the
 * prompter and the startup object are locals shared by reference with the main window, so they are
 * declared before it and outlive it.
 */
#include "shell/gui/Application.h"

#include "platform/SingleInstance.h"
#include "render/AppIcon.h"
#include "render/NewDataSet.h"
#include "render/ReportFonts.h"
#include "session/AppContext.h"
#include "shell/Startup.h"
#include "shell/gui/ApplicationOptions.h"
#include "shell/gui/FirstStart.h"
#include "shell/gui/HelpFile.h"
#include "shell/gui/QtTranslations.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/Tfrmnyito.h"
#include "shell/gui/WindowSetup.h"
#include "ui/WidgetPrompter.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

namespace hv {

// Returns 0 after help or version, 2 for wrong usage, 1 when a later start stage fails or is
// declined, and otherwise the result of the event loop.
int runApplication(int argc, char** argv) {
    QStringList words;
    // Decoded by hand, because QApplication::arguments() needs the application object, which does
    // not exist yet.
    for (int i = 0; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> code = answerInformationOptions(words))
        return *code;
    QApplication app(argc, argv);
    // Runs ahead of the settings and alias lookups below, since --config works by setting an
    // environment variable.
    if (const std::optional<int> code = applyProgramOptions(QApplication::arguments()))
        return *code;
    setUpApplicationIdentity();
    installQtTranslations(storedDescriptionLanguage());
    QApplication::setDesktopFileName(QStringLiteral("org.viradadoz.Viradadoz"));
    QIcon icon;
    for (int n : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(drawAppIcon(n)));
    QApplication::setWindowIcon(icon);
    registerReportFonts();

    WidgetPrompter prompter;
    AppContext ctx;
    ctx.prompter = &prompter;
    Startup startup(ctx, prompter);
    // A second copy says that the program already runs, and ends.
    SingleInstance instance;
    if (!startup.claimInstance(instance)) {
        std::fprintf(stderr, "%s\n", qPrintable(Startup::alreadyRunningText()));
        return 1;
    }
    if (!dataSetConfigured() && !offerFirstDataSet(prompter))
        return 1;
    if (!startup.deriveFolders())
        return 1;

    TFrmdovudivov main(ctx, startup);
    prompter.setParent(&main);
    StartupEnvironment env{ctx, startup, main, prompter};
    std::unique_ptr<Tfrmnyito> splash;
    // The second callback creates the splash and has to be called before the first, which advances
    // it without a test for null.
    const bool made = createProgramWindows(
        env,
        [&](const QString& step) {
            if (step == QLatin1String("HelpFile"))
                main.setHelpFile(locateHelpFile(ctx.folders.utvonal,
                                                QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
            splash->advance();
        },
        [&] {
            splash = std::make_unique<Tfrmnyito>(startup.splashPicture(), Startup::kStartupSteps);
            splash->show();
            // The event loop is not running yet, so the splash is painted at once and pending
            // events are handled by hand.
            splash->repaint();
            QApplication::processEvents();
            splash->advance();
        });
    // Closed before the result is tested, so the splash is gone on failure too.
    splash.reset();
    if (!made)
        return 1;

    // An updater asks through the channel beside the lock: open windows are
    // closed, then the program ends as "Beenden" would, without the backup.
    instance.listenForCloseRequests(QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName(), [&main] {
        // Dialogs can be nested, so the topmost is closed again and again. The limit of 32 ends
        // the loop when a dialog refuses to close and stays the active one.
        for (int guard = 0; guard < 32; ++guard) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == &main)
                break;
            modal->close();
        }
        main.closeProgram();
        QCoreApplication::quit();
    });

    main.show();
    return app.exec();
}

} // namespace hv
