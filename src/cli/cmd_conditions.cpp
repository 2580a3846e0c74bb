/*
 * Loads, shows and saves a customer's discounts and fixed prices, and adds a "conditions" kind of
 * printed report. For load and save, run() first looks the customer up through Customers and then
 * hands the code and name found there to CustomerConditions, while show reads what is loaded
 * already and needs no customer. The report is registered separately and builds its PDF straight
 * from the store.
 */
#include "cli/CliData.h"
#include "cli/CliReport.h"
#include "cli/CliSales.h"
#include "sales/CustomerConditions.h"
#include "sales/Customers.h"
#include "sales/DiscountReport.h"

#include <QJsonArray>

namespace hv::cli {

namespace {

// Shared by show and load, so both give the fixed prices in the same JSON form.
QJsonArray fixedJson(const QList<FixedPrice>& prices) {
    QJsonArray arr;
    for (const FixedPrice& f : prices)
        arr.append(QJsonObject{{"BSNR", f.bsnr}, {"K005", f.price}});
    return arr;
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.isEmpty())
        return Usage;
    const QString sub = p.first();
    // load and save need a customer as second operand; show takes none, since it works on the
    // customer loaded before.
    if (!((sub == "load" || sub == "save") && p.size() == 2) && !(sub == "show" && p.size() == 1))
        return Usage;
    // The two answers exclude each other. Within this function --yes has no further effect,
    // because Yes is already the default answer set before saving.
    if (a.has("yes") && a.has("no"))
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return salesFail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    CustomerConditions c(*dm, ctx.prompter);
    // Handled before the customer lookup, because there is no p[1] to look up in this case.
    if (sub == "show") {
        const QList<FixedPrice> fixed = c.fixedPrices();
        QStringList text{QStringLiteral("Kunde: %1").arg(c.loadedName().trimmed())};
        for (const FixedPrice& f : fixed)
            text << QStringLiteral("%1\t%2").arg(f.bsnr).arg(f.price);
        return salesDone(ctx, text.join('\n'), {{"customer", c.loadedName().trimmed()}, {"fixed", fixedJson(fixed)}});
    }
    Customers customers(*dm, ctx.prompter);
    const auto customer = customers.find(p[1]);
    if (!customer)
        return salesFail(ctx, QStringLiteral("Kein Kunde mit der Nummer \"%1\".").arg(p[1].trimmed()));
    // From here on the code and name come from the customer's record, not from the text typed, so
    // the conditions are loaded and saved under the stored spelling.
    const QString code = customer->value("Vevokod").toString();
    const QString name = customer->value("Vevonev").toString();
    if (sub == "load") {
        // An empty result means the load failed; it is passed on without a text of its own.
        const auto r = c.load(code, name);
        if (!r)
            return salesFail(ctx);
        return salesDone(ctx,
                         QStringLiteral("%1: %2 Gruppen, %3 Fixpreise, %4 Artikel")
                             .arg(name)
                             .arg(r->groups)
                             .arg(r->fixedPrices)
                             .arg(r->articles),
                         {{"customer", code},
                          {"name", name},
                          {"discountWorkbook", r->discountWorkbook},
                          {"fixedWorkbook", r->fixedWorkbook},
                          {"groups", r->groups},
                          {"articles", r->articles},
                          {"fixed", fixedJson(c.fixedPrices())}});
    }
    // The overwrite question: Yes unless --no.
    ctx.prompter.setDefaultAnswer(!a.has("no"));
    // The default answer has to be set before this call, which may ask whether to overwrite. The
    // last argument is true unless --all is given, which keeps the display filter on.
    switch (c.save(code, name, !a.has("all"))) {
    case CustomerConditions::SaveResult::Saved:
        return salesDone(ctx, QString(), {{"saved", true}});
    case CustomerConditions::SaveResult::Declined:
        // Declining is a regular outcome, reported through salesDone() with "saved" false, so
        // scripts must read that key and not rely on success alone.
        return salesDone(ctx, QStringLiteral("Nichts gespeichert"), {{"saved", false}});
    default:
        return salesFail(ctx);
    }
}

Registrar conditionsCmd(
    {"conditions",
     "conditions load CUSTOMER | save CUSTOMER [--yes|--no] [--all] | show   "
     "(a customer's discounts and fixed prices from and to rabat/<code>.xlsx and "
     "rabat/<code>f.xlsx; --all saves with the display filter off)",
     {yesOption(), {"no", {}, "answer No to the question"}, {"all", {}, "save: with the display filter off"}},
     run});

// Both preconditions, a GUI application for the output and an open dataset, are checked before any
// report data is gathered. Either failure is refused with a message, and no PDF is begun.
PrintKindRegistrar conditionsReport({"conditions", "conditions", {}, [](Context& ctx, const Args&, const QString& pdf) {
                                         if (!ensureGuiApplication())
                                             return refuse(ctx, QStringLiteral("Keine Ausgabe möglich."));
                                         auto dm = openData(ctx);
                                         if (!dm)
                                             return refuse(
                                                 ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
                                         const TableDataSource data = discountReportData(dm->store());
                                         return writeReportPdf(ctx, "conditions", buildDiscountReport(), data,
                                                               discountReportOptions(), pdf);
                                     }});

} // namespace

} // namespace hv::cli
