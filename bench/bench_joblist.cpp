// A job list of 1,000 windows through the set selection dialog, the expansion
// and the merge, into a priced order list.
#include "BenchData.h"

#include "orders/JobListRun.h"
#include "orders/OrderCollection.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Windows of the demo types, mostly admissible, every tenth too wide.
JobList jobList(int windows) {
    // Each kind lists its nine values in the order of the title row below; only type 23 fills
    // Dritte.
    const QStringList kinds[] = {{"1", "800", "1200", "", "2", "1", "0", "0", "0"},
                                 {"1", "1100", "1450", "", "1", "1", "1", "1", "0"},
                                 {"40", "600", "500", "", "1", "0", "1", "0", "1"},
                                 {"23", "900", "2200", "4000", "1", "", "0", "", "0"},
                                 {"5", "1200", "1400", "", "3", "", "0", "", "0"}};
    QList<QStringList> table{{"Typ", "Breite", "Höhe", "Dritte", "Menge", "Variante", "Farbe", "Öffnung", "Material"}};
    for (int i = 0; i < windows; ++i) {
        QStringList row = kinds[i % 5];
        // i % 10 == 9 implies i % 5 == 4, so it is every second window of type 5 that becomes too
        // wide: 100 of 1,000.
        if (i % 10 == 9)
            row[1] = QStringLiteral("9000");
        table << row;
    }
    return *jobListFromTable(table, {}, nullptr);
}

void BM_JobListToPricedOrder(benchmark::State& state) {
    hvbench::BenchDataSet data(0, {}, true);
    OrderCollection orders(*data.dm, data.prompter, data.root);
    const JobList list = jobList(int(state.range(0)));
    JobRunOptions options;
    options.merge = true;
    int accepted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each run starts from an empty order list; otherwise, with merge on, it would meet the
        // lines of the run before. The clearing is not timed.
        data.store().emptyTable("osszesit");
        data.store().emptyTable("naplo");
        state.ResumeTiming();
        // Building the runner, the run itself and the pricing of the lines are all inside the
        // measured time.
        JobListRunner runner(*data.dm, orders);
        const JobRunResult r = runner.run(list, options);
        accepted = r.accepted;
        const PricedLines priced = orders.lines(OrderGrid::Order);
        benchmark::DoNotOptimize(priced.totals);
    }
    state.counters["accepted"] = accepted;
    // kIsRate divides the total by the measured time: 3 runs of 1,000 windows in 2 seconds give
    // 1,500.
    state.counters["windows/s"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JobListToPricedOrder)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
