/*
 * Lists and edits discount groups, resets the customer conditions, and moves discounts in and out
 * of files. run checks the number of words against a table before it opens the data, then builds
 * one DiscountGroups on that data and branches on the subcommand. The branches end in salesDone or
 * salesFail, which supply the output and the exit code. Rows are shown through kFields, so text
 * columns and JSON keys stay the same in "list", "set" and "new".
 */
#include "cli/CliData.h"
#include "cli/CliSales.h"
#include "data/TableIO.h"
#include "sales/CustomerConditions.h"
#include "sales/DiscountGroups.h"

#include <QJsonArray>

namespace hv::cli {

namespace {

const QStringList kFields{"PG", "alias", "Neve", "Rab"};

int list(Context& ctx, DiscountGroups& g, const Args& a) {
    const auto order = a.has("by-alias") ? DiscountGroups::Order::Alias : DiscountGroups::Order::Code;
    QJsonArray arr;
    QStringList text{kFields.join('\t')};
    // The first argument is true when --all is missing, which restricts the view to the groups
    // without their mirrors.
    for (const Row& r : g.view(!a.has("all"), order)) {
        arr.append(rowJson(r, kFields));
        QStringList cells;
        for (const QString& f : kFields)
            cells << valueText(r.value(f));
        text << cells.join('\t');
    }
    return salesDone(ctx, text.join('\n'), {{"groups", arr}});
}

std::optional<double> percent(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.isEmpty())
        return Usage;
    const QString sub = p.first();
    // The counts include the subcommand itself, so "set" with PG and RAB needs 3.
    static const QHash<QString, int> arity{{"list", 1},  {"set", 3},   {"new", 4},    {"delete", 2},
                                           {"close", 1}, {"reset", 1}, {"export", 1}, {"import", 1}};
    const bool exportTo = sub == "export" && p.size() == 2; // "discount export FILE"
    // arity.value gives 0 for an unknown word, so contains is asked first. "export" is the one
    // subcommand with two accepted lengths, 1 or 2.
    if (!arity.contains(sub) || (p.size() != arity.value(sub) && !exportTo))
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return salesFail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    DiscountGroups g(*dm, ctx.prompter);
    if (sub == "list")
        return list(ctx, g, a);
    if (sub == "set") {
        const auto pg = groupCode(p[1]);
        const auto rab = percent(p[2]);
        // The blank test stands apart from groupCode, so an empty code is refused whatever
        // groupCode returns for it.
        if (!pg || p[1].trimmed().isEmpty() || !rab)
            return salesFail(ctx, QStringLiteral("Gruppe und Rabatt müssen Zahlen sein."));
        if (!g.setDiscount(*pg, *rab))
            return salesFail(ctx);
        // The group is looked up again after the change, and the dereference relies on a
        // successful setDiscount meaning that it exists.
        return salesDone(ctx, QStringLiteral("Gruppe %1: Rabatt %2").arg(*pg).arg(*rab),
                         {{"group", rowJson(*g.group(*pg), kFields)}});
    }
    if (sub == "new") {
        // This looks at one character at a time and knows nothing of their order; whether the
        // whole text makes a valid code is decided by create.
        for (QChar c : p[1])
            if (!DiscountGroups::acceptsCodeKey(c))
                return salesFail(ctx, QStringLiteral("Der Gruppencode nimmt nur Ziffern und das Minuszeichen an."));
        if (g.create(p[1], p[2], p[3]) != DiscountGroups::NewGroup::Created)
            return salesFail(ctx);
        // A new group comes as a pair with opposite signs: code 12 is reported as groups 12 and
        // -12, and both must be found after create for the rows below.
        const int n = groupCode(p[1]).value_or(0);
        return salesDone(ctx, QStringLiteral("Gruppen %1 und %2 angelegt").arg(n).arg(-n),
                         {{"groups", QJsonArray{rowJson(*g.group(n), kFields), rowJson(*g.group(-n), kFields)}}});
    }
    if (sub == "delete") {
        if (!groupCode(p[1]))
            return salesFail(ctx, QStringLiteral("Der Gruppencode muss eine Zahl sein."));
        if (!g.removeGroup(p[1]))
            return salesFail(ctx);
        return salesDone(ctx, QStringLiteral("Gruppe %1 gelöscht").arg(p[1].trimmed()));
    }
    if (sub == "close") {
        const int n = g.copyToMirrors();
        return salesDone(ctx, QStringLiteral("%1 Rabatte in die Spiegelgruppen kopiert").arg(n), {{"copied", n}});
    }
    if (sub == "reset") {
        // The reset belongs to CustomerConditions, which works on the same open data as g.
        CustomerConditions c(*dm, ctx.prompter);
        if (!c.reset())
            return salesFail(ctx);
        return salesDone(ctx, QStringLiteral("Alle Rabatte und Fixpreise auf 0 gesetzt"));
    }
    if (sub == "export") {
        const QString path = exportTo ? p[1] : DiscountGroups::exportPath(dm->folders());
        if (!g.exportWorkbook(path))
            return salesFail(ctx);
        return salesDone(ctx, QStringLiteral("Export: %1").arg(path), {{"file", path}});
    }
    // "import" is the one subcommand left, because the arity table has turned away unknown words
    // and the others have returned above.
    if (!g.importDiscounts(dm->folders()))
        return salesFail(ctx);
    return salesDone(ctx, QString(), {});
}

Registrar discountCmd({"discount",
                       "discount list [--all] [--by-alias] | set PG RAB | new PG NAME ALIAS | delete PG | close | "
                       "reset | export [FILE] | import   (discount groups; --all shows the mirror groups; close copies "
                       "the discounts into the mirror groups; export writes FILE or text/rabat.xlsx; import reads "
                       "text/krabat and writes text/erabat.xlsx)",
                       {{"all", {}, "list: also the mirror groups"}, {"by-alias", {}, "list: ordered by alias"}},
                       run});

} // namespace

} // namespace hv::cli
