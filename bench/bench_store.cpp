// Opening a data set and loading the catalogue at the scale of a large price list.
#include "CatalogueCsv.h"
#include "data/ProgramRoot.h"
#include "data/Store.h"
#include "data/TDM.h"
#include "data/TableIO.h"
#include "platform/Csv.h"
#include "platform/ScriptedPrompter.h"
#include "session/AppContext.h"
#include "shell/Startup.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

using namespace hv;
using hvbench::catalogueCsv;
using hvbench::writeCatalogueCsv;

// Times `load` into a new, empty data set per iteration.
static void timeLoads(benchmark::State& state, const std::function<LoadResult(Store&)>& load) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto store = Store::create(dir.path());
        state.ResumeTiming();
        const LoadResult r = load(*store);
        state.PauseTiming(); // closing the store checkpoints the log: not part of the load
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
        store.reset();
        state.ResumeTiming();
    }
}

static void BM_LoadCatalogueCsv(benchmark::State& state) {
    const QString csv = catalogueCsv(int(state.range(0)));
    timeLoads(state, [&](Store& s) { return loadCsvText(s, "arlista", csv, false); });
}
BENCHMARK(BM_LoadCatalogueCsv)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same load from a file, as the command line's "load" reads it.
static void BM_LoadCatalogueCsvFile(benchmark::State& state) {
    QTemporaryDir files;
    const QString path = files.filePath("arlista.csv");
    if (!writeCatalogueCsv(path, int(state.range(0)))) {
        state.SkipWithError("cannot write the file");
        return;
    }
    timeLoads(state, [&](Store& s) { return loadCsv(s, "arlista", path, false); });
}
BENCHMARK(BM_LoadCatalogueCsvFile)->Arg(100000)->Unit(benchmark::kMillisecond);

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
