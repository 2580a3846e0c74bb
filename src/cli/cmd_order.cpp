#include "cli/CliData.h"
#include "data/TableIO.h"
#include "orders/OrderCollection.h"
#include "platform/NumberFormat.h"

#include <QJsonArray>

namespace hv::cli {

namespace {

int fail(Context& ctx, const QString& msg = {}) {
    if (!msg.isEmpty())
        ctx.prompter.message(msg, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

int done(Context& ctx, bool ok, const QString& text, QJsonObject extra = {}) {
    if (!ok)
        return fail(ctx);
    if (ctx.json) {
        extra.insert("ok", true);
        ctx.printJson(extra);
    } else {
        ctx.print(text);
    }
    return Ok;
}

OrderGrid gridOf(const Args& a) {
    return a.has("partial") ? OrderGrid::Partial : OrderGrid::Order;
}

QString listName(OrderGrid g) {
    return g == OrderGrid::Partial ? QStringLiteral("Teilsumme") : QStringLiteral("Auftragsliste");
}

// The lines as the grid shows them: stored fields, lookups, prices, then the
// status bar's totals. Lines the catalogue cannot price are removed with the
// message, as the window does.
int show(Context& ctx, OrderCollection& oc, OrderGrid g) {
    const DatasetDef* ds = findDataset(OrderCollection::datasetOf(g));
    const PricedLines lines = oc.lines(g);
    const auto [euro, local] = oc.totalsTexts(lines.totals);
    const OrderSettings s = oc.settings();
    QStringList stored{"BSNR", "Darab"};
    if (g == OrderGrid::Order)
        stored << "Keszet";
    QStringList lookups;
    for (const LookupDef& l : ds->lookups)
        lookups << l.name;

    QJsonArray arr;
    QStringList text{(stored + lookups + QStringList{"ar", "ar2", "ear", "ear2", "gew"}).join('\t')};
    for (const OrderLine& line : lines.lines) {
        const Row r = line.row();
        const LinePrice& p = line.price;
        QJsonObject o;
        QStringList cells;
        for (const QString& f : stored) {
            o.insert(f, jsonValue(r.value(f)));
            cells << valueText(r.value(f));
        }
        for (const QString& f : lookups) {
            const QVariant v = oc.dm().value(*ds, r, f);
            o.insert(f, jsonValue(v));
            cells << valueText(v);
        }
        o.insert("ar", p.ar);
        o.insert("ar2", p.ar2);
        o.insert("ear", p.ear);
        o.insert("ear2", p.ear2);
        o.insert("gew", p.gew ? QJsonValue(*p.gew) : QJsonValue());
        cells << formatNumber(p.ar, "0.00", s.decimal) << formatNumber(p.ar2, s.convertedMask, s.decimal)
              << formatNumber(p.ear, "0.00", s.decimal) << formatNumber(p.ear2, s.convertedMask, s.decimal)
              << (p.gew ? formatNumber(*p.gew, "0.000", s.decimal) : QString());
        arr.append(o);
        text << cells.join('\t');
    }
    if (ctx.json) {
        ctx.printJson({{"list", g == OrderGrid::Partial ? "partial" : "order"},
                       {"lines", arr},
                       {"sumAr", lines.totals.ar},
                       {"sumAr2", lines.totals.ar2},
                       {"totals", QJsonArray{euro, local}}});
    } else {
        text << QString() << QStringLiteral("%1: %2 Zeilen").arg(listName(g)).arg(lines.size());
        if (!euro.isEmpty())
            text << euro << local;
        ctx.print(text.join('\n'));
    }
    return Ok;
}

int add(Context& ctx, OrderCollection& oc, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() != 3)
        return Usage;
    bool whole = false;
    p[2].trimmed().toInt(&whole);
    if (!whole) {
        ctx.prompter.message(QStringLiteral("Die Menge muss eine ganze Zahl sein: \"%1\"").arg(p[2]),
                             Prompter::Kind::Error);
        if (ctx.json)
            ctx.printJson({{"ok", false}});
        return Usage;
    }
    const OrderGrid g = gridOf(a);
    const auto r = oc.addQuantity(g, p[1], p[2]);
    if (r != OrderCollection::LineResult::Stored)
        return fail(ctx);
    const QString bsnr = p[1].trimmed().toUpper();
    const auto row = oc.dm().store().findFirst(OrderCollection::tableOf(g), "BSNR", bsnr);
    const int darab = row ? row->value("Darab").toInt() : 0;
    return done(ctx, true, QStringLiteral("%1: %2 -> Darab %3").arg(listName(g), bsnr).arg(darab),
                {{"bsnr", bsnr}, {"Darab", darab}});
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.isEmpty())
        return Usage;
    const QString sub = p.first();
    const bool known = QStringList{"show", "add", "merge", "clear", "carton-exchange", "carton-complete"}.contains(sub);
    if (!known || (sub != "add" && p.size() != 1))
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return fail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    OrderCollection oc(*dm, ctx.prompter, dm->folders().utvonal);
    Store& store = dm->store();
    if (sub == "show")
        return show(ctx, oc, gridOf(a));
    if (sub == "add")
        return add(ctx, oc, a);
    if (sub == "merge") {
        // Without the set selection dialog there is no described window to journal.
        const int partial = store.count("reszosszesit");
        const bool ok = oc.merge();
        return done(
            ctx, ok,
            QStringLiteral("%1 Zeilen vereinigt; Auftragsliste: %2 Zeilen").arg(partial).arg(store.count("osszesit")),
            {{"merged", partial}, {"orderLines", store.count("osszesit")}});
    }
    if (sub == "clear") {
        const OrderGrid g = gridOf(a);
        const bool ok = g == OrderGrid::Partial ? oc.clearPartial() : oc.clearOrderList();
        return done(ctx, ok, QStringLiteral("%1 geleert").arg(listName(g)));
    }
    if (sub == "carton-exchange") {
        const bool ok = oc.cartonExchange();
        return done(ctx, ok, QStringLiteral("Teilsumme: %1 Zeilen").arg(store.count("reszosszesit")),
                    {{"partialLines", store.count("reszosszesit")}});
    }
    const bool ok = oc.cartonCompletion();
    return done(ctx, ok, QStringLiteral("Auftragsliste auf ganze Kartons ergänzt"));
}

int journal(Context& ctx, const Args& a) {
    if (!a.positional().isEmpty())
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return fail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    const TableDef& t = *findTable("naplo");
    QStringList names;
    for (const FieldDef& f : t.fields)
        names << f.name;
    QJsonArray arr;
    QStringList text{names.join('\t')};
    for (const Row& r : dm->store().select(t)) {
        QJsonObject o;
        QStringList cells;
        for (const QString& f : names) {
            o.insert(f, jsonValue(r.value(f)));
            cells << valueText(r.value(f));
        }
        arr.append(o);
        text << cells.join('\t');
    }
    if (ctx.json)
        ctx.printJson({{"rows", arr}});
    else
        ctx.print(text.join('\n'));
    return Ok;
}

Registrar orderCmd({"order",
                    "order show [--partial] [--json] | add BSNR QTY [--partial] | merge | clear [--partial] | "
                    "carton-exchange | carton-complete   (order list; --partial: the partial summary)",
                    {},
                    run});

Registrar journalCmd({"journal", "journal [--json]  (the journal of merged windows)", {}, journal});

} // namespace

} // namespace hv::cli
