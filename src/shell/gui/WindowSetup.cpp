/*
 * Creates the program's windows and connects them to the main menu and the start-up.
 * createProgramWindows() goes through the creation steps, opens the data module at its step and
 * finally calls wireWindows(). The wiring functions publish the settings and order models in the
 * AppContext, store hooks in Startup and attach commands to menu entries. Their order matters:
 * wireOrders() uses the dialogs and the settings model made by wireSettings() and
 * wireConfigurator(), and later functions look up windows made before them.
 */
#include "shell/gui/WindowSetup.h"

#include "configurator/gui/Tfrmkival.h"
#include "data/TDM.h"
#include "legacy/LegacyImport.h"
#include "orders/GridLayout.h"
#include "orders/OrderCollection.h"
#include "orders/OrderSettings.h"
#include "orders/gui/OrderExportUi.h"
#include "orders/gui/OrderPrinting.h"
#include "orders/gui/TFrmkigyujt.h"
#include "orders/gui/TFrmqrosszesit.h"
#include "platform/SettingsKey.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"
#include "shell/Startup.h"
#include "shell/gui/TFrmbeallit.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WireJobList.h"
#include "shell/gui/WireLinks.h"
#include "shell/gui/WireManualSearch.h"
#include "shell/gui/WireMasterdata.h"
#include "shell/gui/WirePriceList.h"
#include "shell/gui/WireProfilesStock.h"
#include "shell/gui/WireSales.h"
#include "shell/gui/WireSystem.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <memory>

namespace hv {

// Each window of the program is created here once and reused for the whole
// run; a window is reached from the main menu by attaching its command to the
// menu entry (TFrmdovudivov::attach). Entries without a window stay disabled.

namespace {

// The models behind the windows. It becomes the main window's last child, so
// Qt deletes the windows (children of the main window) before the models they use.
struct Windows : QObject {
    AppContext* ctx = nullptr;
    std::unique_ptr<SettingsModel> settings;
    std::unique_ptr<OrderCollection> orders;
    TFrmbeallit* beallit = nullptr;
    Tfrmkival* kival = nullptr;
    TFrmkigyujt* kigyujt = nullptr;

