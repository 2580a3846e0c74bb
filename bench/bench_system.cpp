// Backup and restore of the customer, order and stock tables, and the field
// rewriter, on a data set with a large catalogue and stock.
#include "BenchData.h"

#include "data/FieldRewriter.h"
#include "shell/SystemCommands.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// `rows` customers, order lines and stock lines; filenev names their tables.
std::unique_ptr<hvbench::BenchDataSet> dataSet(int rows) {
    auto d = std::make_unique<hvbench::BenchDataSet>(rows, QVariantHash{});
    Store& s = d->store();
    Store::Transaction tx(s);
    {
        Store::BulkInserter vevo(s, "vevo", {"Vevokod", "Vevonev"});
        Store::BulkInserter rendeles(s, "rendeles", {"Rszam", "BSNR", "Darab"});
        Store::BulkInserter keszlet(s, "keszlet", {"Bsnr", "Darab"});
        for (int i = 0; i < rows; ++i) {
            vevo.insert({QString::number(10000 + i), QStringLiteral("Kunde %1").arg(i)});
            rendeles.insert({i / 20, hvbench::bsnrOf(i), 1 + i % 9});
            keszlet.insert({hvbench::bsnrOf(i), i % 50});
        }
        Store::BulkInserter filenev(s, "filenev", {"filenev"});
        for (const char* f : {"vevo.db", "rendeles.db", "keszlet.DB"})
            filenev.insert({QString::fromLatin1(f)});
    }
    tx.commit();
    return d;
}

void BM_Backup(benchmark::State& state) {
    auto d = dataSet(int(state.range(0)));
    QTemporaryDir local;
    SystemCommands cmds(*d->dm, d->prompter, local.path(), d->root);
    for (auto _ : state)
        if (!cmds.backup())
            state.SkipWithError("backup failed");
}

void BM_Restore(benchmark::State& state) {
    auto d = dataSet(int(state.range(0)));
    QTemporaryDir local;
    SystemCommands cmds(*d->dm, d->prompter, local.path(), d->root);
    if (!cmds.backup())
        state.SkipWithError("backup failed");
    for (auto _ : state)
        if (!cmds.restore())
            state.SkipWithError("restore failed");
}

void BM_RewriteCatalogueField(benchmark::State& state) {
    hvbench::BenchDataSet d(int(state.range(0)), {});
    bool flip = false;
    for (auto _ : state) {
        // Every article of group 1 and back again: the whole table is scanned each time.
        const FieldRewrite req{"arlista", "Grupp", flip ? "7" : "1", flip ? "1" : "7", false};
        flip = !flip;
        const FieldRewriteResult r = rewriteStoreField(d.store(), req);
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
    }
}

} // namespace

BENCHMARK(BM_Backup)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteCatalogueField)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
