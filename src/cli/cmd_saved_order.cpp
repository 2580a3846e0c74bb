/*
 * Saves, lists, shows, reopens, deletes and exports stored customer orders. A command line is
 * checked for its word count and order number first, then the data set is opened and one
 * SavedOrders object carries out the sub-command. Questions raised on the way are answered by the
 * prompter's default, which has to be set before the call that asks. Saving passes the addressee
 * and order number on to the order notes, and opening puts the order's lines into the partial
 * summary, from where they are read back for the output.
 */
#include "cli/CliData.h"
#include "cli/CliSales.h"
#include "data/TableIO.h"
#include "orders/NotesModel.h"
#include "orders/OrderCollection.h"
#include "sales/CustomerConditions.h"
#include "sales/Customers.h"
#include "sales/SavedOrders.h"

#include <QFile>
#include <QJsonArray>

namespace hv::cli {

namespace {

// Shared by list and show, which each add their own "lines": list a number, show an array of
// articles.
QJsonObject headerJson(const StoredOrder& o) {
    return {{"Rszam", o.rszam},
            {"Vevokod", o.customerCode},
            {"nev", o.customerName},
            {"Datum", o.date.toString(Qt::ISODate)},
            {"Prof", o.prof}};
}

// Surrounding blanks are accepted, so " 12 " gives 12, while "12a" gives nullopt and leads to
// Usage in the callers.
std::optional<int> orderNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The --customer filter by the customer's stored code ("123" names "00123").
std::optional<QString> customerFilter(TDM& dm, Context& ctx, const Args& a) {
    // nullopt means no filter, so orders of every customer are taken.
    if (!a.has("customer"))
        return std::nullopt;
    const auto found = Customers(dm, ctx.prompter).find(a.value("customer"));
    // An unknown customer isn't refused: the typed text itself becomes the filter. That differs
    // from save, which insists on an existing customer.
    return found ? found->value("Vevokod").toString() : a.value("customer");
}

int list(Context& ctx, TDM& dm, SavedOrders& so, const Args& a) {
    const auto customer = customerFilter(dm, ctx, a);
    QJsonArray arr;
    QStringList text{QStringLiteral("Kund.Nr.\tName\tAuf. Nr.\tDate\tZeilen")};
    for (const StoredOrder& o : so.headers(customer)) {
        // The header has no line count, so the lines of each order are read just to be counted.
        const int n = int(so.lines(o.rszam).size());
        QJsonObject j = headerJson(o);
        j.insert("lines", n);
        arr.append(j);
        text << QStringLiteral("%1\t%2\t%3\t%4\t%5")
                    .arg(o.customerCode, o.customerName)
                    .arg(o.rszam)
                    .arg(o.date.toString(Qt::ISODate))
                    .arg(n);
    }
    return salesDone(ctx, text.join('\n'), {{"orders", arr}});
}

int show(Context& ctx, SavedOrders& so, int rszam) {
    const auto o = so.header(rszam);
    if (!o)
        return salesFail(ctx, QStringLiteral("Es gibt keinen gespeicherten Auftrag mit der Nummer %1.").arg(rszam));
    QJsonArray arr;
    QStringList text{QStringLiteral("%1 %2 (%3)").arg(o->rszam).arg(o->customerName, o->customerCode)};
    for (const Row& l : so.lines(rszam)) {
        // JSON carries the quantity as an integer, where a null becomes 0; the text output formats
        // the stored value with valueText instead.
        arr.append(QJsonObject{{"BSNR", l.value("BSNR").toString()}, {"Darab", l.value("Darab").toLongLong()}});
        text << QStringLiteral("%1\t%2").arg(l.value("BSNR").toString(), valueText(l.value("Darab")));
    }
    QJsonObject j = headerJson(*o);
    j.insert("lines", arr);
    return salesDone(ctx, text.join('\n'), {{"order", j}});
}

// Needs a customer, an order to overwrite, or both. The notes are stored first, then the customer
// and the order to replace are resolved, and only then is the order saved, so an unreadable notes
// file or an unknown number stops the command before an order is written.
int save(Context& ctx, TDM& dm, SavedOrders& so, const Args& a) {
    if (!a.has("customer") && !a.has("overwrite"))
        return Usage;
    NotesModel notes(ctx.prompter, dm.folders().utvonal);
    if (a.has("notes")) {
        QFile f(a.value("notes"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return salesFail(ctx, QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(a.value("notes")));
        notes.setRemarks(QString::fromUtf8(f.readAll()));
        if (!notes.save())
            return salesFail(ctx);
    }
    // The callback refers to the local notes object although so belongs to run, so it is valid
    // only until this function returns. It has to be set before so.save.
    so.handOver = [&notes](const QString& name, const QString& number) { notes.handOver(name, number); };
    std::optional<QString> customer;
    if (a.has("customer")) {
        Customers c(dm, ctx.prompter);
        const auto found = c.find(a.value("customer"));
        if (!found)
            return salesFail(ctx,
                             QStringLiteral("Kein Kunde mit der Nummer \"%1\".").arg(a.value("customer").trimmed()));
        // The stored code is passed on, not the typed one. With --overwrite alone, customer stays
        // nullopt.
        customer = found->value("Vevokod").toString();
    }
    if (a.has("overwrite")) {
        const auto n = orderNumber(a.value("overwrite"));
        if (!n)
            return Usage;
        const auto o = so.header(*n);
        if (!o)
            return salesFail(ctx, QStringLiteral("Es gibt keinen gespeicherten Auftrag mit der Nummer %1.").arg(*n));
        // Tells so which stored order the following save refers to. The default answer is Yes
        // unless --no is given; without --overwrite this command doesn't look at --no.
        so.setReopened(*o);
        ctx.prompter.setDefaultAnswer(!a.has("no"));
    }
    const SavedOrders::SaveResult r = so.save(customer);
    using S = SavedOrders::Saved;
    // Built after the save, so the notes fields show what the callback handed over. "saved" is
    // true just for a new or an overwritten order.
    QJsonObject extra{{"saved", r.what == S::New || r.what == S::Overwritten},
                      {"Rszam", r.rszam},
                      {"lines", r.lines},
                      {"notes", QJsonObject{{"addressee", notes.addressee()}, {"orderNumber", notes.orderNumber()}}}};
    switch (r.what) {
    case S::New:
        return salesDone(ctx, QStringLiteral("Auftrag %1 gespeichert (%2 Zeilen)").arg(r.rszam).arg(r.lines), extra);
    case S::Overwritten:
        return salesDone(ctx, QStringLiteral("Auftrag %1 überschrieben (%2 Zeilen)").arg(r.rszam).arg(r.lines), extra);
    // An empty order list and a declined question count as success with "saved" false; results not
    // listed here fall to the default and fail.
    case S::Empty:
        return salesDone(ctx, QStringLiteral("Die Auftragsliste ist leer: nichts gespeichert."), extra);
    case S::Declined:
        return salesDone(ctx, QStringLiteral("Nichts gespeichert."), extra);
    default:
        return salesFail(ctx);
    }
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.isEmpty())
        return Usage;
    const QString sub = p.first();
    // Number of words including the sub-command: "show 12" has 2, "save" has 1 because its
    // customer and order number come as options. The test also guarantees that p[1] exists for the
    // names with 2.
    static const QHash<QString, int> arity{{"save", 1}, {"list", 1},   {"open", 2},
                                           {"show", 2}, {"delete", 2}, {"export", 2}};
    if (!arity.contains(sub) || p.size() != arity.value(sub))
        return Usage;
    // Filled for open, show and delete only; those branches may dereference it because a malformed
    // number has already ended in Usage, before the data set is opened.
    std::optional<int> n;
    if (sub == "open" || sub == "show" || sub == "delete") {
        n = orderNumber(p[1]);
        if (!n)
            return Usage;
    }
    auto dm = openData(ctx);
    if (!dm)
        return salesFail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    SavedOrders so(*dm, ctx.prompter);
    if (sub == "list")
        return list(ctx, *dm, so, a);
    if (sub == "show")
        return show(ctx, so, *n);
    if (sub == "save")
        return save(ctx, *dm, so, a);
    if (sub == "export") {
        // The same filter as list, so an export holds the orders that list shows for that
        // customer. The JSON count is taken from this list.
        const QList<StoredOrder> orders = so.headers(customerFilter(*dm, ctx, a));
        if (!so.exportTo(p[1], orders))
            return salesFail(ctx);
        return salesDone(ctx, QStringLiteral("Export: %1").arg(p[1]), {{"file", p[1]}, {"orders", int(orders.size())}});
    }
    if (sub == "delete") {
        // "Biztos törölni akarja?" is answered Yes, or No with --no.
        ctx.prompter.setDefaultAnswer(!a.has("no"));
        // Checked before remove, whose false alone couldn't tell a missing order from a declined
        // question.
        if (!so.header(*n))
            return salesFail(ctx, QStringLiteral("Es gibt keinen gespeicherten Auftrag mit der Nummer %1.").arg(*n));
        // With --no a false is taken as the declined question and reported as success with nothing
        // deleted; without it, it is a failure.
        if (!so.remove(*n))
            return a.has("no") ? salesDone(ctx, QStringLiteral("Nichts gelöscht."), {{"deleted", false}})
                               : salesFail(ctx);
        return salesDone(ctx, QStringLiteral("Auftrag %1 gelöscht").arg(*n), {{"deleted", true}});
    }
    // open: "Cikkszám hibás" lines are kept unless --delete-unknown.
    if (!so.header(*n))
        return salesFail(ctx, QStringLiteral("Es gibt keinen gespeicherten Auftrag mit der Nummer %1.").arg(*n));
    // Without --delete-unknown the default answer is No, which keeps the lines. It must be set
    // before so.open, where the question comes up.
    ctx.prompter.setDefaultAnswer(a.has("delete-unknown"));
    OrderCollection oc(*dm, ctx.prompter, dm->folders().utvonal);
    CustomerConditions conditions(*dm, ctx.prompter);
    const SavedOrders::OpenResult r = so.open(*n, conditions, &oc);
    if (!r.ok)
        return salesFail(ctx);
    QJsonObject partial;
    QStringList text{QStringLiteral("Auftrag %1 geöffnet: %2 Zeilen in der Teilsumme").arg(*n).arg(r.lines)};
    // Read back from the store after opening, so the output shows the resulting partial summary.
    // The JSON object is keyed by article: if one occurred in two rows, the later quantity would
    // replace the earlier, while the text prints a line for each row.
    for (const Row& row : dm->store().select(QStringLiteral("reszosszesit"))) {
        partial.insert(row.value("BSNR").toString(), row.value("Darab").toLongLong());
        text << QStringLiteral("%1\t%2").arg(row.value("BSNR").toString(), valueText(row.value("Darab")));
    }
    // Customer code and name come from so.openedOrder(), which is read only after open has
    // succeeded.
    return salesDone(ctx, text.join('\n'),
                     {{"Rszam", *n},
                      {"customer", so.openedOrder().customerCode},
                      {"name", so.openedOrder().customerName},
                      {"renamed", r.renamed},
                      {"removed", r.removed},
                      {"partial", partial}});
}

Registrar savedOrderCmd({"saved-order",
                         "saved-order save --customer CODE [--notes FILE] | save --overwrite N [--no] | "
                         "list [--customer CODE] | show N | open N [--delete-unknown] | delete N [--no] | "
                         "export FILE [--customer CODE]   (stored orders; open loads the order into the partial "
                         "summary with the customer's conditions)",
                         {{"customer", "CODE", "the customer"},
                          {"notes", "FILE", "save: the notes of the order"},
                          {"overwrite", "N", "save: in place of stored order N"},
                          {"no", {}, "answer No to the question"},
                          {"delete-unknown", {}, "open: drop articles the catalogue lacks"}},
                         run});

} // namespace

} // namespace hv::cli
