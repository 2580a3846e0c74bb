// "manual": the manual article list, its workbook and its copy into the partial summary.
#include "cli/CliData.h"
#include "cli/CliOrder.h"
#include "data/TableIO.h"
#include "sales/ManualList.h"

#include <QJsonArray>
#include <cstdio>

namespace hv::cli {

namespace {

const char* kUsage = "manual list|add BSNR QTY|clear|check [FILE]|import [FILE]|copy [--group PG|--line WG] "
                     "[--unit piece|pack|carton] [--subtract] [--ruvo] [--json]";

// Builds the JSON array and the tab-separated text in one pass and prints one of them, so both
// forms cover the same lines in the same order. An empty list still gives the heading and the
// status text, and the result is Ok.
int list(Context& ctx, ManualList& m) {
    const QList<ManualLine> lines = m.lines();
    QJsonArray arr;
    QStringList text{QStringLiteral("BSNR\tDb\tMegnevezés\tpe\tKpe\tBSNR2\tPG\twg")};
    // An optional number that is missing becomes JSON null here and an empty cell in optText, so
    // it stays distinct from a stored 0.
    const auto opt = [](const std::optional<int>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    const auto optText = [](const std::optional<int>& v) { return v ? QString::number(*v) : QString(); };
    for (const ManualLine& l : lines) {
        arr.append(QJsonObject{{"BSNR", l.bsnr},
                               {"Db", jsonValue(l.db)},
                               {"Megnevezes", l.description},
                               {"pe", opt(l.pe)},
                               {"Kpe", opt(l.kpe)},
                               {"BSNR2", l.bsnr2},
                               {"PG", opt(l.pg)},
                               {"wg", opt(l.wg)}});
        // The cells must follow the order of the heading in text: with pe missing and kpe 4, the
        // row has an empty fourth cell and 4 in the fifth.
        text << QStringList{l.bsnr,         valueText(l.db), l.description, optText(l.pe),
                            optText(l.kpe), l.bsnr2,         optText(l.pg), optText(l.wg)}
                    .join('\t');
    }
    if (ctx.json) {
        ctx.printJson({{"ok", true}, {"lines", arr}, {"count", int(lines.size())}});
    } else {
        text << QString() << ManualList::statusText(int(lines.size()));
        ctx.print(text.join('\n'));
    }
    return Ok;
}

// Shared by check and import: the flag picks the ManualList call, and errorList and count are read
// after it. A false result still prints the errors and the count before Refused is returned, so a
// script gets the reason together with the exit code.
int workbook(Context& ctx, ManualList& m, bool import, const QString& file) {
    const bool ok = import ? m.importWorkbook(file) : m.check(file);
    QJsonArray errors;
    for (const QString& e : m.errorList())
        errors.append(e);
    if (ctx.json) {
        ctx.printJson({{"ok", ok}, {"errors", errors}, {"count", m.count()}});
    } else {
        QStringList text;
        if (!m.errorList().isEmpty())
            text << QStringLiteral("Importalási  hibaüzenet:") << m.errorList();
        text << ManualList::statusText(m.count());
        ctx.print(text.join('\n'));
    }
    return ok ? Ok : Refused;
}

// Translates the flags into ManualCopyOptions and returns before copyToPartial runs when one does
// not parse, so a mistyped command leaves the partial summary as it was.
int copy(Context& ctx, ManualList& m, const Args& a) {
    ManualCopyOptions o;
    const QString unit = a.value("unit", QStringLiteral("pack"));
    if (unit == QLatin1String("piece"))
        o.unit = ManualUnit::Pieces;
    else if (unit == QLatin1String("carton"))
        o.unit = ManualUnit::Cartons;
    else if (unit != QLatin1String("pack"))
        return Usage;
    if (a.has("group") && a.has("line"))
        return ctx.usage(QStringLiteral("manual copy: --group and --line exclude each other"));
    // At most one of the two flags is present here, because the pair was refused above; otherwise
    // the second pass would overwrite code and filter of the first.
    for (const char* flag : {"group", "line"}) {
        if (!a.has(flag))
            continue;
        bool ok = false;
        // "12" gives code 12, while "12a" or an empty value leaves ok false and ends in the usage
        // message.
        o.code = a.value(flag).toInt(&ok);
        if (!ok)
            return ctx.usage(QStringLiteral("--%1: \"%2\" is not a number").arg(QLatin1String(flag), a.value(flag)));
        o.filter = QLatin1String(flag) == QLatin1String("line") ? ManualCopyOptions::Filter::Line
                                                                : ManualCopyOptions::Filter::Group;
    }
    o.subtract = a.has("subtract");
    o.ruvo = a.has("ruvo");
    const ManualCopyResult r = m.copyToPartial(o);
    // The partial summary is read from the store after the copy, so the quantities shown are the
    // whole table as the copy left it, not just the copied lines.
    return orderDone(ctx, r.ok,
                     QStringLiteral("%1 Zeilen kopiert, %2 übersprungen.\n%3")
                         .arg(r.copied)
                         .arg(r.skipped)
                         .arg(quantitiesText(m.dm().store(), QStringLiteral("reszosszesit"))),
                     {{"copied", r.copied},
                      {"skipped", r.skipped},
                      {"partial", quantitiesJson(m.dm().store(), QStringLiteral("reszosszesit"))}});
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.isEmpty())
        return Usage;
    const QString sub = p.first();
    auto dm = openData(ctx);
    if (!dm)
        return orderFail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    ManualList m(*dm, ctx.prompter);
    if (sub == QLatin1String("list") && p.size() == 1)
        return list(ctx, m);
    if (sub == QLatin1String("add") && p.size() == 3) {
        const bool ok = m.postLine(0, p[1], p[2]);
        return orderDone(ctx, ok, ManualList::statusText(m.count()), {{"count", m.count()}});
    }
    if (sub == QLatin1String("clear") && p.size() == 1) {
        const bool ok = m.clearAll();
        return orderDone(ctx, ok, ManualList::statusText(m.count()), {{"count", m.count()}});
    }
    // With FILE left out, p.value(1) yields an empty string, where p[1] would read past the end of
    // the list.
    if ((sub == QLatin1String("check") || sub == QLatin1String("import")) && p.size() <= 2)
        return workbook(ctx, m, sub == QLatin1String("import"), p.value(1));
    if (sub == QLatin1String("copy") && p.size() == 1)
        return copy(ctx, m, a);
    return Usage;
}

Registrar reg({"manual",
               kUsage,
               {{"group", "PG", "copy: only this article group"},
                {"line", "WG", "copy: only this product line"},
                {"unit", "piece|pack|carton", "copy: the unit of the quantities (pack)"},
                {"subtract", {}, "copy: subtract from the order list"},
                {"ruvo", {}, "copy: the Ruvo articles"}},
               run});

} // namespace

} // namespace hv::cli
