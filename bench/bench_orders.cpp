// The order collection at the size of a large job: merging a partial summary
// into a long order list, and refreshing both grids with their totals.
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "platform/Prompter.h"

#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <memory>

using namespace hv;

namespace {

QString articleNumber(int i) {
    return QStringLiteral("X%1").arg(i, 8, 10, QChar('0'));
}

// A data set with `articles` generated articles, every discount group, a
// settings row and an order collection over it.
struct OrderData {
    QTemporaryDir dir;
    SilentPrompter prompter;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<OrderCollection> oc;

    explicit OrderData(int articles) {
        qputenv("VIRADADOZ_CONFIG", dir.filePath("config").toUtf8());
        const QString root = dir.filePath("root");
        if (!createProgramRoot(root, false, articles).ok)
            return;
        const auto folders = deriveProgramFolders();
        if (!folders)
            return;
        dm = std::make_unique<TDM>(*folders, prompter);
        Row t = Store::newRow(*findTable("tarolo"));
        for (const FieldDef& f : findTable("tarolo")->fields)
            if (f.required && !f.defaultValue.isValid())
                t.set(f.name, 0);
        dm->store().insert("tarolo", t);
        for (int g = 1; g <= 10; ++g) {
            Row r;
            r.set("PG", g);
            r.set("Rab", 5.0 * g);
            dm->store().insert("rabat", r);
        }
        oc = std::make_unique<OrderCollection>(*dm, prompter, root);
        OrderSettings s;
        s.decimal = ',';
        oc->setSettings(s);
    }

    // Lines first..first+n-1 with quantity `darab`.
    void fill(const char* table, int first, int n, int darab) {
        SQLite::Statement st(dm->store().db(),
                             QStringLiteral("INSERT INTO %1 (BSNR, Darab) VALUES (?, ?)").arg(table).toStdString());
        SQLite::Transaction tx(dm->store().db());
        for (int i = first; i < first + n; ++i) {
            st.bind(1, articleNumber(i).toStdString());
            st.bind(2, darab);
            st.exec();
            st.reset();
        }
        tx.commit();
        dm->store().touch(table);
    }
};

// 1,000 partial lines into 10,000 order lines: 900 add to existing lines,
// 100 are new.
void BM_MergeIntoOrderList(benchmark::State& state) {
    OrderData d(11000);
    if (!d.oc) {
        state.SkipWithError("no data set");
        return;
    }
    d.fill("osszesit", 0, 10000, 2);
    for (auto _ : state) {
        state.PauseTiming();
        d.dm->store().db().exec("DELETE FROM osszesit WHERE BSNR >= 'X00010000'");
        d.fill("reszosszesit", 9100, 1000, 3);
        state.ResumeTiming();
        if (!d.oc->merge())
            state.SkipWithError("merge failed");
    }
}
BENCHMARK(BM_MergeIntoOrderList)->Unit(benchmark::kMillisecond);

// Both lists of 10,000 lines read, priced and totalled as the window's refresh does.
void BM_RefreshBothGrids(benchmark::State& state) {
    OrderData d(10000);
    if (!d.oc) {
        state.SkipWithError("no data set");
        return;
    }
    d.fill("osszesit", 0, 10000, 2);
    d.fill("reszosszesit", 0, 10000, 1);
    for (auto _ : state) {
        const OrderView v = d.oc->refresh(true);
        benchmark::DoNotOptimize(v.buttons.panels[4]);
        if (v.order.size() != 10000 || v.partial.size() != 10000)
            state.SkipWithError("lines lost");
    }
}
BENCHMARK(BM_RefreshBothGrids)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
