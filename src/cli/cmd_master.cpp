// master: the master data of the configurator (types, sets, modules, module
// names) listed, imported, copied, renumbered and printed, as the maintenance
// dialog and the printing dialogs do.
#include "cli/CliData.h"
#include "cli/CliPassword.h"
#include "cli/CliReport.h"
#include "data/Filters.h"
#include "data/TableIO.h"
#include "masterdata/MasterCodes.h"
#include "masterdata/MasterCopy.h"
#include "masterdata/MasterImport.h"
#include "masterdata/MasterReports.h"

#include <QJsonArray>

namespace hv::cli {

namespace {

int fail(Context& ctx, const QString& msg) {
    ctx.prompter.message(msg, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

// An absent flag gives nullopt and a present one its number. A value that does not parse sets *bad
// and returns 0; *bad is never cleared, so a caller can read several flags with one variable and
// test it once afterwards. The caller must start it at false and must not use the values when it
// is true.
std::optional<int> intFlag(const Args& a, const char* flag, bool* bad) {
    if (!a.has(flag))
        return std::nullopt;
    bool ok = false;
    const int v = a.value(flag).toInt(&ok);
    if (!ok)
        *bad = true;
    return v;
}

// A change of master data: the administrator password first, then the data set.
std::unique_ptr<TDM> openForChange(Context& ctx, const Args& a) {
    // The password comes before openData, so a refused one leaves the data set unopened. On a null
    // result the callers just return Refused, since a failure to open has been reported here.
    if (!checkPassword(ctx, a, StoredPassword::Kind::Administrator))
        return nullptr;
    auto dm = openData(ctx);
    if (!dm)
        fail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    return dm;
}

struct Listing {
    QString table;
    QString dataset;
    QStringList columns;
    QList<Row> rows;
};

// Picks the rows by table and flag. The more specific flag wins: set before type for sets, module
// before type for modules. A flag that does not belong to the table is ignored, and module names
// are listed whole. An empty module string means that no module was asked for.
std::optional<Listing> listing(TDM& dm, MasterTable t, std::optional<int> type, std::optional<int> set,
                               const QString& module) {
    Store& s = dm.store();
    Listing l;
    l.table = masterTableDef(t).sqlName;
    for (const FieldDef& f : masterTableDef(t).fields)
        l.columns << f.name;
    switch (t) {
    case MasterTable::Types:
        l.dataset = "tbltipus";
        l.rows = type ? s.select("tipus", "\"Tipuskod\" = ?", {*type}) : s.select("tipus");
        break;
    case MasterTable::Sets:
        l.dataset = "Tblgarnitur";
        l.columns << "nev"
                  << "Gnev";
        // The last two digits of Garkod are compared with the type: type 7 matches 107 and 1207,
        // since both leave 7 when divided by 100. A type of 100 or more therefore matches nothing.
        if (set)
            l.rows = s.select("garnitura", "\"Garkod\" = ?", {*set});
        else if (type)
            l.rows = s.select("garnitura", "\"Garkod\" % 100 = ?", {*type});
        else
            l.rows = s.select("garnitura");
        break;
    case MasterTable::Modules:
        l.dataset = "Tblmodulkarb";
        l.columns << "Mnev"
                  << "Megnevezes"
                  << "nemet"
                  << "szerb"
                  << "Artikel"
                  << "szin"
                  << "nyitas";
        // By type, the modules are those used in a set of that type: the subquery collects the
        // Modulkod values of the matching garnitura rows, and IN returns a modul row once even
        // when several sets contain it.
        if (!module.isEmpty())
            l.rows = s.select("modul", "\"Modulkod\" = ?", {module});
        else if (type)
            l.rows = s.select(
                "modul", "\"Modulkod\" IN (SELECT \"Modulkod\" FROM garnitura WHERE \"Garkod\" % 100 = ?)", {*type});
        else
            l.rows = s.select("modul");
        break;
    case MasterTable::ModuleNames:
        l.dataset = "Tblmodulnev";
        l.rows = s.select("modulnev");
        break;
    }
    return l;
}

int list(Context& ctx, MasterTable t, const Args& a) {
    bool bad = false;
    const auto type = intFlag(a, "type", &bad);
    const auto set = intFlag(a, "set", &bad);
    if (bad)
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return fail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    const auto l = listing(*dm, t, type, set, a.value("module").trimmed());
    // The dataset names set in listing must exist in the data definitions, since the pointer is
    // dereferenced directly. The optional l needs no test, because listing has no path that
    // returns it empty.
    const DatasetDef& ds = *findDataset(l->dataset);
    QJsonArray rows;
    QString text = l->columns.join('\t') + '\n';
    for (const Row& r : l->rows) {
        QJsonObject o;
        QStringList vals;
        for (const QString& c : l->columns) {
            const QVariant v = dm->value(ds, r, c);
            o.insert(c, jsonValue(v));
            vals << valueText(v);
        }
        // Sets get two derived entries in the JSON besides the raw codes; the text output has the
        // columns alone. A Meretkod that is no size rule gives an empty sizeRule, and the check
        // comes before the lookup in sizeRuleNames.
        if (t == MasterTable::Sets) {
            const int mk = r.value("Meretkod").toInt();
            o.insert("sizeRule", isSizeRule(mk) ? sizeRuleNames().value(mk) : QString());
            o.insert("gear", gearBoxText(r.value("Getriebe").toInt()));
        }
        rows.append(o);
        text += vals.join('\t') + '\n';
    }
    if (ctx.json)
        ctx.printJson({{"table", l->table}, {"columns", QJsonArray::fromStringList(l->columns)}, {"rows", rows}});
    else
        ctx.print(text);
    return Ok;
}

int import(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() != 3)
        return Usage;
    // The table name is resolved before openForChange, so a wrong one is reported without asking
    // for the password.
    const auto table = masterTableNamed(p[1]);
    if (!table)
        return fail(ctx,
                    QStringLiteral("%1 ist keine Stammdatentabelle (tipus, garnitura, modulnev, modul).").arg(p[1]));
    auto dm = openForChange(ctx, a);
    if (!dm)
        return Refused;
    // Module names merge unless a replace is asked for, as the maintenance page does.
    ImportMode mode = a.has("merge") ? ImportMode::Merge : ImportMode::Replace;
    // Traced through: tipus with no flag is replaced, modulnev with no flag is merged, modulnev
    // with --replace is replaced, and --merge merges whichever table it is.
    if (*table == MasterTable::ModuleNames && !a.has("replace"))
        mode = ImportMode::Merge;
    // Both flags together would resolve to Merge above, so the contradiction is turned down before
    // runMasterImport touches the table.
    if (a.has("merge") && a.has("replace"))
        return Usage;
    const ImportReport r = runMasterImport(*dm, *table, p[2], mode, ctx.prompter,
                                           a.has("replace-all") ? WholesaleChange::Allow : WholesaleChange::Refuse);
    // The hint hangs on the wording of the import error: if that text changes in runMasterImport,
    // this match has to change with it.
    if (!r.ok && r.error.contains(QLatin1String("ohne Bestätigung")))
        ctx.prompter.message(QStringLiteral("--replace-all ersetzt die Tabelle trotzdem."),
                             Prompter::Kind::Information);
    if (ctx.json)
        ctx.printJson({{"ok", r.ok},
                       {"table", r.table},
                       {"source", r.source},
                       {"mode", mode == ImportMode::Merge ? "merge" : "replace"},
                       {"added", r.added},
                       {"replaced", r.replaced},
                       {"removed", r.removed},
                       {"refused", QJsonArray::fromStringList(r.refused)},
                       {"error", r.error}});
    return r.ok ? Ok : Refused;
}

// Shared ending of both copy commands: a result other than Copied is Refused. In text mode nothing
// is printed here in that case, while JSON carries ok false.
int copyResult(Context& ctx, const CopyOutcome& o, const QString& from, const QString& to) {
    const bool ok = o.result == CopyResult::Copied;
    if (ctx.json)
        ctx.printJson({{"ok", ok}, {"from", from}, {"to", to}, {"rows", o.rows}});
    else if (ok)
        ctx.print(QStringLiteral("%1 -> %2: %3 Zeilen kopiert").arg(from, to).arg(o.rows));
    return ok ? Ok : Refused;
}

int copySetCmd(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    bool okFrom = false, okTo = false;
    // A missing word comes back from p.value() as an empty string, so its conversion fails and the
    // size can be tested afterwards. A code such as 12x is a usage error too, found before the
    // password is asked for.
    const int from = p.value(1).toInt(&okFrom), to = p.value(2).toInt(&okTo);
    if (p.size() != 3 || !okFrom || !okTo)
        return Usage;
    auto dm = openForChange(ctx, a);
    if (!dm)
        return Refused;
    return copyResult(ctx, copySet(*dm, from, to, ctx.prompter), p[1], p[2]);
}

int copyModuleCmd(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() != 3)
        return Usage;
    auto dm = openForChange(ctx, a);
    if (!dm)
        return Refused;
    return copyResult(ctx, copyModule(*dm, p[1], p[2], ctx.prompter), p[1].trimmed(), p[2].trimmed());
}

int renumberCmd(Context& ctx, const Args& a) {
    // Start and step as flags, or as words after "renumber".
    const QStringList& p = a.positional();
    if (p.size() > 3)
        return Usage;
    bool bad = false;
    // Words win over flags: "renumber 10 5 --start 3" starts at 10 with step 5, and with neither
    // given both are 1. A malformed --start is still a usage error then, since bad is tested after
    // the words are read.
    int start = intFlag(a, "start", &bad).value_or(1);
    int step = intFlag(a, "step", &bad).value_or(1);
    bool ok = true;
    if (p.size() >= 2)
        start = p[1].toInt(&ok);
    if (ok && p.size() == 3)
        step = p[2].toInt(&ok);
    if (!ok)
        return Usage;
    const auto kod = intFlag(a, "kod", &bad);
    const auto material = intFlag(a, "material", &bad);
    if (bad)
        return Usage;
    auto dm = openForChange(ctx, a);
    if (!dm)
        return Refused;
    // The maintenance dialog lists every type; with a type and material given
    // (or --ruvo) only those the configurator's type filter lets through.
    const bool filtered = kod || material || a.has("ruvo");
    QList<int> codes;
    for (const Row& r : dm->store().select("tipus")) {
        const int t = r.value("Tipuskod").toInt();
        // filtered depends on a flag being present, not on its value, so --kod 0 filters as well.
        // A number left out is passed to the filter as 0.
        if (!filtered || tbltipusFilterRecord(t, kod.value_or(0), material.value_or(0), a.has("ruvo")))
            codes << t;
    }
    // The codes are gathered first, in the order the store returns them, and handed over as one
    // list. A negative result means failure; otherwise it is the number of types reported.
    const int done = renumberTypes(*dm, codes, start, step);
    if (done < 0)
        return fail(ctx, QStringLiteral("Die Typen wurden nicht umnummeriert."));
    if (ctx.json)
        ctx.printJson({{"ok", true}, {"renumbered", done}});
    else
        ctx.print(QStringLiteral("%1 Typen umnummeriert").arg(done));
    return Ok;
}

// Two forms share the first word: TABLE list, tested first, and a command followed by its
// arguments. The command functions check their own word count, so nothing but the first word is
// looked at for them.
int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    const QString what = p.value(0);
    if (p.size() == 2 && p[1] == QLatin1String("list")) {
        if (const auto t = masterTableNamed(what))
            return list(ctx, *t, a);
        return Usage;
    }
    if (what == QLatin1String("import"))
        return import(ctx, a);
    if (what == QLatin1String("copy-set"))
        return copySetCmd(ctx, a);
    if (what == QLatin1String("copy-module"))
        return copyModuleCmd(ctx, a);
    if (what == QLatin1String("renumber"))
        return renumberCmd(ctx, a);
    return Usage;
}

// Here --type takes precedence and --module is ignored beside it, the reverse of listing. A blank
// --module counts as absent, and with neither flag moduleReportData gets nullopt.
int printModules(Context& ctx, const Args& a, const QString& pdf) {
    bool bad = false;
    const auto type = intFlag(a, "type", &bad);
    if (bad || a.positional().size() != 1)
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return refuse(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    const QString module = a.value("module").trimmed();
    const TableDataSource data =
        type ? moduleReportDataForType(*dm, *type)
             : moduleReportData(*dm, module.isEmpty() ? std::nullopt : std::optional<QString>(module));
    return writeReportPdf(ctx, "modules", buildModuleReport(), data, masterReportOptions(), pdf);
}

int printSets(Context& ctx, const Args& a, const QString& pdf) {
    bool bad = false;
    const auto type = intFlag(a, "type", &bad);
    const auto set = intFlag(a, "set", &bad);
    if (bad || a.positional().size() != 1)
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return refuse(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
    const TableDataSource data = setReportDataAll(*dm, type, set);
    return writeReportPdf(ctx, "sets", buildSetReport(), data, masterReportOptions(), pdf);
}

PrintKindRegistrar
    modules({"modules", "modules [--type N | --module CODE]", {{"type", "N"}, {"module", "CODE"}}, printModules});
PrintKindRegistrar sets({"sets", "sets [--type N | --set CODE]", {{"type", "N"}, {"set", "CODE"}}, printSets});

} // namespace

// static gives this object internal linkage, as the anonymous namespace does for the registrars
// named reg in other command files; without it another hv::cli::reg could collide with this one at
// link time.
static Registrar
    reg({"master",
         "master types|sets|modules|module-names list [--type N] [--set CODE] [--module CODE] [--json]\n"
         "  master import TABLE [--merge|--replace] [--replace-all] FILE|SOURCE-TABLE [--password P]\n"
         "  master copy-set FROM TO [--password P]\n"
         "  master copy-module FROM TO [--password P]\n"
         "  master renumber [START [STEP] | --start N --step N] [--kod K --material M] [--ruvo] [--password P]",
         {{"type", "N", "list: of this type"},
          {"set", "CODE", "list: this set"},
          {"module", "CODE", "list: this module"},
          {"merge", {}, "import: merge with the rows there"},
          {"start", "START", "renumber: the first number"},
          {"step", "STEP", "renumber: the step"},
          {"kod", "K", "renumber: only this type code"},
          {"material", "M", "renumber: only this material"},
          {"ruvo", {}, "renumber: only the Ruvo types"},
          passwordOption(), passwordStdinOption()},
         run});

} // namespace hv::cli
