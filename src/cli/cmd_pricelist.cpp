/*
 * Brings a supplier price list into the catalogue in two steps that can run separately. "stage"
 * checks the administrator password and turns a workbook into a price list file in the "preis"
 * folder; "refresh" reads the list waiting there, or another one named by --source, and applies it
 * or previews the changes. Both get the opened data from run, which also turns a StoreError from
 * either into a refusal.
 */
#include "cli/CliData.h"
#include "cli/CliPassword.h"
#include "masterdata/CatalogueRepository.h"
#include "masterdata/PriceListPreview.h"
#include "masterdata/PriceListRefresh.h"
#include "masterdata/StagedPriceList.h"
#include "platform/ConfigPaths.h"
#include "platform/spreadsheet/Workbook.h"

#include <QDir>

namespace hv::cli {

namespace {

// The empty message is for callers with nothing to add, as when openData fails. A JSON caller
// still gets its object.
int fail(Context& ctx, const QString& msg) {
    if (!msg.isEmpty())
        ctx.prompter.message(msg, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

// "refresh [--dry-run] [--overwrite NAME[,NAME...] [NAME ...]] [--source FILE]"
int refresh(Context& ctx, const Args& a, TDM& dm) {
    RefreshOptions options;
    if (a.has("overwrite")) {
        // The names may come as a comma list, as further words or as both: "refresh --overwrite
        // preis,pe gewicht" gives preis, pe and gewicht. mid(1) drops the word "refresh" itself.
        QStringList names = a.value("overwrite").split(',', Qt::SkipEmptyParts);
        names << a.positional().mid(1);
        QString error;
        const auto o = RefreshOptions::only(names, &error);
        if (!o) {
            ctx.prompter.message(error, Prompter::Kind::Error);
            return Usage;
        }
        // Without --overwrite the default options stay in force, and extra words are a usage error
        // because nothing would use them.
        options = *o;
    } else if (a.positional().size() != 1) {
        return Usage;
    }
    const QString preis = joinPath(dm.folders().utvonal, QStringLiteral("preis"));
    QString source = a.value("source");
    // An explicit --source wins over the staged file. If that lookup comes back empty as well, no
    // list is waiting.
    if (source.isEmpty())
        source = staged::priceListFile(preis);
    if (source.isEmpty())
        return fail(ctx, QStringLiteral("Es wartet keine Preisliste: %1 fehlt.")
                             .arg(QDir::toNativeSeparators(QDir(preis).filePath("arlista.db"))));
    QString error;
    const auto list = staged::readPriceList(source, &error);
    if (!list)
        return fail(ctx, error);
    // A readable list without articles is refused before any planning, in a dry run too.
    if (list->isEmpty())
        return fail(ctx,
                    QStringLiteral("%1: die Preisliste enthält keine Artikel.").arg(QDir::toNativeSeparators(source)));

    // A dry run plans against the loaded catalogue and returns before runRefresh. Its answer is
    // JSON even without --json.
    if (a.has("dry-run")) {
        QString groupError;
        const auto groups = newGroups(dm.store(), preis, &groupError);
        // Failing to determine the new discount groups does not stop the preview: it becomes a
        // warning and the preview lists no groups.
        if (!groups)
            ctx.prompter.message(groupError, Prompter::Kind::Warning);
        PriceListPreview p = buildPreview(dm, planRefresh(CatalogueRepository(dm.store()).loadAll(), *list, options),
                                          options, groups.value_or(QList<NewGroup>{}));
        p.source = QDir::toNativeSeparators(source);
        ctx.printJson({{"ok", true}, {"dryRun", true}, {"preview", previewToJson(p)}});
        return Ok;
    }
    ctx.prompter.progressBegin(QStringLiteral("Preisliste, %"), 100);
    const RefreshRun run =
        runRefresh(dm, preis, *list, options, RefreshTrigger::Menu, [&ctx](int percent, const QString&) {
            ctx.prompter.progressStep(percent);
            return true;
        });
    ctx.prompter.progressEnd();
    const RefreshResult& r = run.prices;
    // Prices and discount groups can succeed separately. If the prices went in but the groups
    // failed, ok is false while pricesApplied is true, and the command returns Refused although
    // the catalogue has changed.
    if (ctx.json) {
        ctx.printJson({{"ok", r.ok && !run.groupError},
                       {"pricesApplied", r.ok},
                       {"groupError", run.groupError},
                       {"updated", r.updated},
                       {"inserted", r.inserted},
                       {"marked", r.marked},
                       {"unchanged", r.unchanged},
                       {"skipped", r.skipped},
                       {"groupsAdded", run.groupsAdded}});
    } else if (r.ok) {
        ctx.print(QStringLiteral("Geändert: %1\nNeu: %2\nNicht mehr in der Liste (Gruppe + 100): %3\nUnverändert: %4\n"
                                 "Übersprungen: %5\nNeue Rabattgruppen: %6")
                      .arg(r.updated)
                      .arg(r.inserted)
                      .arg(r.marked)
                      .arg(r.unchanged)
                      .arg(r.skipped)
                      .arg(run.groupsAdded));
    }
    return r.ok && !run.groupError ? Ok : Refused;
}

int stage(Context& ctx, const Args& a, TDM& dm) {
    if (a.positional().size() != 2)
        return Usage;
    // Must stay ahead of stageWorkbook, so that a wrong password leaves the folder untouched.
    if (!checkPassword(ctx, a, StoredPassword::Kind::Administrator))
        return Refused;
    // The same folder refresh searches when no --source is given, which is what links the two
    // steps.
    const QString preis = joinPath(dm.folders().utvonal, QStringLiteral("preis"));
    const staged::StageResult r = staged::stageWorkbook(a.positional()[1], preis);
    if (!r.ok)
        return fail(ctx, QStringLiteral("Kérem ellenőrizze a file elérési útvonalát!!\n%1").arg(r.error));
    ctx.prompter.message(QStringLiteral("Az importálás  sikeresen befejeződött!"), Prompter::Kind::Information);
    if (ctx.json)
        ctx.printJson({{"ok", true}, {"rows", r.rows}, {"file", QDir::toNativeSeparators(r.target)}});
    else
        ctx.print(QStringLiteral("%1 Artikel in %2").arg(r.rows).arg(QDir::toNativeSeparators(r.target)));
    return Ok;
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    // The subcommand is checked before the data is opened, so a typing error costs no database
    // access. Past this point anything but "refresh" can only be "stage".
    if (p.isEmpty() || (p.first() != "refresh" && p.first() != "stage"))
        return Usage;
    auto dm = openData(ctx);
    if (!dm)
        return fail(ctx, {});
    try {
        return p.first() == "refresh" ? refresh(ctx, a, *dm) : stage(ctx, a, *dm);
    } catch (const StoreError& e) {
        return fail(ctx, e.message());
    }
}

} // namespace

static Registrar reg({"price-list",
                      "price-list refresh [--dry-run] [--overwrite NAME[,NAME..] [NAME ..]] [--source FILE] [--json] | "
                      "price-list stage WORKBOOK [--password PW] [--json]  (options: bezeichn-h bezeichn-d "
                      "bezeichn-s preis fix-preis warengruppe pe gewicht neu-ware ware-status)",
                      {{"dry-run", {}, "refresh: only tell what would change"},
                       {"overwrite", "NAME", "refresh: the fields to overwrite"},
                       {"source", "FILE", "refresh: the price list to read"},
                       passwordOption(), passwordStdinOption()},
                      run});

} // namespace hv::cli
