// "stock": the stock booking window's bookings of the order list and the
// warehouse window's list, filter and deletions; "print stock".
#include "cli/CliData.h"
#include "cli/CliPassword.h"
#include "cli/CliReport.h"
#include "data/TableIO.h"
#include "orders/StockBooking.h"
#include "orders/StockReports.h"
#include "orders/Warehouse.h"

#include <QJsonArray>

namespace hv::cli {

namespace {

// Ends a failed subcommand with Refused. Without a text it prints nothing but the JSON object,
// which suits calls whose helper was already given the prompter or the context to report with.
int stockFail(Context& ctx, const QString& msg = {}) {
    if (!msg.isEmpty())
        ctx.prompter.message(msg, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

// --more N / --less N as the window's "Mehr als" / "Weniger als".
std::optional<WarehouseFilter> filterOf(const Args& a) {
    // Gives no filter when both options are present or a bound is not a number; the callers turn
    // that into Usage. "--more 10" gives choice 1 with more = "10", while "--more abc" gives
    // nothing.
    WarehouseFilter f;
    if (a.has("more") && a.has("less"))
        return std::nullopt;
    if (a.has("more")) {
        f.choice = 1;
        f.more = a.value("more");
    } else if (a.has("less")) {
        f.choice = 2;
        f.less = a.value("less");
    }
    // Both bounds are tested, also the one not chosen, so the defaults in WarehouseFilter have to
    // be numbers too; otherwise a plain "stock list" would end as Usage.
    for (const QString& bound : {f.more, f.less}) {
        bool ok = false;
        bound.toInt(&ok);
        if (!ok) // the window's edits take digits only
            return std::nullopt;
    }
    return f;
}

// An empty result means that both flags were given, which contradict each other. With neither flag
// the answer is All, so callers must test the optional itself and not compare it with All.
std::optional<Availability> availabilityFlag(const Args& a) {
    if (a.has("available") && a.has("missing"))
        return std::nullopt;
    return a.has("available") ? Availability::Available : a.has("missing") ? Availability::Missing : Availability::All;
}

QJsonArray warehouseJson(const QList<WarehouseLine>& lines) {
    QJsonArray arr;
    for (const WarehouseLine& l : lines)
        arr.append(QJsonObject{{"Bsnr", l.bsnr},
                               {"artikel", l.artikel},
                               {"megnevezes", l.megnevezes},
                               {"cse", jsonValue(l.cse)},
                               {"Darab", jsonValue(l.darab)}});
    return arr;
}

// The row with index current gets ">" in front, the others a blank, and -1 marks no row. The
// heading starts with two blanks to match the marker and the blank after it.
QString warehouseText(const QList<WarehouseLine>& lines, int current) {
    QStringList out{QStringLiteral("  BSNR\tArtikel Nr.\tBezeichnung\tPE\tStc.")};
    for (int i = 0; i < lines.size(); ++i) {
        const WarehouseLine& l = lines[i];
        // One arg() call takes all six texts, so they are filled in together and a "%3" inside an
        // article name is not taken for a place marker.
        out << QStringLiteral("%1 %2\t%3\t%4\t%5\t%6")
                   .arg(i == current ? QStringLiteral(">") : QStringLiteral(" "), l.bsnr, l.artikel, l.megnevezes,
                        valueText(l.cse), valueText(l.darab));
    }
    out << QStringLiteral("%1 Zeilen").arg(lines.size());
    return out.join('\n');
}

QJsonArray bookingJson(const QList<StockLine>& lines) {
    QJsonArray arr;
    for (const StockLine& l : lines)
        arr.append(QJsonObject{{"BSNR", l.bsnr},
                               {"Artikel", l.artikel},
                               {"Megnevezes", l.megnevezes},
                               {"pe", jsonValue(l.pe)},
                               {"Darab", l.darab},
                               {"Keszet", l.keszet},
                               {"keszlet", jsonValue(l.stock)}});
    return arr;
}

QString bookingText(const QList<StockLine>& lines) {
    QStringList out{QStringLiteral("BSNR\tArtikel Nr.\tBezeichnung\tPE\tAuftrag m\tBestand")};
    for (const StockLine& l : lines)
        out << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                   .arg(l.bsnr, l.artikel, l.megnevezes, valueText(l.pe))
                   .arg(l.darab)
                   .arg(valueText(l.stock));
    out << QStringLiteral("%1 Zeilen").arg(lines.size());
    return out.join('\n');
}

int list(Context& ctx, TDM& dm, const Args& a) {
    const auto f = filterOf(a);
    if (!f)
        return Usage;
    Warehouse w(dm, ctx.prompter);
    const QList<WarehouseLine> lines = w.lines(*f);
    // With --search the row comes from searchRow; without it the first line is current, or -1 when
    // the list is empty. The JSON branch indexes lines only for a row of 0 or more.
    const int current = a.has("search") ? Warehouse::searchRow(lines, a.value("search")) : (lines.isEmpty() ? -1 : 0);
    if (ctx.json)
        ctx.printJson({{"ok", true},
                       {"lines", warehouseJson(lines)},
                       {"current", current},
                       {"currentBsnr", current >= 0 ? lines[current].bsnr : QString()}});
    else
        ctx.print(warehouseText(lines, current));
    return Ok;
}

// Activation in the mode, then (for deduct and add) the booking; all of it in one transaction.
int book(Context& ctx, TDM& dm, const Args& a, const QString& sub) {
    // The flags are checked before the transaction starts, so a contradictory call ends as Usage
    // with nothing booked.
    const auto availability = availabilityFlag(a);
    if (!availability)
        return Usage;
    // The subcommand "receive" and the option --receive lead to the same mode. "deduct" alone
    // works in Commission mode, "deduct --receive" in Receive mode.
    const bool receive = sub == "receive" || a.has("receive");
    StockBooking booking(dm, ctx.prompter);
    {
        // The block ends the transaction before the lines are read for output. A failed step
        // returns without commit(), so an activation is not committed when the booking after it
        // fails.
        Store::Transaction tx(dm.store());
        bool ok = booking.activate(receive ? StockMode::Receive : StockMode::Commission);
        // "commission" and "receive" match neither branch: for them the activation is the whole
        // job. The ok test keeps a booking from running after a failed activation.
        if (ok && sub == "deduct")
            ok = booking.deduct();
        else if (ok && sub == "add")
            ok = booking.add();
        if (!ok)
            return stockFail(ctx);
        tx.commit();
    }
    // The availability flag narrows only the lines shown here; deduct() and add() above ran
    // without it.
    const QList<StockLine> lines = booking.lines(*availability);
    if (ctx.json) {
        ctx.printJson({{"ok", true},
                       {"mode", receive ? "Vereinnahmen" : "Kommission"},
                       {"booked", sub == "deduct" ? "Abrechn."
                                  : sub == "add"  ? "Vermehr."
                                                  : ""},
                       {"lines", bookingJson(lines)}});
    } else {
        ctx.print(StockBooking::reportTitle(*availability) + '\n' + bookingText(lines));
    }
    return Ok;
}

int clearZero(Context& ctx, TDM& dm, const Args& a) {
    const auto f = filterOf(a);
    if (!f)
        return Usage;
    Warehouse w(dm, ctx.prompter);
    // The result separates failure from an empty deletion: one that holds 0 is a success and
    // prints "0 Zeilen mit 0 gelöscht".
    const auto deleted = w.clearZero(*f);
    if (!deleted)
        return stockFail(ctx);
    if (ctx.json)
        ctx.printJson({{"ok", true}, {"deleted", *deleted}});
    else
        ctx.print(QStringLiteral("%1 Zeilen mit 0 gelöscht").arg(*deleted));
    return Ok;
}

int clearAll(Context& ctx, TDM& dm, const Args& a) {
    // The rows are counted before the deletion because emptyStock() reports only success or
    // failure, and the output needs the number that was there.
    const int before = dm.store().count(QStringLiteral("keszlet"));
    // The password is checked before the warehouse is touched; a failed check ends with Refused
    // and deletes nothing.
    if (!checkPassword(ctx, a, StoredPassword::Kind::Warehouse))
        return stockFail(ctx);
    Warehouse w(dm, ctx.prompter);
    if (!w.emptyStock())
        return stockFail(ctx);
    if (ctx.json)
        ctx.printJson({{"ok", true}, {"deleted", before}});
    else
        ctx.print(QStringLiteral("Lagerbestand geleert (%1 Zeilen)").arg(before));
    return Ok;
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    // A word outside this list ends as Usage before the data set is opened. A new subcommand needs
    // an entry here and its own branch below, or it falls through to book().
    static const QStringList subs{"list", "commission", "receive", "deduct", "add", "clear-zero", "clear-all"};
    if (p.size() != 1 || !subs.contains(p.first()))
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return stockFail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    const QString sub = p.first();
    if (sub == "list")
        return list(ctx, *dm, a);
    if (sub == "clear-zero")
        return clearZero(ctx, *dm, a);
    if (sub == "clear-all")
        return clearAll(ctx, *dm, a);
    // Only commission, receive, deduct and add get this far, which are the four that book() tells
    // apart by the value of sub.
    return book(ctx, *dm, a, sub);
}

// Building this static object registers the command, and main() then looks it up by its word. The
// option names must stay the same as those asked for with has() and value() above.
Registrar stockCmd({"stock",
                    "stock list [--more N|--less N] [--search TEXT] | commission | receive | "
                    "deduct [--receive] | add [--receive] [--available|--missing] | "
                    "clear-zero [--more N|--less N] | clear-all [--password P]   "
                    "(commission/receive: the booking window opened from \"Kommission\"/\"Vereinnahmen\"; "
                    "deduct/add: \"&Abrechn.\"/\"&Vermehr.\" after it)",
                    {{"more", "N", "more than N in stock"},
                     {"less", "N", "less than N in stock"},
                     {"search", "TEXT", "list: articles whose number starts so"},
                     {"receive", {}, "deduct, add: as received goods"},
                     {"available", {}, "add: only what the stock covers"},
                     {"missing", {}, "add: only what the stock lacks"},
                     passwordOption(), passwordStdinOption()},
                    run});

// The warehouse list, or with --order the order lines against the stock.
int printStock(Context& ctx, const Args& a, const QString& pdf) {
    if (a.positional().size() != 1) // "stock"
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return refuse(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    // --order chooses the source: order lines narrowed by --available or --missing, otherwise
    // warehouse lines narrowed by --more or --less. The order branch returns before filterOf(), so
    // the bounds are not checked there.
    if (a.has("order")) {
        const auto availability = availabilityFlag(a);
        if (!availability)
            return Usage;
        // Printing calls none of activate(), deduct() and add(); it takes the lines as they stand
        // and so needs no transaction.
        StockBooking booking(*dm, ctx.prompter);
        const TableDataSource data = stockListData(booking.lines(*availability));
        return writeReportPdf(ctx, "stock", buildStockListReport(StockBooking::reportTitle(*availability)), data, {},
                              pdf);
    }
    const auto f = filterOf(a);
    if (!f)
        return Usage;
    Warehouse w(*dm, ctx.prompter);
    return writeReportPdf(ctx, "stock", buildWarehouseReport(), warehouseData(w.lines(*f)), {}, pdf);
}

PrintKindRegistrar stockPrint({"stock",
                               "stock [--more N|--less N] [--order [--available|--missing]]",
                               {{"more", "N"},
                                {"less", "N"},
                                {"order", {}, "stock: the order lines against the stock"},
                                {"available"},
                                {"missing"}},
                               printStock});

} // namespace

} // namespace hv::cli
