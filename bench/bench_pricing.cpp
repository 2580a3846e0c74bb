// Pricing of order lines: one line with all its lookups, and the totals of a
// 10,000-line order list, over a store filled with generated articles.
#include "data/Datasets.h"
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "platform/ScriptedPrompter.h"

#include <QTemporaryDir>
#include "BenchData.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace hv;

namespace {

constexpr int kArticles = 20000;
constexpr int kLines = 10000;

using hvbench::bsnrOf;

struct Data : hvbench::BenchDataSet {
    Data() : BenchDataSet(kArticles, {{"Grupp5", 10.0}, {"Grupp1", 5.0}, {"Arfolyam", 260.0}}) {
        addDiscountGroups(3);
        fillOrderList(kLines, 2, 7);
    }
};

Data& data() {
    static Data d;
    return d;
}

// One order-list line as a grid row shows it: its lookups and calculated fields.
void BM_PriceOneLineWithLookups(benchmark::State& state) {
    TDM& dm = *data().dm;
    const DatasetDef& ds = *findDataset("tblkigyujt");
    const QList<Row> rows = dm.rows("tblkigyujt", "\"BSNR\" = ?", {bsnrOf(42)});
    const Row& row = rows.first();
    const QStringList fields{"BSNR2", "Rendelesszam", "Megnevezes", "pe",   "kpe", "WG",
                             "ar",    "ar2",          "ear",        "ear2", "gew"};
    for (auto _ : state) {
        for (const QString& f : fields)
            benchmark::DoNotOptimize(dm.value(ds, row, f));
    }
}
BENCHMARK(BM_PriceOneLineWithLookups)->Unit(benchmark::kMicrosecond);

// The price calculation alone of one line (catalogue row, group, settings).
void BM_PriceOneLine(benchmark::State& state) {
    TDM& dm = *data().dm;
    const QString bsnr = bsnrOf(42);
    for (auto _ : state)
        benchmark::DoNotOptimize(dm.priceOf(bsnr, 3, false));
}
BENCHMARK(BM_PriceOneLine)->Unit(benchmark::kMicrosecond);

// Totals of the order list from rows already read.
void BM_TotalsOverOrderList(benchmark::State& state) {
    TDM& dm = *data().dm;
    const QList<Row> rows = dm.rows("tblkigyujt");
    for (auto _ : state) {
        double ar = 0, ar2 = 0, gew = 0;
        for (const Row& r : rows)
            if (const auto p = dm.calcLine("tblkigyujt", r)) {
                ar += p->ar;
                ar2 += p->ar2;
                gew += p->gew.value_or(0);
            }
        benchmark::DoNotOptimize(ar + ar2 + gew);
    }
    state.counters["lines"] = double(rows.size());
}
BENCHMARK(BM_TotalsOverOrderList)->Unit(benchmark::kMillisecond);

// The same including reading the order list from the store.
void BM_TotalsOverOrderListWithRead(benchmark::State& state) {
    TDM& dm = *data().dm;
    for (auto _ : state) {
        double ar = 0;
        for (const Row& r : dm.rows("tblkigyujt"))
            if (const auto p = dm.calcLine("tblkigyujt", r))
                ar += p->ar;
        benchmark::DoNotOptimize(ar);
    }
}
BENCHMARK(BM_TotalsOverOrderListWithRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
