#include "shell/gui/WirePriceList.h"

#include "data/TDM.h"
#include "masterdata/gui/Tfrmfrisscont.h"
#include "platform/ConfigPaths.h"
#include "session/AppContext.h"
#include "shell/Startup.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"

namespace hv {

void wirePriceList(StartupEnvironment& env) {
    AppContext* ctx = &env.ctx;
    auto* dlg = new Tfrmfrisscont(*ctx->dm, &env.main);
    auto preis = [ctx] { return joinPath(ctx->folders.utvonal, QStringLiteral("preis")); };
    // Called when a marked list waits: during the first activation (before the
    // start-up is done) and before the set selection dialog opens.
    env.startup.refreshPriceList = [ctx, dlg, preis] {
        dlg->runFor(ctx->StartupDone ? RefreshTrigger::Configurator : RefreshTrigger::Startup, preis());
    };
    env.main.attach("actPreislisteGelesen", [dlg, preis] { dlg->runFor(RefreshTrigger::Menu, preis()); });
}

} // namespace hv
