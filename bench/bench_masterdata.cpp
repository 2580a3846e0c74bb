// Master data at the size of a large catalogue: opening the maintenance
// dialog's data, and a merge import of 20,000 module rows.
#include "BenchData.h"
#include "masterdata/MasterImport.h"
#include "masterdata/MasterMaintenance.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

namespace {

constexpr int kArticles = 5000;
constexpr int kModules = 2000;
constexpr int kRowsPerModule = 10; // 20,000 module rows
constexpr int kSets = 2000;
constexpr int kRowsPerSet = 5;

QString moduleCode(int i) {
    return QStringLiteral("M%1").arg(i, 6, 10, QChar('0'));
}

// Types 1-40, sets over them, modules with their rows, and the same module
// rows once more as the import source modul1.
struct MasterData : hvbench::BenchDataSet {
    MasterData() : BenchDataSet(kArticles, {{"Kod", 1}, {"Modulkod", moduleCode(0)}}) {
        hv::Store& s = store();
        hv::Store::Transaction tx(s);
        {
            hv::Store::BulkInserter ins(
                s, "tipus", {"Sorsz", "Tipuskod", "Megnevezes", "Szmin", "Szmax", "Mmin", "Mmax", "Rudzar"});
            for (int t = 1; t <= 40; ++t)
                ins.insert({t, t, QStringLiteral("Typ %1").arg(t), 300, 2000, 300, 2400, 2});
        }
        {
            hv::Store::BulkInserter ins(s, "modulnev", {"Modulkod", "Modulnev", "ModulnevD"});
            for (int m = 0; m < kModules; ++m)
                ins.insert({moduleCode(m), QStringLiteral("Modul %1").arg(m), QStringLiteral("Modul %1").arg(m)});
        }
        for (const char* table : {"modul", "modul1"}) {
            hv::Store::BulkInserter ins(s, table,
                                        {"Modulkod", "BSNR", "Min", "Max", "Szinkod", "Nyitaskod", "Mennyiseg"});
            for (int m = 0; m < kModules; ++m)
                for (int r = 0; r < kRowsPerModule; ++r)
                    ins.insert({moduleCode(m), hvbench::bsnrOf((m * kRowsPerModule + r) % kArticles), 300 + r * 100,
                                399 + r * 100, 0, 0, 1});
        }
        {
            hv::Store::BulkInserter ins(s, "garnitura", {"Garkod", "Modulkod", "Meretkod", "Darab", "Getriebe"});
            for (int set = 0; set < kSets; ++set) {
                const int code = 1 + set % 40 + 100 * ((set / 40) % 3) + 1000 * (set / 120);
                for (int r = 0; r < kRowsPerSet; ++r)
                    ins.insert({code, moduleCode((set * kRowsPerSet + r) % kModules), r % 3, 1, 1});
            }
        }
        tx.commit();
        // A data set in use has its log folded into the file; a fresh one would
        // charge the first measured run with that.
        s.db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
};

MasterData& data() {
    static MasterData d;
    return d;
}

// What the dialog reads when it opens: the type list, the rows of the current
// set, the module names of the two name boxes, the rows of the current module
// and the catalogue's record count.
void BM_OpenMaintenanceData(benchmark::State& state) {
    MasterData& d = data();
    hv::MasterMaintenance m(*d.dm, d.prompter);
    for (auto _ : state) {
        d.dm->invalidateCaches();
        m.chooseSet(d.dm->tarolo().value("Kod").toInt(), 0, 0);
        benchmark::DoNotOptimize(m.types());
        benchmark::DoNotOptimize(m.setRows());
        benchmark::DoNotOptimize(m.moduleNames(true));
        benchmark::DoNotOptimize(m.moduleNames(true));
        benchmark::DoNotOptimize(m.moduleNames(true));
        benchmark::DoNotOptimize(m.moduleRows(d.dm->tarolo().value("Modulkod").toString()));
        benchmark::DoNotOptimize(d.store().count("arlista"));
    }
}
BENCHMARK(BM_OpenMaintenanceData)->Unit(benchmark::kMillisecond);

// Every module of the source replaces its rows: 20,000 rows read, checked and written.
void BM_MergeImportModules(benchmark::State& state) {
    MasterData& d = data();
    for (auto _ : state) {
        const hv::ImportReport r = hv::runMasterImport(*d.dm, hv::MasterTable::Modules, QStringLiteral("modul1"),
                                                       hv::ImportMode::Merge, d.prompter);
        if (!r.ok || r.replaced != kModules * kRowsPerModule)
            state.SkipWithError("the import did not replace every row");
    }
}
BENCHMARK(BM_MergeImportModules)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
