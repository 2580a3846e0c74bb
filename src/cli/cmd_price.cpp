/*
 * Calculates the price of a single order line and prints it as text or JSON. The two arguments are
 * checked before the data is opened; the line is then built in memory and handed to the same
 * calculation the order lists use. A missing price and a failing store both end in one refusal
 * after the try block. JSON carries the raw numbers, while the text rounds them with format masks.
 */
#include "cli/CliData.h"
#include "data/Pricing.h"
#include "platform/NumberFormat.h"

namespace hv::cli {

// Prices one order line (article number, quantity in packs) the way the
// order lists do, from the catalogue, the discount groups and the settings row.
static int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() != 2)
        return Usage;
    const QString bsnr = p[0].trimmed().toUpper();
    bool whole = false;
    // Only whole numbers pass, so "2,5" is a usage error. Zero and negative quantities are not
    // stopped here.
    const int qty = p[1].trimmed().toInt(&whole);
    if (!whole) {
        ctx.prompter.message(QStringLiteral("Die Menge muss eine ganze Zahl sein: \"%1\"").arg(p[1]),
                             Prompter::Kind::Error);
        return Usage;
    }
    auto dm = openData(ctx);
    if (!dm) {
        if (ctx.json)
            ctx.printJson({{"ok", false}});
        return Refused;
    }
    // Declared outside the try block so that it is still empty after a StoreError, which lets the
    // check below cover that case too.
    std::optional<LinePrice> price;
    PriceSettings settings;
    try {
        settings = dm->priceSettings();
        // An unsaved partial-summary line: the failure message is the order
        // lists' own, and nothing is deleted.
        Row line;
        line.set(QStringLiteral("BSNR"), bsnr);
        line.set(QStringLiteral("Darab"), qty);
        price = dm->calcLine(QStringLiteral("Tblreszossz"), line);
    } catch (const StoreError& e) {
        ctx.prompter.message(e.message(), Prompter::Kind::Error);
    }
    if (!price) {
        if (ctx.json)
            ctx.printJson({{"ok", false}, {"bsnr", bsnr}, {"qty", qty}});
        return Refused;
    }
    if (ctx.json) {
        // A missing gew is written as null, to keep it apart from a weight of 0; the text output
        // leaves it blank.
        ctx.printJson({{"ok", true},
                       {"bsnr", bsnr},
                       {"qty", qty},
                       {"ar", price->ar},
                       {"ar2", price->ar2},
                       {"ear", price->ear},
                       {"ear2", price->ear2},
                       {"gew", price->gew ? QJsonValue(*price->gew) : QJsonValue()}});
        return Ok;
    }
    const QChar dec = localeDecimalSeparator();
    // ar2 and ear2 take their decimals from a mask that depends on Arfolyam, whereas ar and ear
    // are fixed at two.
    const QString mask = convertedPriceFormat(settings.Arfolyam);
    QStringList out;
    out << QStringLiteral("BSNR  %1").arg(bsnr) << QStringLiteral("Darab %1").arg(qty)
        << QStringLiteral("ar    %1").arg(formatNumber(price->ar, QStringLiteral("0.00"), dec))
        << QStringLiteral("ar2   %1").arg(formatNumber(price->ar2, mask, dec))
        << QStringLiteral("ear   %1").arg(formatNumber(price->ear, QStringLiteral("0.00"), dec))
        << QStringLiteral("ear2  %1").arg(formatNumber(price->ear2, mask, dec))
        << QStringLiteral("gew   %1")
               .arg(price->gew ? formatNumber(*price->gew, QStringLiteral("0.000"), dec) : QString());
    ctx.print(out.join('\n'));
    return Ok;
}

static Registrar reg({"price", "price BSNR QTY [--json]  (line price of QTY packs: ar, ar2, ear, ear2, gew)", {}, run});

} // namespace hv::cli
