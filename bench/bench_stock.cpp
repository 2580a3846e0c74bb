// Stock bookings and the profile exchange at the size of a large job: a
// 10,000-line order booked against a stock of 100,000 articles, and the
// converter's exchange over a 10,000-line order list.
#include "BenchData.h"
#include "orders/OrderCollection.h"
#include "orders/StockBooking.h"

#include <benchmark/benchmark.h>

using namespace hv;
using hvbench::bsnrOf;

namespace {

constexpr int kArticles = 100000;
constexpr int kLines = 10000;

hvbench::BenchDataSet& stockData() {
    static hvbench::BenchDataSet* d = [] {
        auto* data = new hvbench::BenchDataSet(kArticles, {{"Arfolyam", 100.0}});
        data->fillOrderList(kLines, 10, 9);
        Store::Transaction tx(data->store());
        Store::BulkInserter ins(data->store(), "keszlet", {"Bsnr", "Darab"});
        for (int i = 0; i < kArticles; ++i)
            ins.insert({bsnrOf(i), i % 7});
        tx.commit();
        return data;
    }();
    return *d;
}

// Activation ("Kommission", cartons included) and "&Vermehr." as one booking.
void BM_BookOrderAgainstStock(benchmark::State& state) {
    hvbench::BenchDataSet& d = stockData();
    StockBooking booking(*d.dm, d.prompter);
    for (auto _ : state) {
        Store::Transaction tx(d.store());
        const bool ok = booking.activate(StockMode::Commission) && booking.add();
        tx.commit();
        if (!ok)
            state.SkipWithError("booking refused");
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_BookOrderAgainstStock)->Unit(benchmark::kMillisecond);

// 200 converter positions over a 10,000-line order list; every position finds its reference line.
void BM_ProfileExchangeOrderList(benchmark::State& state) {
    hvbench::BenchDataSet& d = stockData();
    {
        Store::Transaction tx(d.store());
        d.store().emptyTable("converter");
        Store::BulkInserter ins(d.store(), "converter", {"Sorsz", "REHAU", "ACTUAL"});
        for (int i = 0; i < 200; ++i)
            ins.insert({i + 1, bsnrOf(i * 50), bsnrOf(i * 50 + 1)});
        tx.commit();
    }
    OrderCollection oc(*d.dm, d.prompter, d.root);
    for (auto _ : state) {
        state.PauseTiming();
        {
            Store::Transaction tx(d.store());
            d.store().emptyTable("osszesit");
            tx.commit();
        }
        d.fillOrderList(kLines, 10, 9);
        state.ResumeTiming();
        if (!oc.exchangeOnTarget(2, {}))
            state.SkipWithError("exchange refused");
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_ProfileExchangeOrderList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
