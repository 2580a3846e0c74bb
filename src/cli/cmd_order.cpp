/*
 * Runs the order and journal commands and supplies reporting helpers that other commands share.
 * For order, run checks the sub-command before it opens the data set, then builds one
 * OrderCollection and passes it to the function for that sub-command. Changes go through
 * OrderCollection or the floppy functions, and several reports read the tables back from the store
 * afterwards, so the call must come before the reading. Results of changes end in orderDone or
 * orderFail, which settle both the output form and the exit code; the listings print their own
 * output.
 */
#include "cli/CliData.h"
#include "cli/CliOrder.h"
#include "cli/CliWindow.h"
#include "configurator/SelectionModel.h"
#include "data/TableIO.h"
#include "orders/FloppyTransfer.h"
#include "orders/OrderCollection.h"
#include "orders/OrderListText.h"
#include "orders/StockCheck.h"
#include "platform/NumberFormat.h"

#include <QJsonArray>
#include <cstdio>

namespace hv::cli {

// An empty msg prints no message, but JSON output still gets ok false. The result is Refused in
// both cases, so callers can return it directly.
int orderFail(Context& ctx, const QString& msg) {
    if (!msg.isEmpty())
        ctx.prompter.message(msg, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

// extra is taken by value because ok is added to it before printing. With ok false, text and extra
// are dropped, so a failure never shows figures collected for success.
int orderDone(Context& ctx, bool ok, const QString& text, QJsonObject extra) {
    if (!ok)
        return orderFail(ctx);
    if (ctx.json) {
        extra.insert("ok", true);
        ctx.printJson(extra);
    } else {
        ctx.print(text);
    }
    return Ok;
}

// Keyed by order number: if two rows carry the same BSNR the later one replaces the earlier, while
// quantitiesText prints a line for both.
QJsonObject quantitiesJson(Store& store, const QString& table) {
    QJsonObject o;
    for (const Row& r : store.select(table))
        o.insert(r.value("BSNR").toString(), r.value("Darab").toLongLong());
    return o;
}

QString quantitiesText(Store& store, const QString& table) {
    QStringList lines;
    for (const Row& r : store.select(table))
        lines << QStringLiteral("%1\t%2").arg(r.value("BSNR").toString(), valueText(r.value("Darab")));
    return lines.join('\n');
}

namespace {

OrderGrid gridOf(const Args& a) {
    return a.has("partial") ? OrderGrid::Partial : OrderGrid::Order;
}

QString listName(OrderGrid g) {
    return g == OrderGrid::Partial ? QStringLiteral("Teilsumme") : QStringLiteral("Auftragsliste");
}

QJsonArray unpricedJson(const QList<UnpricedLine>& lines) {
    QJsonArray out;
    for (const UnpricedLine& u : lines)
        out.append(QJsonObject{{"BSNR", u.line.bsnr}, {"Darab", jsonValue(u.line.darab)}, {"reason", u.reason}});
    return out;
}

QString unpricedText(const QList<UnpricedLine>& lines, const QString& head) {
    QStringList out{head};
    for (const UnpricedLine& u : lines)
        out << QStringLiteral("%1\t%2\t%3").arg(u.line.bsnr, valueText(u.line.darab), u.reason);
    return out.join('\n');
}

// The lines as the grid shows them: stored fields, lookups, prices, then the
// status bar's totals. Nothing changes: lines the catalogue cannot price are
// listed apart and stay where they are.
int show(Context& ctx, OrderCollection& oc, OrderGrid g, bool withStock = false) {
    const DatasetDef* ds = findDataset(OrderCollection::datasetOf(g));
    const OrderSettings s = oc.settings();
    // Text goes straight into a buffer written out in pieces: a long order is
    // listed without a string per cell.
    QByteArray out;
    // Also handed to appendOrderLinesText so that the buffer can be flushed while it is being
    // filled. Emptying the piece after writing keeps the same bytes from being printed again with
    // the next ones.
    auto write = [](QByteArray& piece) {
        std::fwrite(piece.constData(), 1, size_t(piece.size()), stdout);
        piece.resize(0);
    };
    // Lines the catalogue cannot price are listed and left in place ("order prune" removes them).
    OrderCollection::LineColumns keep;
    keep.removeUnpriced = false;
    // Text mode fills out during this call; JSON mode leaves it unused and formats the lines
    // further down. Either way the result carries the totals and the unpriced lines for the
    // ending.
    const PricedLines lines =
        ctx.json ? oc.lines(g, keep) : appendOrderLinesText(out, oc, g, s, write, withStock, false);
    // --stock: the lines whose article the stock cannot cover, before anything is booked.
    const QHash<QString, StockShortage> shortages =
        withStock ? stockShortages(oc.dm(), g) : QHash<QString, StockShortage>();
    const auto [euro, local] = oc.totalsTexts(lines.totals);
    const OrderListColumns cols = OrderListColumns::of(g);

    QJsonArray shortJson;
    QStringList shortText;
    // Walking the lines and not the hash gives the shortages in list order, since a QHash has no
    // order to rely on. Without --stock the hash is empty and both results stay empty.
    for (const OrderLine& line : lines.lines) {
        const auto it = shortages.find(line.bsnr);
        if (it == shortages.end())
            continue;
        shortJson.append(QJsonObject{
            {"BSNR", it->bsnr}, {"needed", it->needed}, {"available", it->available}, {"missing", it->missing()}});
        shortText << QStringLiteral("%1\tbenötigt %2\tverfügbar %3\tfehlt %4")
                         .arg(it->bsnr)
                         .arg(it->needed)
                         .arg(it->available)
                         .arg(it->missing());
    }
    if (!ctx.json) {
        QStringList tail{QString(), QStringLiteral("%1: %2 Zeilen").arg(listName(g)).arg(lines.totals.rows)};
        if (!euro.isEmpty())
            tail << euro << local;
        if (!lines.unpriced.isEmpty())
            tail << QString()
                 << unpricedText(lines.unpriced, QStringLiteral("Ohne Preis (bleiben in der Liste; "
                                                                "\"order prune\" entfernt sie):"));
        if (withStock)
            tail << QString()
                 << (shortText.isEmpty() ? QStringLiteral("Der Lagerbestand deckt alle Zeilen.")
                                         : QStringLiteral("Nicht genug auf Lager:\n") + shortText.join('\n'));
        out.append('\n');
        out.append(tail.join('\n').toUtf8());
        if (!out.endsWith('\n'))
            out.append('\n');
        // Sends what is still in the buffer; earlier parts of a long list may have gone out
        // through the same function.
        write(out);
        return Ok;
    }

    QJsonArray arr;
    // The lookups of every line in one statement; the data module's row by row
    // reading only where a lookup ends in a calculated field.
    const auto columns = oc.dm().lookupColumns(*ds, cols.lookups);
    if (!columns)
        oc.dm().preloadLookups(ds->name);
    for (const OrderLine& line : lines.lines) {
        const Row r = line.row();
        const LinePrice& p = line.price;
        // The line's index in the bulk result, or -1 when there is no such result or the rowid is
        // not in it; the lookups are then read through value(). With a rowid mapped to 3, lookup i
        // is columns->at(3, i), so i must follow the order of cols.lookups as given to
        // lookupColumns.
        const int at = columns ? columns->rowOf.value(line.rowid, -1) : -1;
        QJsonObject o;
        for (const QString& f : cols.stored)
            o.insert(f, jsonValue(r.value(f)));
        for (int i = 0; i < cols.lookups.size(); ++i) {
            const QString& f = cols.lookups[i];
            o.insert(f, jsonValue(at >= 0 ? columns->at(at, i) : oc.dm().value(*ds, r, f)));
        }
        o.insert("ar", p.ar);
        o.insert("ar2", p.ar2);
        o.insert("ear", p.ear);
        o.insert("ear2", p.ear2);
        // A missing gew is written as null, so it cannot be mistaken for a value of 0.
        o.insert("gew", p.gew ? QJsonValue(*p.gew) : QJsonValue());
        arr.append(o);
    }
    QJsonObject doc{{"ok", true},
                    {"list", g == OrderGrid::Partial ? "partial" : "order"},
                    {"lines", arr},
                    {"sumAr", lines.totals.ar},
                    {"sumAr2", lines.totals.ar2},
                    {"totals", QJsonArray{euro, local}}};
    doc.insert("unpriced", unpricedJson(lines.unpriced));
    // unpriced is present even when empty, but short appears with --stock alone, so its absence
    // means that the stock was not checked.
    if (withStock)
        doc.insert("short", shortJson);
    ctx.printJson(doc);
    return Ok;
}

// The lines the catalogue cannot price leave the list, as the window removes them.
int prune(Context& ctx, OrderCollection& oc, OrderGrid g) {
    // No value means that the removal failed, while an empty list means that nothing had to go and
    // counts as success.
    const auto removed = oc.pruneUnpriced(g);
    if (!removed)
        return orderFail(ctx);
    const QString text =
        removed->isEmpty()
            ? QStringLiteral("%1: jede Zeile hat einen Preis; nichts entfernt").arg(listName(g))
            : unpricedText(*removed,
                           QStringLiteral("%1: %2 Zeilen ohne Preis entfernt:").arg(listName(g)).arg(removed->size()));
    return orderDone(ctx, true, text, {{"removed", unpricedJson(*removed)}});
}

int add(Context& ctx, OrderCollection& oc, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() != 3)
        return Usage;
    const OrderGrid g = gridOf(a);
    // The order number and the quantity are checked as the grid checks them.
    if (oc.addQuantity(g, p[1], p[2]) != OrderCollection::LineResult::Stored)
        return orderFail(ctx);
    // addQuantity gets the words as typed; the lookup uses the trimmed upper-case form, so " ab12
    // " is searched as AB12. Darab is read back from the store and is the line's quantity after
    // the call, which need not be the number typed. With no row found it is reported as 0.
    const QString bsnr = p[1].trimmed().toUpper();
    const auto row = oc.dm().store().findFirst(OrderCollection::tableOf(g), "BSNR", bsnr);
    const int darab = row ? row->value("Darab").toInt() : 0;
    return orderDone(ctx, true, QStringLiteral("%1: %2 -> Darab %3").arg(listName(g), bsnr).arg(darab),
                     {{"bsnr", bsnr}, {"Darab", darab}});
}

// "Lösch." on the line of an order number.
int removeLine(Context& ctx, OrderCollection& oc, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() != 2)
        return Usage;
    const OrderGrid g = gridOf(a);
    const QString bsnr = p[1].trimmed().toUpper();
    // Looked up first because deleteLine works by rowid, and to tell an unknown number from a
    // deletion that failed.
    const auto row = oc.dm().store().findFirst(OrderCollection::tableOf(g), "BSNR", bsnr);
    if (!row)
        return orderFail(ctx, QStringLiteral("Die Bestellnummer \"%1\" steht nicht in der %2.").arg(bsnr, listName(g)));
    return orderDone(ctx, oc.deleteLine(g, row->rowid), QStringLiteral("%1: %2 gelöscht").arg(listName(g), bsnr),
                     {{"bsnr", bsnr}});
}

// "&Zusammen". With a window description the partial summary is merged as
// the window "Weiter.." described: its journal row is written (while
// "Zustande journal" is on) and, with --activate, the order window's
// activation runs first (automatic exchange).
int merge(Context& ctx, OrderCollection& oc, const Args& a) {
    Store& store = oc.dm().store();
    // The window's "&Zusammen" is disabled while the partial summary is empty.
    if (store.count("reszosszesit") == 0)
        return orderFail(ctx, QStringLiteral("Die Teilsumme ist leer: nichts zu vereinigen."));
    std::optional<JournalSource> journal;
    QJsonObject extra;
    QString head;
    // Declared outside the block because --activate below still needs its model; null means that
    // no window was described.
    std::unique_ptr<DescribedWindow> w;
    if (DescribedWindow::requested(a)) {
        w = DescribedWindow::describe(ctx, oc.dm(), a);
        if (!w)
            return Usage;
        // Tested before the activation and the merge, so a window that cannot go on to "Weiter.."
        // is refused while both are still to come.
        if (!w->weiterPressed()) {
            QString msg = QStringLiteral("\"Weiter..\" ist für dieses Fenster nicht aktiv; nichts wurde vereinigt.");
            if (!w->skipped().isEmpty())
                msg += QStringLiteral("\nNicht möglich: ") + w->skipped().join(", ");
            return orderFail(ctx, msg);
        }
        oc.startFromConfigurator();
        journal = journalSourceFrom(w->model());
    }
    if (a.has("activate")) {
        // The choice comes from the described window if there is one and from storedChoice
        // otherwise. The activation has to precede the counts below, because its exchange can
        // change the partial summary and "merged" should report what goes into the merge.
        const std::optional<DialogChoice> choice = w ? dialogChoiceFrom(w->model()) : storedChoice(oc, a);
        if (!choice)
            return Usage;
        const OrderActivation r = oc.activate(*choice);
        extra.insert("activation", activationJson(oc, r));
        head = activationText(oc, r) + '\n';
    }
    // Both counts are taken before oc.merge. The journal row is then detected by comparison: 4
    // rows before and 5 after mean that it was written, 4 and 4 that it was not.
    const int partial = store.count("reszosszesit");
    const int journalRows = store.count("naplo");
    if (!oc.merge(journal))
        return orderFail(ctx);
    const bool journalled = store.count("naplo") > journalRows;
    extra.insert("merged", partial);
    extra.insert("orderLines", store.count("osszesit"));
    extra.insert("journalled", journalled);
    QString text =
        head +
        QStringLiteral("%1 Zeilen vereinigt; Auftragsliste: %2 Zeilen").arg(partial).arg(store.count("osszesit"));
    if (journalled) {
        // The new row is taken to be the last one that select returns, so this relies on the rows
        // coming in the order they were added.
        const Row row = store.select("naplo").last();
        QJsonObject j;
        QStringList cells;
        for (const FieldDef& f : findTable("naplo")->fields) {
            j.insert(f.name, jsonValue(row.value(f.name)));
            cells << QStringLiteral("%1=%2").arg(f.name, valueText(row.value(f.name)));
        }
        extra.insert("journal", j);
        text += QStringLiteral("\nJournal: ") + cells.join(", ");
    } else if (journal) {
        // Told when a window was described but no row came of it; without a window no journal
        // source was passed, and the text does not mention the journal.
        text += QStringLiteral("\nJournal: keine Zeile (\"Zustande journal\" ist aus)");
    }
    return orderDone(ctx, true, text, extra);
}

int clear(Context& ctx, OrderCollection& oc, const Args& a) {
    const OrderGrid g = gridOf(a);
    // "Möchten Sie es löschen?" is answered Yes, or No with --no.
    ctx.prompter.setDefaultAnswer(!a.has("no"));
    const bool ok = g == OrderGrid::Partial ? oc.clearPartial() : oc.clearOrderList();
    // A declined question is not an error: with --no a false result is reported as Ok with cleared
    // false, while without it the same result becomes Refused in orderDone.
    if (!ok && a.has("no"))
        return orderDone(ctx, true, QStringLiteral("%1: nichts gelöscht").arg(listName(g)), {{"cleared", false}});
    return orderDone(ctx, ok, QStringLiteral("%1 geleert").arg(listName(g)), {{"cleared", true}});
}

// "Kopiren (floppy)" and "Einlesen (floppy)"; --folder stands in for the
// transfer folder of the settings.
int floppyCopy(Context& ctx, OrderCollection& oc, const Args& a, bool toFloppy) {
    bool ok;
    if (a.has("folder")) {
        // This branch calls the floppy functions straight on the store, so FromConfigurator is
        // cleared here explicitly; without --folder the whole operation is left to the
        // OrderCollection methods.
        oc.FromConfigurator = false;
        ok = toFloppy ? floppy::copyTo(oc.dm().store(), a.value("folder"), ctx.prompter)
                      : floppy::copyFrom(oc.dm().store(), a.value("folder"), ctx.prompter);
    } else {
        ok = toFloppy ? oc.copyToFloppy() : oc.copyFromFloppy();
    }
    return orderDone(ctx, ok,
                     toFloppy ? QStringLiteral("Kopiert: ") + floppy::tables().join(", ")
                              : QStringLiteral("Gelesen: ") + floppy::tables().join(", "));
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.isEmpty())
        return Usage;
    const QString sub = p.first();
    // Sub-commands that take no further word. add and delete are kept apart because they check
    // their own word count. A name added here also needs a branch below.
    static const QStringList single{"show",     "merge",    "clear",       "carton-exchange", "carton-complete",
                                    "activate", "exchange", "copy-floppy", "read-floppy",     "prune"};
    const bool known = single.contains(sub) || sub == "add" || sub == "delete";
    if (!known || (single.contains(sub) && p.size() != 1))
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return orderFail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    OrderCollection oc(*dm, ctx.prompter, dm->folders().utvonal);
    Store& store = dm->store();
    if (sub == "show")
        return show(ctx, oc, gridOf(a), a.has("stock"));
    if (sub == "prune")
        return prune(ctx, oc, gridOf(a));
    if (sub == "add")
        return add(ctx, oc, a);
    if (sub == "delete")
        return removeLine(ctx, oc, a);
    if (sub == "merge")
        return merge(ctx, oc, a);
    if (sub == "clear")
        return clear(ctx, oc, a);
    if (sub == "activate")
        return activate(ctx, oc, a);
    if (sub == "exchange")
        return exchange(ctx, oc, a);
    if (sub == "copy-floppy" || sub == "read-floppy")
        return floppyCopy(ctx, oc, a, sub == "copy-floppy");
    if (sub == "carton-exchange") {
        const bool ok = oc.cartonExchange();
        return orderDone(
            ctx, ok, QStringLiteral("Teilsumme:\n") + quantitiesText(store, "reszosszesit"),
            {{"partialLines", store.count("reszosszesit")}, {"partial", quantitiesJson(store, "reszosszesit")}});
    }
    // What remains is carton-complete: unknown words were rejected above and the other
    // sub-commands have returned. A word added to single without its own branch would end up here
    // and change the order list.
    const bool ok = oc.cartonCompletion();
    return orderDone(ctx, ok,
                     QStringLiteral("Auftragsliste auf ganze Kartons ergänzt:\n") + quantitiesText(store, "osszesit"),
                     {{"order", quantitiesJson(store, "osszesit")}});
}

// The column names come from the naplo table definition and serve as heading, JSON keys and cell
// order, so a field added there shows up in both outputs. An empty journal gives the heading
// alone, or an empty rows array.
int journal(Context& ctx, const Args& a) {
    if (!a.positional().isEmpty())
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return orderFail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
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

// The window flags are joined with the command's own, so that merge can describe a window and take
// --activate in one call. The set is registered for the whole command, not for one sub-command.
Opts orderOptions() {
    return DescribedWindow::options() +
           Opts{
               {"partial", {}, "the partial summary"},          {"stock", {}, "show: also what the stock cannot cover"},
               {"no", {}, "answer No to the question"},         {"activate", {}, "merge: activate the window first"},
               {"article", {}, "activate: article by article"}, {"profile", "N", "exchange: the profile data sheet"},
               {"folder", "DIR", "the transfer folder"}};
}

Registrar orderCmd({"order",
                    "order show [--partial] [--stock] | add BSNR QTY [--partial] | delete BSNR [--partial] | "
                    "prune [--partial] | clear [--partial] [--no] | carton-exchange | carton-complete | "
                    "merge [WINDOW] [--activate] | activate [--type N] [--material I] [--opening I] [--article] | "
                    "exchange [--partial] [--profile N] [--type N] [--material I] [--opening I] | "
                    "copy-floppy [--folder DIR] | read-floppy [--folder DIR]   "
                    "(the order list; --partial: the partial summary; WINDOW: the window \"Weiter..\" described, "
                    "with the flags of expand: --type N --width W --height H ...; merge then writes its journal row)",
                    orderOptions(), run});

Registrar journalCmd({"journal", "journal [--json]  (the journal of merged windows)", {}, journal});

} // namespace

} // namespace hv::cli
