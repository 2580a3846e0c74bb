// Price list refresh at the size of a real catalogue: 100,000 articles merged
// from a 100,000-row staged Paradox list (read included), the preview over the
// same list with 1,000 stored orders, and the catalogue search as you type.
#include "BenchData.h"

#include "masterdata/CatalogueRepository.h"
#include "masterdata/CatalogueSearch.h"
#include "masterdata/PriceListPreview.h"
#include "masterdata/PriceListRefresh.h"
#include "masterdata/StagedPriceList.h"

#include <QDir>
#include <benchmark/benchmark.h>

using namespace hv;

namespace {

constexpr int kArticles = 100000;
constexpr int kOrders = 1000;
constexpr int kLinesPerOrder = 20;

struct Data : hvbench::BenchDataSet {
    QString listA, listB;

    Data() : BenchDataSet(kArticles, {{"Grupp5", 0.0}, {"Grupp1", 0.0}, {"Arfolyam", 300.0}}) {
        addDiscountGroups(3);
        const QString preis = QDir(root).filePath("preis");
        QDir().mkpath(preis);
        // Two lists that differ in every price, so that every run changes the whole catalogue;
        // each drops the first 1,000 articles and brings 1,000 new ones.
        listA = QDir(preis).filePath("arlista.db");
        listB = QDir(preis).filePath("arlista_b.db");
        writeList(listA, 1.0);
        writeList(listB, 1.1);
        Store::Transaction tx(store());
        Store::BulkInserter heads(store(), "rkapcs", {"Vevokod", "Datum", "Prof"});
        Store::BulkInserter lines(store(), "rendeles", {"Rszam", "BSNR", "Darab"});
        for (int o = 1; o <= kOrders; ++o) {
            heads.insert({QString::number(o % 50), QDate(2026, 1, 1), true});
            for (int l = 0; l < kLinesPerOrder; ++l)
                lines.insert({o, hvbench::bsnrOf((o * 97 + l * 4999) % kArticles), 1 + l % 5});
        }
        tx.commit();
    }

    void writeList(const QString& path, double factor) {
        QList<CatalogueArticle> rows;
        rows.reserve(kArticles);
        for (int i = 1000; i < kArticles + 1000; ++i) {
            CatalogueArticle a;
            a[Art::BSNR] = hvbench::bsnrOf(i);
            a[Art::ARTIKEL] = QStringLiteral("ART-%1").arg(i);
            a[Art::BEZEICHN] = QStringLiteral("Generált cikk %1").arg(i);
            a[Art::Nemet] = QStringLiteral("Erzeugter Artikel %1").arg(i);
            a[Art::Szerb] = QStringLiteral("Generisani artikal %1").arg(i);
            a[Art::BSNR2] = QStringLiteral("K%1").arg(i, 8, 10, QChar('0'));
            a[Art::PE] = i % 4 == 0 ? 10 : 1;
            a[Art::Kpe] = i % 4 == 0 ? 50 : 1;
            a[Art::PREIS] = (0.5 + (i % 997) * 0.25) * factor;
            a[Art::Epreis] = (0.45 + (i % 997) * 0.2) * factor;
            a[Art::Kpreis] = 0.01 + (i % 89) * 0.01;
            a[Art::Grupp] = 1 + i % 10;
            rows << a;
        }
        QString error;
        if (!staged::writePriceListTable(path, rows, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
    }
};

Data& data() {
    static Data d;
    return d;
}

// Read the staged Paradox list, check it and merge it in one transaction.
void BM_RefreshFromStagedList(benchmark::State& state) {
    Data& d = data();
    int i = 0;
    for (auto _ : state) {
        QString error;
        const auto list = staged::readPriceList(i++ % 2 ? d.listA : d.listB, &error);
        const RefreshResult r = applyRefresh(d.store(), *list, RefreshOptions{}, {});
        if (!r.ok)
            state.SkipWithError(qPrintable(r.error));
        benchmark::DoNotOptimize(r.updated);
    }
}
BENCHMARK(BM_RefreshFromStagedList)->Unit(benchmark::kMillisecond)->Iterations(4);

// The preview: catalogue read, merge worked out, stored orders priced before and after.
void BM_DryRunPreview(benchmark::State& state) {
    Data& d = data();
    QString error;
    const auto list = staged::readPriceList(d.listA, &error);
    for (auto _ : state) {
        const RefreshOptions o;
        const PriceListPreview p =
            buildPreview(*d.dm, planRefresh(CatalogueRepository(d.store()).loadAll(), *list, o), o, {});
        benchmark::DoNotOptimize(p.orders.size());
    }
}
BENCHMARK(BM_DryRunPreview)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the staged list alone (part of the refresh above).
void BM_ReadStagedList(benchmark::State& state) {
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(staged::readPriceList(data().listA, &error));
    }
}
BENCHMARK(BM_ReadStagedList)->Unit(benchmark::kMillisecond)->Iterations(3);

// One keystroke in the description search: the nearest row and the rows a grid page shows.
void BM_SearchKeystroke(benchmark::State& state) {
    Data& d = data();
    CatalogueOrder order;
    order.load(d.store(), Art::BEZEICHN);
    CatalogueRepository repo(d.store());
    const QStringList typed{"g", "ge", "gen", "gene", "gener", "generá", "generált cikk 5", "generált cikk 54"};
    int i = 0;
    for (auto _ : state) {
        const int at = order.nearest(typed[i++ % typed.size()]);
        for (int r = at; r < at + 30 && r < order.size(); ++r)
            benchmark::DoNotOptimize(repo.byRowid(order.rowidAt(r)));
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

// Switching the search to another order (once, when a different edit is entered).
void BM_SearchOrderSwitch(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        CatalogueOrder order;
        order.load(d.store(), Art::BEZEICHN);
        benchmark::DoNotOptimize(order.size());
    }
}
BENCHMARK(BM_SearchOrderSwitch)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
