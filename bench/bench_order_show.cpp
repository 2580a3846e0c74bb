// Listing a long order the way `order show` does: the priced lines, the
// catalogue lookups of every line, and the text of the grid.
#include "BenchData.h"

#include "orders/OrderCollection.h"
#include "orders/OrderListText.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

struct ShowData {
    hvbench::BenchDataSet data;
    OrderCollection orders;
    explicit ShowData(int lines)
        : data(100000, {{"Grupp5", 10}, {"Grupp1", 5}, {"Arfolyam", 395}}),
          orders(*data.dm, data.prompter, data.root) {
        data.addDiscountGroups(5);
        data.fillOrderList(lines, 1, 40); // the first articles, as scripts/bench orders them
    }
};

QStringList lookupNames(const DatasetDef& ds) {
    QStringList names;
    for (const LookupDef& l : ds.lookups)
        names << l.name;
    return names;
}

void BM_OrderShowPricedLines(benchmark::State& state) {
    ShowData d(int(state.range(0)));
    for (auto _ : state) {
        const PricedLines lines = d.orders.lines(OrderGrid::Order);
        benchmark::DoNotOptimize(lines.totals);
    }
}
BENCHMARK(BM_OrderShowPricedLines)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OrderShowLookupColumns(benchmark::State& state) {
    ShowData d(int(state.range(0)));
    const DatasetDef& ds = *findDataset(OrderCollection::datasetOf(OrderGrid::Order));
    const QStringList names = lookupNames(ds);
    for (auto _ : state) {
        const auto columns = d.data.dm->lookupColumns(ds, names);
        benchmark::DoNotOptimize(columns->values.size());
    }
}
BENCHMARK(BM_OrderShowLookupColumns)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole text of the list as the tool writes it: priced lines, lookups and
// the formatted cells, the lines themselves not kept.
void BM_OrderShow(benchmark::State& state) {
    ShowData d(int(state.range(0)));
    const OrderSettings s = d.orders.settings();
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        const PricedLines lines = appendOrderLinesText(out, d.orders, OrderGrid::Order, s, {}, false);
        benchmark::DoNotOptimize(lines.totals);
        bytes = out.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_OrderShow)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
