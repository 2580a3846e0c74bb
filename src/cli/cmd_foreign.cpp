/*
 * Runs one of two steps for foreign articles, importing a workbook or applying the import to the
 * catalogue, and reports the row counts. Both need the data open and the administrator password.
 */
#include "cli/CliData.h"
#include "cli/CliPassword.h"
#include "masterdata/ForeignArticles.h"

namespace hv::cli {

// Foreign articles: read a workbook into the import table, or merge that table into the catalogue.
static int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    const bool import = p.size() == 2 && p[0] == "import";
    const bool apply = p.size() == 1 && p[0] == "apply";
    if (!import && !apply)
        return Usage;
    auto dm = openData(ctx);
    if (!dm) {
        if (ctx.json)
            ctx.printJson({{"ok", false}});
        return Refused;
    }
    // The password is checked before either step can change the data; a failed check returns
    // without output from this function.
    if (!checkPassword(ctx, a, StoredPassword::Kind::Administrator))
        return Refused;
    foreign::Result r;
    try {
        r = import ? foreign::importWorkbook(*dm, p[1]) : foreign::applyToCatalogue(*dm);
    } catch (const StoreError& e) {
        ctx.prompter.message(e.message(), Prompter::Kind::Error);
    }
    // JSON is printed for success and failure alike, while the plain line appears only on success
    // because errors go through the prompter.
    if (ctx.json)
        ctx.printJson({{"ok", r.ok}, {"rows", r.rows}, {"inserted", r.inserted}, {"updated", r.updated}});
    else if (r.ok)
        ctx.print(QStringLiteral("%1 Zeilen: %2 neu, %3 geändert").arg(r.rows).arg(r.inserted).arg(r.updated));
    return r.ok ? Ok : Refused;
}

static Registrar reg({"foreign",
                      "foreign import WORKBOOK | foreign apply  [--password PW] [--json]",
                      {passwordOption(), passwordStdinOption()},
                      run});

} // namespace hv::cli
