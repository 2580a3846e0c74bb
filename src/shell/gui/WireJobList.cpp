/*
 * Creates the job list window and lets it open the order window.
 */
#include "shell/gui/WireJobList.h"

#include "orders/OrderCollection.h"
#include "orders/gui/TFrmfensterliste.h"
#include "orders/gui/TFrmkigyujt.h"
#include "session/AppContext.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"

namespace hv {

void wireJobList(StartupEnvironment& env) {
    AppContext* ctx = &env.ctx;
    // ctx->orders is set by wireOrders(), which must have run before.
    if (!ctx->dm || !ctx->orders)
        return; // the entry stays disabled
    auto* win = new TFrmfensterliste(*ctx, &env.main);
    // Without an order window the callback stays unset, while the menu command still works.
    if (auto* orderWindow = env.main.findChild<TFrmkigyujt*>()) {
        win->onShowOrders = [ctx, orderWindow] {
            ctx->orders->startFromArticleCommand();
            orderWindow->exec();
        };
    }
    env.main.attach("actFensterliste", [win] { win->exec(); });
}

} // namespace hv
