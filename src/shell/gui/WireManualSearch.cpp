/*
 * Sets up the article search and connects it to the menu and the order window. One search model
 * serves both uses: the caller first prepares it, for prices only or for an order line, and then
 * opens the same search window. It has to run after wireOrders(), or the order window is not found
 * and its two callbacks stay unset.
 */
#include "shell/gui/WireManualSearch.h"

#include "data/TDM.h"
#include "orders/gui/TFrmkigyujt.h"
#include "sales/ArticleSearchModel.h"
#include "sales/gui/TFrmkeres.h"
#include "sales/gui/TFrmmanual.h"
#include "sales/gui/TFrmsql.h"
#include "session/AppContext.h"
#include "shell/Startup.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"

#include <memory>

namespace hv {

namespace {

// Holds the search state for the run. Created after the windows, it is
// deleted after them (Qt deletes children in the order they were added).
struct SearchState : QObject {
    // Declared before the model that refers to it, so it is destroyed after it.
    std::unique_ptr<ArticleSearchIndex> index;
    std::unique_ptr<ArticleSearchModel> model;
};

} // namespace

void wireManualSearch(StartupEnvironment& env) {
    AppContext* ctx = &env.ctx;
    if (!ctx->dm)
        return;
    auto index = std::make_unique<ArticleSearchIndex>(ctx->dm->store());
    auto model = std::make_unique<ArticleSearchModel>(*ctx->dm, *index);
    ArticleSearchModel* search = model.get();

    auto* keres = new TFrmkeres(*search, &env.main);
    // Looked up at each call, so the window sees the context's current collection.
    keres->orders = [ctx] { return ctx->orders; };
    auto* manual = new TFrmmanual(*ctx->dm, env.prompter, &env.main);
    auto* sql = new TFrmsql(*ctx, &env.main);

    auto* state = new SearchState;
    // Moving the pointers leaves the objects in place, so `search` and the model's reference to
    // the index stay valid.
    state->index = std::move(index);
    state->model = std::move(model);
    state->setParent(&env.main);

    // The earlier hook is kept and called first.
    auto previous = env.startup.restoreSearchFocus;
    env.startup.restoreSearchFocus = [search, previous](int fokus) {
        if (previous)
            previous(fokus);
        search->restoreMode(fokus);
    };
    env.main.attach(QStringLiteral("actEinzelPreis"), [search, keres] {
        search->preparePriceOnly();
        keres->openModal();
    });
    env.main.attach(QStringLiteral("actArtikelGrupp"), [sql] { sql->exec(); });

    if (auto* orders = env.main.findChild<TFrmkigyujt*>()) {
        orders->onManualList = [manual] { manual->exec(); };
        orders->onArticleSearch = [search, keres](OrderGrid target, bool insert, const QString& bsnr,
                                                  const QString& orderNumber) {
            search->prepareLine(target, insert, bsnr, orderNumber);
            keres->openModal();
        };
    }
}

} // namespace hv
