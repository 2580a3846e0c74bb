/*
 * Holds a single order report object in a function-local static, created on demand, and hands out
 * its print service.
 */
#include "orders/gui/TFrmqrosszesit.h"

#include "orders/OrderCollection.h"
#include "session/AppContext.h"
#include "ui/WidgetPrompter.h"

#include <QWidget>

namespace hv {

namespace {

std::unique_ptr<TFrmqrosszesit>& slot() {
    static std::unique_ptr<TFrmqrosszesit> window;
    return window;
}

} // namespace

TFrmqrosszesit::TFrmqrosszesit(AppContext& ctx) : m_ctx(ctx) {
    // The service keeps using this prompter; m_fallbackPrompter is declared before m_service and
    // so outlives it.
    Prompter* prompter = ctx.prompter;
    if (!prompter) {
        m_fallbackPrompter = std::make_unique<WidgetPrompter>();
        prompter = m_fallbackPrompter.get();
    }
    m_service = std::make_unique<OrderPrintService>(ctx.dm, *prompter, ctx.workingFolder());
    m_service->setClearFromConfigurator([&ctx] {
        if (ctx.orders)
            ctx.orders->FromConfigurator = false;
    });
}

TFrmqrosszesit& TFrmqrosszesit::instance(AppContext& ctx) {
    std::unique_ptr<TFrmqrosszesit>& window = slot();
    // Another context replaces the object, which invalidates references obtained earlier.
    if (!window || &window->m_ctx != &ctx)
        window.reset(new TFrmqrosszesit(ctx));
    return *window;
}

void TFrmqrosszesit::release() {
    slot().reset();
}

OrderPrintService& TFrmqrosszesit::service() {
    // The context's data module may have changed since the last call.
    m_service->setDataModule(m_ctx.dm);
    return *m_service;
}

} // namespace hv
