/*
 * Searches, exports and changes the article catalogue from the command line. run() checks the
 * subcommand and its operand count, opens the data and then dispatches; search and export are
 * served first, and what follows them must pass the administrator password check. The work itself
 * is done by the catalogue functions, whose result structs are turned into JSON and an exit code
 * by done(). A StoreError thrown during any subcommand ends as an error message and a refusal.
 */
#include "cli/CliData.h"
#include "cli/CliPassword.h"
#include "masterdata/CatalogueExchange.h"
#include "masterdata/CatalogueFileRefresh.h"
#include "masterdata/CatalogueGroupDelete.h"
#include "masterdata/CatalogueRepository.h"
#include "masterdata/CatalogueSearch.h"
#include "platform/ConfigPaths.h"
#include "platform/NumberFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace hv::cli {

namespace {

// Prints in JSON mode only; the exit code is the same either way. The "ok" key is inserted last
// and so replaces one that the caller may have put into extra.
int done(Context& ctx, bool ok, QJsonObject extra = {}) {
    if (ctx.json) {
        extra.insert("ok", ok);
        ctx.printJson(extra);
    }
    return ok ? Ok : Refused;
}

QJsonObject articleJson(const CatalogueArticle& a) {
    QJsonObject o;
    // Treats the Art values as indices 0 to kArticleFieldCount - 1 into a.v, so the enum and the
    // array must keep the same order.
    for (int f = 0; f < kArticleFieldCount; ++f)
        o.insert(articleFieldName(Art(f)), jsonValue(a.v[size_t(f)]));
    return o;
}

// The articles from the nearest one on, as the page's search shows them.
int search(Context& ctx, const Args& a, TDM& dm) {
    // The subcommand itself counts as the first operand, so two means "search" and its text.
    if (a.positional().size() != 2)
        return Usage;
    const QString fieldName = a.value("field", "bsnr").toLower();
    // Art::Fpreis is not a searchable field here; it stands for an unknown name and leads to Usage
    // below.
    const Art field = fieldName == "bsnr"      ? Art::BSNR
                      : fieldName == "artikel" ? Art::ARTIKEL
                      : fieldName == "text"    ? Art::BEZEICHN
                                               : Art::Fpreis;
    if (field == Art::Fpreis)
        return Usage;
    bool ok = true;
    const int limit = a.value("limit", "10").toInt(&ok);
    if (!ok || limit < 1)
        return Usage;
    QString text = a.positional()[1];
    // Order numbers and article names are compared in upper case, while a description is searched
    // as typed.
    if (field != Art::BEZEICHN)
        text = text.toUpper(); // those edits take upper case only
    CatalogueOrder order;
    order.load(dm.store(), field);
    const int at = order.nearest(text);
    CatalogueRepository repo(dm.store());
    QJsonArray rows;
    QStringList lines;
    // The limit counts positions, not printed rows: an entry whose article is not found is skipped
    // and not made up for. With at 5, limit 3 and 7 entries, positions 5 and 6 are visited.
    for (int i = at; i < order.size() && i < at + limit; ++i) {
        const auto art = repo.byRowid(order.rowidAt(i));
        if (!art)
            continue;
        rows.append(articleJson(*art));
        lines << QStringLiteral("%1\t%2\t%3\t%4")
                     .arg(art->bsnr(), (*art)[Art::ARTIKEL].toString(), (*art)[Art::BEZEICHN].toString(),
                          (*art)[Art::PREIS].toString());
    }
    // "position" and "count" describe the whole ordering, so a caller can tell where the returned
    // articles lie in it.
    if (ctx.json)
        ctx.printJson({{"ok", true}, {"position", at}, {"count", order.size()}, {"articles", rows}});
    else
        ctx.print(lines.isEmpty() ? QStringLiteral("(kein Artikel)") : lines.join('\n'));
    return Ok;
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    if (p.isEmpty())
        return Usage;
    const QString sub = p.first();
    static const QStringList known{"search", "export", "import", "delete-group", "refresh-prices", "refresh-weights"};
    if (!known.contains(sub))
        return Usage;
    // The other subcommands take exactly one operand; search() checks its own count.
    if (sub != "search" && p.size() != 2)
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return done(ctx, false);
    const QChar dec = localeDecimalSeparator();
    try {
        if (sub == "search")
            return search(ctx, a, *dm);
        if (sub == "export") {
            QString file = p[1];
            // Decided before the name is changed below. Suffixes such as "xlsx" or "XLS" choose
            // the workbook, any other suffix the CSV export.
            const bool book = QFileInfo(file).suffix().toLower().startsWith("xls");
            // The program writes its workbooks as .xlsx, also where an .xls is named.
            if (QFileInfo(file).suffix().toLower() == QLatin1String("xls"))
                file += QLatin1Char('x');
            const auto r = book ? catalogue::exportWorkbook(dm->store(), file, ctx.prompter)
                                : catalogue::exportCsv(dm->store(), file, dec, ctx.prompter);
            // Reports the name actually used, so "list.xls" comes back as "list.xlsx".
            return done(ctx, r.ok, {{"rows", r.rows}, {"file", QDir::toNativeSeparators(file)}});
        }
        // Everything else changes the catalogue, which the administrator password guards.
        if (!checkPassword(ctx, a, StoredPassword::Kind::Administrator))
            return Refused;
        if (sub == "import") {
            const auto r = catalogue::importFile(dm->store(), p[1], dec, ctx.prompter);
            return done(ctx, r.ok, {{"rows", r.rows}});
        }
        if (sub == "delete-group") {
            const auto r = catalogue::deleteGroup(*dm, p[1], false);
            return done(ctx, r.ok, {{"deleted", r.deleted}, {"kept", r.kept}});
        }
        if (sub == "refresh-prices") {
            // The list of changes is written under the data folder, and its path is returned to
            // the caller as "changeList".
            const QString dif = joinPath(dm->folders().utvonal, QStringLiteral("text/dif.csv"));
            const auto r = catalogue::refreshPrices(dm->store(), p[1], dif, a.has("groups"), dec, ctx.prompter);
            return done(ctx, r.ok,
                        {{"hits", r.hits},
                         {"prices", r.prices},
                         {"groups", r.groups},
                         {"changeList", QDir::toNativeSeparators(dif)}});
        }
        // Only refresh-weights is left here, because the list of known names was checked at the
        // start. A new subcommand needs its own branch above, or it would run this one.
        const auto r = catalogue::refreshWeights(dm->store(), p[1], ctx.prompter);
        return done(ctx, r.ok, {{"count", r.count}});
    } catch (const StoreError& e) {
        ctx.prompter.message(e.message(), Prompter::Kind::Error);
        return done(ctx, false);
    }
}

} // namespace

static Registrar reg({"catalogue",
                      "catalogue search TEXT [--field bsnr|artikel|text] [--limit N] | export FILE(.xlsx|.csv) | "
                      "import FILE | delete-group PG | refresh-prices FILE [--groups] | refresh-weights FILE  "
                      "[--password PW] [--json]",
                      {{"field", "FIELD", "search: bsnr, artikel or text"},
                       {"limit", "N", "search: at most N rows (10)"},
                       {"groups", {}, "refresh-prices: the groups too"},
                       passwordOption(), passwordStdinOption()},
                      run});

} // namespace hv::cli
