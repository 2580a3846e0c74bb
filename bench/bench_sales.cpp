// Customer conditions into a large catalogue, and opening a large stored order.
#include "BenchData.h"

#include "platform/spreadsheet/WorkbookWriter.h"
#include "sales/CustomerConditions.h"
#include "sales/SavedOrders.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <QDir>

namespace {

// Times loading a customer's discount and fixed-price workbooks, and opening a stored order whose
// article numbers no longer match the catalogue. Each benchmark builds its own data set of 100,000
// articles and adds one customer before the timed loop. Inside the loop it checks the returned
// counts, so a run that did only part of the work is reported as an error and not as a fast time.
constexpr int kArticles = 100000;

void addCustomer(hv::Store& s, const QString& code) {
    hv::Row c = hv::Store::newRow(*hv::findTable("vevo"));
    c.set("Vevokod", code);
    c.set("Vevonev", QStringLiteral("Mérő Kft."));
    s.insert("vevo", c);
}

// 500 groups with their mirrors, a discount workbook over them and a
// fixed-price workbook of 10,000 prices.
void BM_LoadCustomerConditions(benchmark::State& state) {
    hvbench::BenchDataSet data(kArticles, {{"Arfolyam", 300.0}});
    hv::Store& s = data.store();
    addCustomer(s, "00042");
    {
        hv::Store::Transaction tx(s);
        hv::Store::BulkInserter ins(s, "rabat", {"PG", "Neve", "Rab", "alias"});
        for (int pg = 1; pg <= 500; ++pg) {
            // Each group also gets a row under its negative number. The alias pg % 100 is shared
            // by five groups, and all stored rates start at 0.
            ins.insert({pg, QStringLiteral("Gruppe %1").arg(pg), 0.0, QString::number(pg % 100)});
            ins.insert({-pg, QStringLiteral("Gruppe %1").arg(pg), 0.0, QString::number(pg % 100)});
        }
        tx.commit();
    }
    const QString folder = data.root + QStringLiteral("rabat");
    QDir().mkpath(folder);
    {
        hv::WorkbookWriter w(folder + QStringLiteral("/42.xlsx"));
        hv::SheetWriter& sh = w.addSheet(QStringLiteral("rabat"));
        sh.writeRow(0, {"PG", "Neve", "Rab", "alias"});
        // The workbook brings rates from 0 to 39, so group 57 gets 17. Row 0 holds the headings,
        // which lets pg serve as the row index.
        for (int pg = 1; pg <= 500; ++pg)
            sh.writeRow(pg, {pg, QStringLiteral("Gruppe %1").arg(pg), double(pg % 40), QString::number(pg % 100)});
        if (!w.save())
            std::abort();
    }
    {
        hv::WorkbookWriter w(folder + QStringLiteral("/42f.xlsx"));
        hv::SheetWriter& sh = w.addSheet(QStringLiteral("Fix"));
        sh.writeRow(0, {"BSNR", "Preis"});
        for (int i = 0; i < 10000; ++i) {
            // A step of 9 spreads the prices over the catalogue; the last is 9999 * 9 = 89991,
            // still below kArticles.
            const int article = i * 9;
            const QString number = hvbench::bsnrOf(article);
            // Odd rows name the article's carton number ("K..." for "X...").
            const QString named = i % 2 ? QStringLiteral("K") + number.mid(1) : number;
            sh.writeRow(i + 1, {named, 1.0 + i % 50});
        }
        if (!w.save())
            std::abort();
    }
    hv::CustomerConditions c(*data.dm, data.prompter);
    for (auto _ : state) {
        const auto r = c.load(QStringLiteral("00042"), QStringLiteral("Mérő Kft."));
        // Requiring all 10,000 prices means that the rows naming a carton number must be matched
        // too.
        if (!r || !r->discountWorkbook || r->fixedPrices != 10000)
            state.SkipWithError("the conditions were not loaded");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_LoadCustomerConditions)->Unit(benchmark::kMillisecond);

// A stored order of 2,000 lines whose long numbers all changed their last
// character in the new price list; opening matches every line again.
void BM_OpenStoredOrder(benchmark::State& state) {
    hvbench::BenchDataSet data(kArticles, {{"Arfolyam", 300.0}});
    hv::Store& s = data.store();
    addCustomer(s, "77");
    hv::Row h;
    h.set("Vevokod", "77");
    h.set("Datum", QDate(2026, 1, 1));
    const int rszam = int(s.insert("rkapcs", h));
    // Empties and refills the order lines in one transaction. It runs before every open, because
    // each pass must again find 2,000 lines to rename.
    auto storeLines = [&] {
        hv::Store::Transaction tx(s);
        s.emptyTable("rendeles");
        hv::Store::BulkInserter ins(s, "rendeles", {"Rszam", "BSNR", "Darab"});
        // The last character is replaced by Z; i * 50 reaches 99950, within the catalogue.
        for (int i = 0; i < 2000; ++i)
            ins.insert({rszam, hvbench::bsnrOf(i * 50).chopped(1) + QStringLiteral("Z"), 1 + i % 7});
        tx.commit();
    };
    hv::SavedOrders orders(*data.dm, data.prompter);
    hv::CustomerConditions conditions(*data.dm, data.prompter);
    for (auto _ : state) {
        // Keeps the rewriting of the lines out of the measured time.
        state.PauseTiming();
        storeLines();
        state.ResumeTiming();
        const auto r = orders.open(rszam, conditions);
        if (!r.ok || r.lines != 2000 || r.renamed != 2000)
            state.SkipWithError("the order was not opened whole");
    }
}
BENCHMARK(BM_OpenStoredOrder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
