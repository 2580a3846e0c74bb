/*
 * Copies the settings, exchange rate, order flags and current selection into plain structs, so a
 * print works on values fixed when it starts. The stored variant first runs the applied one and
 * then overrides the fields it takes from the controls. The context form fills in what its
 * pointers offer and keeps defaults for the rest.
 */
#include "orders/OrderPrintInputs.h"

#include "data/Pricing.h"
#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"

namespace hv {

namespace {

double exchangeRate(TDM& dm) {
    try {
        return dm.tarolo().value(QStringLiteral("Arfolyam")).toDouble();
    } catch (const StoreError&) {
        return 0; // the report then shows no rate; the prices fail on their own
    }
}

} // namespace

OrderReportSettings appliedOrderReportSettings(const SettingsModel& s, TDM& dm, QChar decimalSeparator) {
    OrderReportSettings r;
    r.descriptionField = s.descriptionField();
    r.articleNumberField = s.articleNumberField();
    r.weightColumn = s.weightColumn();
    r.convertedMask = s.convertedPriceMask();
    r.pricesVisible = s.pricesVisible();
    r.footerText = s.reportFooterText();
    r.exchangeRate = exchangeRate(dm);
    r.decimalSeparator = decimalSeparator;
    return r;
}

OrderReportSettings storedOrderReportSettings(const SettingsModel& s, TDM& dm, QChar decimalSeparator) {
    OrderReportSettings r = appliedOrderReportSettings(s, dm, decimalSeparator);
    r.descriptionField = SettingsModel::descriptionFieldFor(s.languageIndex());
    // Print format 1 selects BSNR2; any other value falls back to BSNR.
    r.articleNumberField = s.printFormat() == 1 ? QStringLiteral("BSNR2") : QStringLiteral("BSNR");
    // Needs the rate that the applied call above has already put into r.
    r.convertedMask = convertedPriceFormat(r.exchangeRate);
    r.pricesVisible = s.pricesVisibleBox();
    return r;
}

OrderWindowFlags orderWindowFlags(const OrderCollection& orders) {
    return {orders.FromConfigurator, orders.ProfileConverted, orders.convertedProfileName()};
}

OrderPrintInputs orderPrintInputs(const AppContext& ctx) {
    // Without an order collection the flags keep their defaults.
    return orderPrintInputs(ctx, ctx.orders ? orderWindowFlags(*ctx.orders) : OrderWindowFlags{});
}

OrderPrintInputs orderPrintInputs(const AppContext& ctx, const OrderWindowFlags& flags) {
    OrderPrintInputs in;
    in.flags = flags;
    in.startupDone = ctx.StartupDone;
    if (ctx.settings) {
        // The report settings need the data module for the exchange rate; without it the two
        // switches below are still read.
        if (ctx.dm)
            in.report = appliedOrderReportSettings(*ctx.settings, *ctx.dm, ctx.DecimalText);
        in.extraInformation = ctx.settings->extraInformation();
        in.journal = ctx.settings->journal();
        // A profile name given by the order window wins; the settings' name fills in an empty one.
        if (in.flags.convertedProfileName.isEmpty())
            in.flags.convertedProfileName = ctx.settings->profileName();
    }
    // Set outside the settings branch, so the separator is right even when the report settings
    // stayed at their defaults.
    in.report.decimalSeparator = ctx.DecimalText;
    if (ctx.selection)
        in.window = describeSelection(*ctx.selection);
    return in;
}

} // namespace hv
