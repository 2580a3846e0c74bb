/*
 * Replaces one value of a field by another, or only counts the rows that hold it, in a Paradox
 * file or in a table of the data set. The four words and --count form one request; which rewriter
 * gets it depends on whether TABLE names an existing file. Both fill the same result, so errors
 * and output are handled once at the end.
 */
#include "cli/CliData.h"
#include "cli/CliRefuse.h"
#include "data/FieldRewriter.h"
#include "platform/DataSetLock.h"

#include <QFileInfo>

namespace hv::cli {

namespace {

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.size() != 4)
        return Usage;
    FieldRewrite req{p[0], p[1], p[2], p[3], a.has("count")};
    FieldRewriteResult r;
    // A path to an existing file is a Paradox table; anything else a table of the data set.
    if (QFileInfo(p[0]).isFile()) {
        // Neither the data set nor its lock is involved here. A file in the working directory
        // takes precedence over a table of the same name.
        r = rewriteParadoxField(p[0], req);
    } else {
        auto dm = openData(ctx);
        if (!dm)
            return refuse(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
        QString holder;
        // A pure count is let through while the program holds the data set.
        if (!req.countOnly && DataSetLock::isHeld(dm->folders().dataFolder(), &holder))
            return refuse(ctx, QStringLiteral("Der Datenbestand %1 wird vom Programm benutzt (%2). Beenden Sie es "
                                              "zuerst.")
                                   .arg(dm->folders().dataFolder(), holder));
        r = rewriteStoreField(dm->store(), req);
    }
    if (!r.ok)
        return refuse(ctx, r.error);
    if (ctx.json)
        ctx.printJson({{"ok", true}, {"matches", r.matches}, {"changed", r.changed}});
    else
        ctx.print(QString::number(r.matches));
    return Ok;
}

Registrar reg({"rewrite",
               "rewrite TABLE FIELD FROM TO [--count] [--json]  (TABLE: a table of the data set or a Paradox file; "
               "prints the number of matching rows)",
               {{"count", {}, "only count the matching rows"}},
               run});

} // namespace

} // namespace hv::cli
