#pragma once

// The order collection window over an order test's data set: settings with a
// decimal comma and the price totals shown, and the context the window runs in.
#include "orders/OrderFixture.h"

#include "orders/gui/TFrmkigyujt.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"

#include <memory>

namespace hv::test {

struct OrderWindowTest : OrderTest {
    std::unique_ptr<SettingsModel> settings;
    AppContext ctx;
    std::unique_ptr<TFrmkigyujt> w;

    // After the articles: the settings read the data set.
    void setUpWindowContext() {
        settings = std::make_unique<SettingsModel>(*dm, prompter);
        settings->setDecimalSeparator(',');
        settings->setShowPriceTotals(true);
        ctx.dm = dm;
        ctx.prompter = &prompter;
        ctx.folders = dm->folders();
        ctx.settings = settings.get();
    }
    void TearDown() override { w.reset(); }
};

} // namespace hv::test