    // The body runs before the members are destroyed, so the report window is released while both
    // models still exist. Clearing the context's pointers keeps later code from reaching deleted
    // models.
    ~Windows() override {
        TFrmqrosszesit::release();
        if (ctx) {
            ctx->settings = nullptr;
            ctx->orders = nullptr;
        }
    }
};

// Runs before wireConfigurator() and wireOrders(), because the order window takes both the
// settings model and this dialog from `w`.
void wireSettings(StartupEnvironment& env, Windows& w) {
    w.settings = std::make_unique<SettingsModel>(*env.ctx.dm, env.prompter);
    w.settings->setDecimalSeparator(env.ctx.DecimalText);
    env.ctx.settings = w.settings.get();
    w.beallit = new TFrmbeallit(*w.settings, &env.main);

    SettingsModel* s = w.settings.get();
    AppContext* ctx = &env.ctx;
    // Reads DecimalText again at each call, so a separator changed since the wiring is in place
    // before the settings are applied. The hooks hold plain pointers and may be called only while
    // the model lives.
    env.startup.applySettings = [s, ctx] {
        s->setDecimalSeparator(ctx->DecimalText);
        s->apply();
    };
    env.startup.restoreSettings = [s] {
        s->restoreFromRegistry();
        s->restoreStartupChoices();
    };
    env.startup.createRegistryDefaults = [s] { s->createMissingRegistryValues(); };
    env.startup.setSettingsFooter = [s](const QString& text) { s->setFooterText(text); };
    env.startup.updateBoxTicked = [s] { return s->updateShortcut(); };

    TFrmbeallit* dlg = w.beallit;
    env.main.attach("actStandart", [s, dlg] {
        // The dialog is shared with the order window, which switches automatic exchange off. Each
        // opener therefore sets the flag itself just before exec().
        s->setAutoExchangeEnabled(true);
        dlg->exec();
    });
}

// "Garnitur": the set selection dialog; its choices come back from the registry at start-up.
void wireConfigurator(StartupEnvironment& env, Windows& w) {
    w.kival = new Tfrmkival(env.ctx, &env.main);
    Tfrmkival* dlg = w.kival;
    Startup* startup = &env.startup;
    // Copied before the hook is replaced, so a hook set earlier still runs, and runs first.
    auto previous = env.startup.restoreConfigurator;
    env.startup.restoreConfigurator = [dlg, previous] {
        if (previous)
            previous();
        dlg->restoreFromRegistry();
    };
    env.main.attach("actGarnitur", [dlg, startup] {
        startup->openSettingsKey();
        // A waiting price list is read in before the dialog opens. The hook is set by
        // wirePriceList(), after this function has run, so it is looked up at the click and not
        // captured here.
        if (startup->priceListRefreshPending() && startup->refreshPriceList)
            startup->refreshPriceList();
        dlg->exec();
    });
}

// The order collection window: opened by "Weiter.." of the dialog and by "Artikel".
void wireOrders(StartupEnvironment& env, Windows& w) {
    AppContext* ctx = &env.ctx;
    w.orders = std::make_unique<OrderCollection>(*ctx->dm, env.prompter, ctx->workingFolder());
    OrderCollection* orders = w.orders.get();
    ctx->orders = orders;
    // Asked anew at each call: the live settings model if the context has one, otherwise the
    // values in the data store.
    orders->settingsSource = [ctx] {
        return ctx->settings ? orderSettingsFrom(*ctx->settings) : orderSettingsFromStore(*ctx->dm);
    };
    w.kigyujt = new TFrmkigyujt(*ctx, &env.main);
    TFrmkigyujt* win = w.kigyujt;
    Tfrmkival* dlg = w.kival;
    TFrmbeallit* settingsDlg = w.beallit;
    SettingsModel* settings = w.settings.get();

    // The selection dialog and the order window know each other only through these callbacks. The
    // collection is started from the configurator's choices, the dialog opens the order window,
    // and the order window can close the dialog.
    dlg->onBeforeExpand = [orders] { orders->startFromConfigurator(); };
    dlg->showOrderWindow = [win] { win->exec(); };
    win->onCloseSelection = [dlg] { dlg->close(); };
    win->onPrint = [ctx, win](int tag) { printOrder(*ctx, tag, win); };
    win->onJournalReport = [ctx, win] { previewJournal(*ctx, win); };
    win->onExport = [ctx, win](int tag) { exportOrder(*ctx, tag, win); };
    // Export and mail share one function; the tag passed on tells it what to do.
    win->onMail = [ctx, win](int tag) { exportOrder(*ctx, tag, win); };
    win->onPrinterSetup = [win] { orderPrinterSetup(win); };
    win->onSettings = [settings, settingsDlg] {
        settings->setAutoExchangeEnabled(false);
        settingsDlg->exec();
    };

    env.main.attach("actArtikel", [orders, dlg, win] {
        orders->startFromArticleCommand();
        // show() returns at once, so the selection dialog is already open when exec() starts the
        // order window and waits for it.
        dlg->show();
        win->exec();
    });
    QWidget* mainWidget = &env.main;
    // 1 and 2 are the same tags that "actDrucken" and "actDruckSeite" carry in the menu table.
    env.main.attach("actDrucken", [ctx, mainWidget] { printFromMainWindow(*ctx, 1, mainWidget); });
    env.main.attach("actDruckSeite", [ctx, mainWidget] { printFromMainWindow(*ctx, 2, mainWidget); });
    env.main.attach("actDrucker", [mainWidget] { orderPrinterSetup(mainWidget); });

    // Grid layouts of the order window, kept in the working folder.
    auto grid = [](GridKind k) { return k == GridKind::PartialSummary ? OrderGrid::Partial : OrderGrid::Order; };
    env.startup.saveGridLayout = [win, grid](const QString& file, GridKind k) {
        return saveLayoutFile(file, win->currentLayout(grid(k)));
    };
    env.startup.loadGridLayout = [win, grid](const QString& file, GridKind k) {
        // If no layout could be loaded, the grid keeps the one it has.
        if (const auto layout = loadLayoutFile(file))
            win->applyLayout(grid(k), *layout);
    };
    env.startup.showReportVersion = [ctx](const QString& text) {
        TFrmqrosszesit::instance(*ctx).service().setVersionText(text);
    };
    env.startup.showInstallationDate = [ctx](const QDate& date) {
        TFrmqrosszesit::instance(*ctx).service().setInstallDate(QLocale().toString(date, QLocale::ShortFormat));
    };
}

// "Alte Daten importieren...": the tables of an old Paradox data folder replace ours.
void wireLegacyImport(StartupEnvironment& env) {
    AppContext* ctx = &env.ctx;
    Prompter* p = &env.prompter;
    // Nothing is replaced until the user has chosen a folder, tables were found in it and the
    // question was answered with yes; each earlier return leaves the data as it was.
    env.main.attach("actAlteDaten", [ctx, p] {
        const auto folder = p->askFolder(QStringLiteral("Alte Daten importieren"));
        if (!folder)
            return;
        // A folder without tables of the program is said so before anything is offered for replacing.
        QString why;
        const QStringList found = legacyTablesIn(*folder, &why);
        if (found.isEmpty()) {
            p->message(why, Prompter::Kind::Error);
            return;
        }
        if (!p->askYesNo(QStringLiteral("Die Tabellen aus\n%1\nersetzen die Tabellen gleichen Namens im aktuellen "
                                        "Datenbestand (%2 Tabellen: %3).\n\nMöchten Sie die alten Daten importieren?")
                             .arg(*folder)
                             .arg(found.size())
                             .arg(found.join(QStringLiteral(", ")))))
            return;
        const LegacyImportReport r = importLegacyFolder(ctx->dm->store(), *folder, *p);
        // Done whether or not the import succeeded, so rows cached before it are not used
        // afterwards.
        ctx->dm->invalidateCaches();
        p->message(legacyReportText(r), r.ok ? Prompter::Kind::Information : Prompter::Kind::Error);
    });
}

} // namespace

void createEarlyWindows(StartupEnvironment&) {}

void createStartupWindow(const QString&, StartupEnvironment&) {}

void wireWindows(StartupEnvironment& env) {
    // Without a data module no command is attached and no hook is set, so the menu entries stay
    // disabled.
    if (!env.ctx.dm)
        return;
    auto* w = new Windows;
    w->ctx = &env.ctx;
    wireSettings(env, *w);
    wireLegacyImport(env);
    wireConfigurator(env, *w);
    wireOrders(env, *w);
    wireSales(env);
    wireMasterdata(env);
    wirePriceList(env);
    wireProfilesStock(env);
    wireManualSearch(env);
    wireJobList(env);
    wireSystem(env);
    wireLinks(env); // last: it ties together windows made above
    // Given its parent only now, because Qt deletes children in the order they were added. As a
    // child from the start it would go before the windows that use its models.
    w->setParent(&env.main);
}

// If the data module fails to open, the function stops at once: afterStep is not called for "TDM",
// later steps are skipped and nothing is wired. "HelpFile" creates no window here, but afterStep
// still runs for it.
bool createProgramWindows(StartupEnvironment& env, const std::function<void(const QString& step)>& afterStep,
                          const std::function<void()>& beforeSteps) {
    createEarlyWindows(env);
    if (beforeSteps)
        beforeSteps();
    for (const QString& step : Startup::creationSteps()) {
        if (step == QLatin1String("TDM")) {
            if (!env.startup.openDataModule())
                return false;
        } else if (step != QLatin1String("HelpFile")) {
            createStartupWindow(step, env);
        }
        if (afterStep)
            afterStep(step);
    }
    wireWindows(env);
    return true;
}

} // namespace hv
