/*
 * Lists, adds, deletes, exports and imports customers. run() checks the subcommand, opens the data
 * and passes one Customers object to the function for it, which checks its own operands and
 * reports through salesDone() or salesFail(). The flags for further customer fields are not
 * written out by hand but derived from the "vevo" table definition, both when the command is
 * registered and when a customer is added.
 */
#include "cli/CliData.h"
#include "cli/CliSales.h"
#include "data/Schema.h"
#include "data/TableIO.h"
#include "sales/Customers.h"

#include <QJsonArray>

namespace hv::cli {

namespace {

// Sets the columns and their order for the text list, and the fields that go into the JSON of list
// and add.
const QStringList kShown{"Vevokod", "Vevonev", "Isz", "Varos", "Utca", "Tel", "Fax", "ORV", "QUINTA", "LM"};

int list(Context& ctx, Customers& c, const Args& a) {
    // Without --search the whole table is listed in order of customer code.
    const QList<Row> rows = a.has("search") ? c.search(a.value("search")) : c.list(Customers::Order::Code);
    QJsonArray arr;
    QStringList text{kShown.join('\t')};
    for (const Row& r : rows) {
        arr.append(rowJson(r, kShown));
        QStringList cells;
        for (const QString& f : kShown)
            cells << valueText(r.value(f));
        text << cells.join('\t');
    }
    return salesDone(ctx, text.join('\n'), {{"customers", arr}});
}

// Further fields of a new customer: "--Varos Pécs", "--varos Pécs" or "--VAROS Pécs".
QStringList fieldFlags() {
    QStringList out;
    // The result is used without a null check, so the schema must contain "vevo". This also runs
    // while customerCmd is being initialised, before main(), so the table definitions must be
    // usable that early.
    for (const FieldDef& f : findTable("vevo")->fields) {
        // These two are the operands CODE and NAME of add, so they get no flag.
        if (f.name == "Vevokod" || f.name == "Vevonev")
            continue;
        out << f.name;
        // A spelling equal to the field's own name is not added twice: "Varos" gives three flags,
        // "ORV" only "ORV" and "orv".
        if (f.name.toLower() != f.name)
            out << f.name.toLower();
        if (f.name.toUpper() != f.name)
            out << f.name.toUpper();
    }
    return out;
}

Opts fieldOptions() {
    Opts out;
    for (const QString& f : fieldFlags())
        out.append({f, "V", QStringLiteral("add: the field %1").arg(f)});
    return out;
}

int add(Context& ctx, Customers& c, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() != 3)
        return Usage;
    // The operands are the subcommand, the code and the name, in that order.
    QVariantHash values{{"Vevokod", p[1]}, {"Vevonev", p[2]}};
    // canonicalField() maps each spelling back to one key. If a field is given in several
    // spellings, the last in the order of fieldFlags() wins, so --VAROS overrides --Varos wherever
    // they stand on the command line.
    for (const QString& f : fieldFlags())
        if (a.has(f))
            values.insert(findTable("vevo")->canonicalField(f), a.value(f));
    const QString bad = Customers::invalidField(values);
    if (!bad.isEmpty())
        return salesFail(ctx,
                         QStringLiteral("\"%1\" nimmt nur Ziffern und Leerzeichen an.").arg(Customers::caption(bad)));
    // A code of blanks only counts as missing too.
    if (p[1].trimmed().isEmpty())
        return salesFail(ctx, QStringLiteral("Die Kundennummer fehlt."));
    if (!c.add(values))
        return salesFail(ctx);
    // The customer is read back by its code, so the JSON shows the stored record and not the
    // input.
    return salesDone(ctx, QStringLiteral("Kunde %1 gespeichert").arg(p[1].trimmed()),
                     {{"customer", rowJson(*c.byCode(p[1]), kShown)}});
}

int remove(Context& ctx, Customers& c, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() != 2)
        return Usage;
    // Deleting goes by rowid, so the record is looked up first; this also gives an unknown code
    // its own message.
    const auto r = c.byCode(p[1]);
    if (!r)
        return salesFail(ctx, QStringLiteral("Kein Kunde mit der Nummer \"%1\".").arg(p[1].trimmed()));
    if (!c.remove(r->rowid))
        return salesFail(ctx);
    return salesDone(ctx, QStringLiteral("Kunde %1 gelöscht").arg(p[1].trimmed()), {{"deleted", p[1].trimmed()}});
}

int exportFile(Context& ctx, Customers& c, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() != 2)
        return Usage;
    if (!c.exportTo(p[1], a.has("by-name") ? Customers::Order::Name : Customers::Order::Code))
        return salesFail(ctx);
    return salesDone(ctx, QStringLiteral("Export: %1").arg(p[1]), {{"file", p[1]}});
}

int importFile(Context& ctx, Customers& c, const TDM& dm, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() > 2)
        return Usage;
    // Without a file name the import looks for its source in the program's folders.
    const Customers::ImportResult r = p.size() == 2 ? c.importFrom(p[1]) : c.importFromFolder(dm.folders());
    if (!r.ok)
        return salesFail(ctx);
    return salesDone(
        ctx,
        QStringLiteral("%1 geändert, %2 neu, %3 ohne Nummer übersprungen").arg(r.updated).arg(r.added).arg(r.skipped),
        {{"updated", r.updated}, {"added", r.added}, {"skipped", r.skipped}});
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.isEmpty())
        return Usage;
    const QString sub = p.first();
    if (!QStringList{"list", "add", "delete", "export", "import"}.contains(sub))
        return Usage;
    // Only list is checked here, because list() itself does not look at the operands; the other
    // functions check their own count.
    if (sub == "list" && p.size() != 1)
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return salesFail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    Customers c(*dm, ctx.prompter);
    if (sub == "list")
        return list(ctx, c, a);
    if (sub == "add")
        return add(ctx, c, a);
    if (sub == "delete")
        return remove(ctx, c, a);
    if (sub == "export")
        return exportFile(ctx, c, a);
    // Only import is left, since the names were checked above.
    return importFile(ctx, c, *dm, a);
}

// The fixed options are joined with the generated ones, so a field added to the customer table
// becomes a flag of add without a change here.
Registrar customerCmd({"customer",
                       "customer list [--search TEXT] | add CODE NAME [--Isz V] [--Varos V] [--Utca V] [--Tel V] "
                       "[--Fax V] [--ORV V ...] | delete CODE | export FILE [--by-name] | import [FILE]   "
                       "(the customer table; import reads the sheet \"import\" of FILE, else text/vevo.xlsx or .xls)",
                       Opts{{"search", "TEXT", "list: customers whose code or name contains TEXT"},
                            {"by-name", {}, "export: ordered by name"}} +
                           fieldOptions(),
                       run});

} // namespace

} // namespace hv::cli
