/*
 * Connects the maintenance, update and help entries of the main menu to their actions. Backup,
 * restore, table and export commands go to one SystemCommands object, kept alive by a child of the
 * main window. The entries that hand over to another program or to the update page close this
 * program once the target has started, while the profile pages and the update list leave it
 * running. It also extends the hook that runs before the program quits with a backup.
 */
#include "shell/gui/WireSystem.h"

#include "data/TDM.h"
#include "platform/ConfigPaths.h"
#include "platform/Prompter.h"
#include "platform/SiblingPrograms.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"
#include "shell/HandOver.h"
#include "shell/Startup.h"
#include "shell/SystemCommands.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"

#include <QUrl>
#include <memory>

namespace hv {

namespace {

// Lives as long as the main window.
struct SystemMenu : QObject {
    std::unique_ptr<SystemCommands> cmds;
};

} // namespace

void wireSystem(StartupEnvironment& env) {
    AppContext* ctx = &env.ctx;
    // SystemCommands and the language fallback below both dereference ctx->dm, so without it the
    // entries stay unattached.
    if (!ctx->dm)
        return;
    TFrmdovudivov* main = &env.main;
    Prompter* p = &env.prompter;
    auto* holder = new SystemMenu;
    holder->setParent(main);
    // The folder is settled here, once: a LocalBackupFolder changed later does not reach the
    // existing SystemCommands.
    const QString local = ctx->LocalBackupFolder.isEmpty() ? localAppDataFolder() : ctx->LocalBackupFolder;
    holder->cmds = std::make_unique<SystemCommands>(*ctx->dm, *p, local, ctx->workingFolder());
    SystemCommands* cmds = holder->cmds.get();

    main->attach("actSpeichern", [cmds] { cmds->askAndBackup(); });
    main->attach("actKundeAuftrage", [cmds] { cmds->askAndRestore(); });
    main->attach("actZustandeTable", [cmds] { cmds->askAndRebuildWorkingTables(); });
    main->attach("actTableStandard", [cmds, main] {
        // The program closes only if the reset reports true; otherwise the user stays where they
        // were.
        if (cmds->resetGridLayouts())
            main->closeProgram();
    });
    main->attach("actTablesExport", [cmds] { cmds->exportMasterTables(); });

    // Hand-over: start the target, then end; a target that cannot be reached keeps the program open.
    auto openAndClose = [main, p](const QUrl& url) {
        // openUrl is an optional hook. When it is unset the page counts as not reachable, so the
        // user gets the message and the program stays open.
        if (main->openUrl && main->openUrl(url))
            main->closeProgram();
        else
            p->message(QStringLiteral("%1 kann nicht geöffnet werden.").arg(url.toString()), Prompter::Kind::Error);
    };
    main->attach("actUpdateInternet", [openAndClose] { openAndClose(webAddress(WebAddress::UpdateProgram)); });
    auto startAndClose = [main, p](const QString& program) {
        QString error;
        // The empty braces pass no arguments to the started program. On failure the text filled
        // into error is shown as it is.
        if (startSiblingProgram(program, {}, &error))
            main->closeProgram();
        else
            p->message(error, Prompter::Kind::Error);
    };
    main->attach("actDatenAlias", [startAndClose] { startAndClose(QStringLiteral("datapick")); });
    main->attach("actInterneAktualisierung", [startAndClose] { startAndClose(QStringLiteral("Filepull")); });

    auto profilePageOf = [main, p, ctx](WebAddress material) {
        // The language is read at the click, from the settings if there are any and else from the
        // data module.
        const int language = ctx->settings ? ctx->settings->languageIndex() : ctx->dm->language();
        // A material without a page for this language yields no URL, and the click then does
        // nothing. A page that opens does not close the program, unlike openAndClose.
        if (const auto url = profilePage(material, language))
            if (main->openUrl && !main->openUrl(*url))
                p->message(QStringLiteral("%1 kann nicht geöffnet werden.").arg(url->toString()),
                           Prompter::Kind::Error);
    };
    main->attach("actPvc", [profilePageOf] { profilePageOf(WebAddress::ProfilePvc); });
    main->attach("actHolz", [profilePageOf] { profilePageOf(WebAddress::ProfileHolz); });
    main->attach("actEingangstueren", [profilePageOf] { profilePageOf(WebAddress::ProfileTueren); });

    main->attach("actInternetVerbindung", [main, p, ctx] {
        downloadUpdateList(webAddress(WebAddress::UpdateList), joinPath(ctx->folders.utvonal, "text/updata.txt"), *p,
                           [main](const QString& file) {
                               // The callback receives a file path, hence fromLocalFile: parsed as
                               // a plain URL, a Windows path such as C:/text/updata.txt would have
                               // its drive letter taken for the scheme.
                               if (main->openUrl)
                                   main->openUrl(QUrl::fromLocalFile(file));
                           });
    });

    // "Beenden" backs up first; a failed backup is reported, the program still ends.
    auto previous = main->beforeQuit;
    // The hook set earlier is captured by value and run first; assigning without it would drop
    // whatever was registered before. Each further call of wireSystem would add one more backup to
    // the chain.
    main->beforeQuit = [cmds, previous] {
        if (previous)
            previous();
        cmds->backup();
    };
}

} // namespace hv
