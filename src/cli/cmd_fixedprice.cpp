/*
 * Sets, lists or clears the fixed prices of articles. The command line, including the price, is
 * checked before the data is opened, so wrong usage never touches it. After that the branches only
 * fill ok and out, and the shared end prints the JSON and picks the exit code.
 */
#include "cli/CliData.h"
#include "masterdata/FixedPrices.h"

#include <QJsonArray>

namespace hv::cli {

static int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.isEmpty())
        return Usage;
    const QString sub = p.first();
    if (!((sub == "set" && p.size() == 3) || (sub == "list" && p.size() == 1) || (sub == "clear" && p.size() <= 2)))
        return Usage;
    // --all merely lifts this check; an article named beside it is still passed to clear.
    if (sub == "clear" && p.size() == 1 && !a.has("all"))
        return Usage; // every fixed price only when asked for
    double price = 0;
    if (sub == "set") {
        bool ok = false;
        // A decimal comma is accepted: "12,50" becomes 12.5. Thousands separators are not, as
        // "1.234,50" turns into "1.234.50" and fails.
        price = p[2].trimmed().replace(',', '.').toDouble(&ok);
        if (!ok) {
            ctx.prompter.message(QStringLiteral("\"%1\" ist kein Preis.").arg(p[2]), Prompter::Kind::Error);
            return Usage;
        }
    }
    auto dm = openData(ctx);
    bool ok = false;
    QJsonObject out;
    // Without data ok stays false and control runs on to the shared end, so --json still gets its
    // object.
    if (dm) {
        try {
            if (sub == "list") {
                QJsonArray rows;
                QStringList lines;
                for (const auto& e : fixedprice::list(*dm)) {
                    rows.append(QJsonObject{{"bsnr", e.bsnr}, {"bezeichn", e.bezeichn}, {"fpreis", e.price}});
                    lines << QStringLiteral("%1\t%2\t%3").arg(e.bsnr, e.bezeichn).arg(e.price);
                }
                out.insert("articles", rows);
                if (!ctx.json)
                    ctx.print(lines.isEmpty() ? QStringLiteral("(keine Festpreise)") : lines.join('\n'));
                ok = true;
            } else if (sub == "set") {
                ok = fixedprice::set(*dm, p[1], price);
            } else {
                // value(1) is empty when no article was named, which the check above allows only
                // with --all.
                const auto n = fixedprice::clear(*dm, p.value(1));
                ok = n.has_value();
                out.insert("cleared", n.value_or(0));
            }
        } catch (const StoreError& e) {
            ctx.prompter.message(e.message(), Prompter::Kind::Error);
        }
    }
    if (ctx.json) {
        out.insert("ok", ok);
        ctx.printJson(out);
    }
    return ok ? Ok : Refused;
}

static Registrar reg({"fixed-price",
                      "fixed-price set BSNR PRICE | list | clear (BSNR | --all)  [--json]",
                      {{"all", {}, "clear: every fixed price"}},
                      run});

} // namespace hv::cli
