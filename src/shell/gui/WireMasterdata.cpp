/*
 * Creates the maintenance dialog and the two print windows for master data and attaches their
 * commands. The maintenance dialog opens only after the administrator password, and its onClosed
 * callback runs afterMaintenance() to bring data module and settings up to date. ctx->dm must be
 * set, as it is used without a check; wireWindows() sees to that.
 */
#include "shell/gui/WireMasterdata.h"

#include "data/TDM.h"
#include "masterdata/gui/TFrmgarnitur.h"
#include "masterdata/gui/TPDlkarbantart.h"
#include "masterdata/gui/TPasswordDlg.h"
#include "masterdata/gui/Tfrmmodulnyomtat.h"
#include "platform/SettingsKey.h"
#include "session/AppContext.h"
#include "session/ProfileLoad.h"
#include "session/SettingsModel.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"

namespace hv {

namespace {

// After maintenance: the stored profile and the settings come back, and every
// cached row of the data module is dropped, so the next set selection sees
// every change.
void afterMaintenance(AppContext& ctx) {
    TDM& dm = *ctx.dm;
    // Comes first, so that the steps below do not work with rows cached before the maintenance.
    dm.invalidateCaches();
    // If the key or its "profil" value is missing, the profile already stored stays and is loaded
    // below.
    if (const auto key = SettingsKey::open(false))
        if (const auto profil = key->readInteger(QStringLiteral("profil")))
            dm.postTarolo({{QStringLiteral("Profil"), *profil}});
    loadCurrentProfile(dm, ProfileLoadMessages::dataSheet());
    if (ctx.settings) {
        ctx.settings->setPrintFormat(0);
        ctx.settings->apply();
    }
}

} // namespace

void wireMasterdata(StartupEnvironment& env) {
    AppContext* ctx = &env.ctx;
    TDM& dm = *ctx->dm;
    auto* password = new TPasswordDlg(env.prompter, &env.main);
    auto* maintenance = new TPDlkarbantart(dm, env.prompter, &env.main);
    maintenance->onClosed = [ctx] { afterMaintenance(*ctx); };
    env.main.attach("actBeschlag", [ctx, password, maintenance] {
        if (!password->askAdministrator())
            return;
        // Passed on before each opening, so a description field changed in the settings takes
        // effect the next time.
        if (ctx->settings)
            maintenance->setDescriptionField(ctx->settings->descriptionField());
        maintenance->exec();
    });

    auto* modules = new Tfrmmodulnyomtat(dm, env.prompter, &env.main);
    env.main.attach("actModulDrucken", [modules] { modules->exec(); });
    auto* sets = new TFrmgarnitur(dm, env.prompter, &env.main);
    env.main.attach("actGarniturDrucken", [sets] { sets->exec(); });
}

} // namespace hv
