// Search while typing in the price list and the article group selection, on a
// catalogue of 100 000 articles.
#include "BenchData.h"
#include "sales/ArticleSearchModel.h"
#include "sales/GroupSelection.h"

#include <QCoreApplication>
#include "BenchMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kArticles = 100000;

// The data set is built on the first call and then shared, so every benchmark here searches the
// same catalogue. The pointer is never deleted, which means no destructor of the data set runs
// when the process ends, after the application object in main is gone.
hvbench::BenchDataSet& data() {
    static hvbench::BenchDataSet* d = [] {
        auto* ds = new hvbench::BenchDataSet(kArticles, {{"Arfolyam", 395.0}});
        ds->addDiscountGroups(1.5);
        hv::Store::Transaction tx(ds->store());
        for (int pg = 1; pg <= 10; ++pg) {
            hv::Row g;
            g.set("PG", pg);
            // WG cycles through 1, 2, 0 as PG rises, so groups 3, 6 and 9 get 0 and the ten groups
            // fall under three values.
            g.set("WG", pg % 3);
            ds->store().insert("csoport", g);
        }
        tx.commit();
        ds->dm->setLanguage(1);
        return ds;
    }();
    return *d;
}

// What a user types, one keystroke at a time, into each search field.
struct Field {
    const char* name;
    // The three handlers share one signature, which lets a single loop drive whichever field the
    // benchmark argument selects.
    void (hv::ArticleSearchModel::*change)(const QString&);
    const char* typed;
};
// The benchmark argument is an index into this table. DenseRange(0, 2) below covers exactly these
// three rows, so a change in their number needs the ranges changed too.
const Field kFields[] = {
    {"bsnr", &hv::ArticleSearchModel::bsnrChanged, "X00073512"},
    {"artikel", &hv::ArticleSearchModel::artikelChanged, "ART-73512"},
    {"text", &hv::ArticleSearchModel::descriptionChanged, "Erzeugter Artikel 73512"},
};

void typeInto(benchmark::State& state, bool contains) {
    const Field& f = kFields[state.range(0)];
    state.SetLabel(f.name);
    // Index and model are new for each run, so no order built for one field carries over to the
    // next. The index is declared first and therefore outlives the model that is given it.
    hv::ArticleSearchIndex index(data().store());
    hv::ArticleSearchModel model(*data().dm, index);
    (model.*f.change)(QString()); // the order of the field is built once, as entering the field does
    model.setContainsOnly(contains);
    const QString typed = QString::fromLatin1(f.typed);
    qint64 keystrokes = 0;
    for (auto _ : state) {
        // One iteration types the whole text as growing prefixes: "X", "X0", "X00" and so on up to
        // "X00073512", which makes nine searches. The reported time is for the whole text, so the
        // 23 characters of the description field are not comparable with it directly.
        for (int n = 1; n <= typed.size(); ++n) {
            (model.*f.change)(typed.left(n));
            benchmark::DoNotOptimize(model.currentRow());
        }
        keystrokes += typed.size();
    }
    // The rate flag divides the keystrokes by the elapsed time and the invert flag turns that
    // over, giving seconds per keystroke. With 90 keystrokes in 0.045 s the rate is 2000 per
    // second and the counter shows 0.0005 s.
    state.counters["per_keystroke"] =
        benchmark::Counter(double(keystrokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SearchNearestPerKeystroke(benchmark::State& state) {
    typeInto(state, false);
}
BENCHMARK(BM_SearchNearestPerKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_SearchContainsPerKeystroke(benchmark::State& state) {
    typeInto(state, true);
}
BENCHMARK(BM_SearchContainsPerKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Entering a field whose order is not built yet (first use, or after the catalogue changed).
void BM_SearchOrderBuild(benchmark::State& state) {
    const QString column = hv::ArticleSearchIndex::columns().value(int(state.range(0)));
    state.SetLabel(column.toStdString());
    for (auto _ : state) {
        // The index has to be made inside the loop: with one index kept across iterations, only
        // the first lookup would have to build the order.
        hv::ArticleSearchIndex index(data().store());
        benchmark::DoNotOptimize(index.nearest(column, QStringLiteral("X")));
    }
}
BENCHMARK(BM_SearchOrderBuild)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_SelectionThreeConditions(benchmark::State& state) {
    using namespace hv;
    GroupSelection sel(*data().dm, data().prompter);
    const SelectionConditions rows{SelectionCondition{SelectionField::Bsnr, SelectionOp::Like, "X0007%"},
                                   SelectionCondition{SelectionField::Nemet, SelectionOp::Like, "%Artikel 79%"},
                                   SelectionCondition{SelectionField::Group, SelectionOp::LessEqual, "5"}};
    // There is one operator fewer than there are conditions, as each stands between two
    // neighbouring rows.
    const SelectionLogics logic{SelectionLogic::Or, SelectionLogic::And};
    size_t n = 0;
    for (auto _ : state) {
        const auto r = sel.select(rows, logic);
        // A selection that returns nothing counts as 0, so a zero in the counter can mean a failed
        // selection as well as one without matches.
        n = r ? r->size() : 0;
        benchmark::DoNotOptimize(n);
    }
    state.counters["articles"] = double(n);
}
BENCHMARK(BM_SelectionThreeConditions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return hvbench::runBenchmarks(argc, argv);
}
