/*
 * Builds the customer, discount and stored-order dialogs once and opens them from the main menu
 * and, where it exists, from the order window. The dialogs work on two shared services, so what
 * one loads or opens is known to the others; callbacks pass names and numbers on to the printed
 * order and the order window. The order window is looked up among the children of the main window,
 * so it must exist before wireSales runs; otherwise its hooks stay unset and the menu entries
 * alone work.
 */
#include "shell/gui/WireSales.h"

#include "orders/gui/TFrmkigyujt.h"
#include "orders/gui/TFrmqrosszesit.h"
#include "platform/Prompter.h"
#include "sales/CustomerConditions.h"
#include "sales/SavedOrders.h"
#include "sales/gui/TFrmQrabat.h"
#include "sales/gui/TFrmmegnyit.h"
#include "sales/gui/TFrmrabat.h"
#include "sales/gui/TFrmvevok.h"
#include "sales/gui/Tfrmmentes.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"

#include <memory>

namespace hv {

namespace {

// The services the sales windows share for the run (the reopened-order state,
// the loaded customer's name); the main window's last children, so the
// windows go before them.
struct SalesServices : QObject {
    std::unique_ptr<CustomerConditions> conditions;
    std::unique_ptr<SavedOrders> orders;
};

} // namespace

void wireSales(StartupEnvironment& env) {
    AppContext* ctx = &env.ctx;
    // The hooks below dereference ctx->dm again when they fire, so it must stay set for as long as
    // the windows can be used.
    if (!ctx->dm)
        return;
    TDM& dm = *ctx->dm;
    Prompter& prompter = env.prompter;
    QWidget* main = &env.main;

    auto* services = new SalesServices;
    services->conditions = std::make_unique<CustomerConditions>(dm, prompter);
    services->orders = std::make_unique<SavedOrders>(dm, prompter);
    CustomerConditions* conditions = services->conditions.get();
    SavedOrders* saved = services->orders.get();

    FilePresenter presenter = FilePresenter::desktop();
    // Looked up through ctx at each call, so a setting changed during the run counts the next
    // time; 0 stands in while there are no settings.
    presenter.programSource = [ctx] { return ctx->settings ? ctx->settings->exportProgram() : 0; };

    auto* customers = new TFrmvevok(dm, prompter, presenter, main);
    auto* discounts = new TFrmrabat(dm, prompter, *conditions, presenter, main);
    auto* save = new Tfrmmentes(dm, prompter, *saved, main);
    auto* open = new TFrmmegnyit(dm, prompter, *saved, *conditions, presenter, main);
    open->orderCollection = ctx->orders;

    // The printed order carries the customer and number of the order saved or opened.
    saved->handOver = [ctx, save](const QString& name, const QString& number) {
        // The two calls take name and number in opposite order. Both are QString, so a swap would
        // compile unnoticed.
        TFrmqrosszesit::instance(*ctx).notes().handOver(name, number);
        save->setOpenedLabels(number, name);
    };
    TFrmqrosszesit::instance(*ctx).service().setConditionsReport([ctx, main, p = &prompter](PrintOutput output) {
        if (output == PrintOutput::Preview) {
            TFrmQrabat::preview(*ctx->dm, main);
            return;
        }
        QString error;
        // A false result with an empty error text is passed over in silence.
        if (!TFrmQrabat::print(*ctx->dm, main, false, &error) && !error.isEmpty())
            p->message(error, Prompter::Kind::Error);
    });

    env.main.attach("actKunden", [customers] { customers->exec(); });
    env.main.attach("actRabatt", [discounts] { discounts->exec(); });
    env.main.attach("actAuftragExport", [open] {
        open->setBrowseOnly(true);
        open->exec();
    });

    if (auto* win = env.main.findChild<TFrmkigyujt*>()) {
        conditions->onLoadedNameChanged = [win](const QString& name) { win->setDiscountName(name); };
        // The discounts dialog also opens from the main menu, when the order window may be hidden,
        // hence the visibility test before the refresh.
        discounts->afterClose = [win] {
            if (win->isVisible())
                win->refreshView();
        };
        win->onDiscounts = [discounts] { discounts->exec(); };
        win->onDiscountReport = [ctx, win] { TFrmQrabat::preview(*ctx->dm, win); };
        win->onSaveOrder = [save] { save->exec(); };
        win->onOpenOrder = [open] { open->exec(); };
    }
    // Qt deletes children in the order they were added. Setting the parent at creation would
    // destroy the services while the dialogs still refer to them.
    services->setParent(main);
}

} // namespace hv
