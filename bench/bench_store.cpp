// Opening a data set and loading the catalogue at the scale of a large price list.
#include "data/Store.h"
#include "data/TDM.h"
#include "data/TableIO.h"
#include "platform/Csv.h"
#include "data/ProgramRoot.h"
#include "platform/ScriptedPrompter.h"
#include "shell/AppContext.h"
#include "shell/Startup.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace hv;

static QString catalogueCsv(int n) {
    QString out = "BSNR,ARTIKEL,BEZEICHN,PE,PREIS,BSNR2,Nemet,Kpreis,Kpe,Szerb,Grupp,ROMAN,Epreis,Fpreis\n";
    out.reserve(n * 160);
    for (int i = 0; i < n; ++i)
        out += QStringLiteral("X%1,ART-%1,Cikk %1,1,%2,K%1,Artikel %1,0.25,10,Artikal %1,%3,Articol %1,%4,0\n")
                   .arg(i)
                   .arg(1.5 + i % 100)
                   .arg(i % 10)
                   .arg(1.25 + i % 100);
    return out;
}

static void BM_LoadCatalogueCsv(benchmark::State& state) {
    const QString csv = catalogueCsv(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto store = Store::create(dir.path());
        state.ResumeTiming();
        const LoadResult r = loadCsvText(*store, "arlista", csv, false);
        state.PauseTiming(); // closing the store checkpoints the log: not part of the load
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadCatalogueCsv)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_OpenDataSet(benchmark::State& state) {
    QTemporaryDir dir;
    {
        auto store = Store::create(dir.path());
        loadCsvText(*store, "arlista", catalogueCsv(int(state.range(0))), false);
        loadCsvText(*store, "tarolo", "Kod,Grupp5,MRL1,MRL3,MRL4,MRL2,MRL5,Pant,IP\n1,0,0,0,0,0,0,0,0\n", false);
    }
    ScriptedPrompter p;
    ProgramFolders f{dir.path() + "/", "", ""};
    for (auto _ : state) {
        TDM dm(f, p);
        benchmark::DoNotOptimize(dm.tarolo());
        benchmark::DoNotOptimize(dm.store().count("arlista"));
    }
}
BENCHMARK(BM_OpenDataSet)->Arg(100000)->Unit(benchmark::kMillisecond);

// Opening the store and the first activation of the main window, on a demo
// data set with a catalogue of 100,000 generated articles more.
static void BM_FirstActivation(benchmark::State& state) {
    QTemporaryDir cfg, root;
    qputenv("VIRADADOZ_CONFIG", cfg.path().toUtf8());
    if (!createProgramRoot(root.path(), true, int(state.range(0))).ok) {
        state.SkipWithError("demo data set missing");
        return;
    }
    ScriptedPrompter p;
    for (auto _ : state) {
        AppContext ctx;
        ctx.prompter = &p;
        Startup startup(ctx, p);
        if (!startup.deriveFolders() || !startup.openDataModule()) {
            state.SkipWithError("start-up failed");
            return;
        }
        benchmark::DoNotOptimize(startup.activate());
    }
}
BENCHMARK(BM_FirstActivation)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
