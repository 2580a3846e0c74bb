#include "orders/gui/OrderExportUi.h"

#include "orders/OrderCollection.h"
#include "session/AppContext.h"
#include "ui/WidgetPrompter.h"

#include <QWidget>

#include <memory>

namespace hv {

ExportResult exportOrder(AppContext& ctx, int tag, QWidget* parent) {
    if (!ctx.dm || !OrderExport::isValidTag(tag))
        return {};
    // The order window hands its own prompter (progress in its panel) to the
    // order collection while it is open.
    std::unique_ptr<WidgetPrompter> own;
    Prompter* prompter = ctx.orders ? &ctx.orders->prompter() : ctx.prompter;
    if (!prompter) {
        own = std::make_unique<WidgetPrompter>(parent);
        prompter = own.get();
    }
    OrderExport exporter(*ctx.dm, *prompter, ctx.folders.utvonal);
    exporter.setSettings(ctx.settings);
    return exporter.run(tag, exportOptionsFrom(ctx));
}

} // namespace hv
