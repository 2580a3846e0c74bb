// One expansion of a described window into the partial summary.
#include "configurator/Expansion.h"
#include "data/Filters.h"
#include "data/ProgramRoot.h"
#include "data/Store.h"
#include "data/TDM.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// A typical set: 20 set rows over 20 modules of 10 article rows each, in a
// data set that also holds other sets and modules.
struct GeneratedData {
    // Declared first and so destroyed last: members go in reverse order, and the data module must
    // let go of its files before the folder is removed.
    QTemporaryDir dir;
    SilentPrompter prompter;
    std::unique_ptr<TDM> dm;

    GeneratedData() {
        Store::create(dir.path());
        dm = std::make_unique<TDM>(ProgramFolders{dir.path() + "/", "", ""}, prompter);
        Store& s = dm->store();
        // One commit for the 1,000 set rows and 10,000 module rows; a commit for each insert would
        // make the setup far slower.
        Store::Transaction tx(s);
        Row t = Store::newRow(*findTable("tarolo"));
        for (const FieldDef& f : findTable("tarolo")->fields)
            if (f.required && !f.defaultValue.isValid())
                t.set(f.name, 0);
        s.insert("tarolo", t);
        // One Meretkod for each of the 20 rows of a set, read by row index; the row loop must not
        // run past the end of this array.
        static const int codes[] = {0, 1, 2, 3, 4, 7, 8, 9, 11, 13, 1, 2, 15, 1, 2, 0, 5, 12, 1, 2};
        for (int set = 1; set <= 50; ++set) {
            for (int i = 0; i < 20; ++i) {
                Row r;
                r.set("Garkod", set);
                // Four digits of the set and three of the row keep the code unique across sets:
                // set 17, row 3 gives 0017003.
                r.set("Modulkod", QStringLiteral("%1%2").arg(set, 4, 10, QChar('0')).arg(i, 3, 10, QChar('0')));
                r.set("Meretkod", codes[i]);
                r.set("Darab", 1 + i % 2);
                r.set("Getriebe", i % 5 == 0 ? 5 : 1);
                s.insert("garnitura", r);
                for (int a = 0; a < 10; ++a) {
                    Row m;
                    m.set("Modulkod", r.value("Modulkod"));
                    // a % 4 repeats articles within a module, and the factor 3 makes neighbours
                    // overlap by one: module 0 of set 17 uses A1020 to A1023, module 1 starts at
                    // A1023 again.
                    m.set("BSNR", QStringLiteral("A%1").arg((set * 20 + i) * 3 + a % 4));
                    m.set("TSBSNR", QStringLiteral("T%1").arg((set * 20 + i) * 3 + a % 4));
                    // The first five rows have 0 for both limits, the other five form bands
                    // without gaps: a = 5 gives 0 to 199, a = 6 gives 200 to 399, a = 9 gives 800
                    // to 999.
                    m.set("Min", a < 5 ? 0 : 200 * (a - 5));
                    m.set("Max", a < 5 ? 0 : 200 * (a - 4) - 1);
                    m.set("Szinkod", a % 3);
                    m.set("Nyitaskod", a % 2);
                    m.set("Mennyiseg", 1 + a % 3);
                    s.insert("modul", m);
                }
            }
        }
        tx.commit();
    }
};

// For the generated data kod must be 1 to 50, the sets that exist there; variant and material keep
// their defaults unless the caller sets them.
ExpansionInput typicalInput(int kod) {
    ExpansionInput in;
    in.kod = kod;
    in.setSizes(800, 1200, 1500);
    in.quantityText = "2";
    in.handle.ticked = true;
    in.gearMask = buildGearMask(false, false);
    return in;
}

} // namespace

// Arg 1: the data set as the program opens it (synchronous=FULL: every commit
// waits for the disk). Arg 0: without that wait, the expansion's own work.
static void BM_ExpandTypicalSet(benchmark::State& state) {
    GeneratedData d;
    if (state.range(0) == 0)
        d.dm->store().db().exec("PRAGMA synchronous=OFF");
    // Built before the loop, so one object serves all runs and its construction is not timed;
    // BM_ExpandTypicalSetOnce calls expandSet instead.
    SetExpansion e(*d.dm);
    const ExpansionInput in = typicalInput(17);
    for (auto _ : state)
        if (!e.run(in, d.prompter))
            state.SkipWithError("expansion failed");
    state.counters["lines"] = d.dm->store().count("reszosszesit");
}
BENCHMARK(BM_ExpandTypicalSet)->ArgName("durable")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// With the statements prepared for every run.
static void BM_ExpandTypicalSetOnce(benchmark::State& state) {
    GeneratedData d;
    const ExpansionInput in = typicalInput(17);
    for (auto _ : state)
        if (!expandSet(*d.dm, in, d.prompter))
            state.SkipWithError("expansion failed");
}
BENCHMARK(BM_ExpandTypicalSetOnce)->Unit(benchmark::kMicrosecond);

// The largest set of the demo data set, when it is there.
static void BM_ExpandDemoSet(benchmark::State& state) {
    if (!QFileInfo::exists(QStringLiteral(HV_DEMO_DIR "/garnitura.csv"))) {
        state.SkipWithError("no demo data");
        return;
    }
    QTemporaryDir cfg;
    qputenv("VIRADADOZ_CONFIG", cfg.path().toUtf8());
    qputenv("VIRADADOZ_DEMO", HV_DEMO_DIR);
    const InitResult r = createProgramRoot(cfg.filePath("root"), true);
    if (!r.ok) {
        state.SkipWithError(r.error.toUtf8().constData());
        return;
    }
    SilentPrompter prompter;
    TDM dm(*deriveProgramFolders(), prompter);
    int garkod = 1;
    {
        // The set with the most rows wins; the block ends the statement before the runs begin, so
        // its read does not stay open while they write.
        SQLite::Statement st(dm.store().db(),
                             "SELECT Garkod FROM garnitura GROUP BY Garkod ORDER BY count(*) DESC LIMIT 1");
        if (st.executeStep())
            garkod = st.getColumn(0).getInt();
    }
    if (state.range(0) == 0)
        dm.store().db().exec("PRAGMA synchronous=OFF");
    // Splits the stored code into its parts: 4217 gives kod 17, variant 2 and material 4.
    ExpansionInput in = typicalInput(garkod % 100);
    in.variant = (garkod / 100) % 10;
    in.material = garkod / 1000;
    SetExpansion e(dm);
    for (auto _ : state)
        if (!e.run(in, prompter))
            state.SkipWithError("expansion failed");
    state.counters["set"] = garkod;
    state.counters["setRows"] = dm.store().select("garnitura", "\"Garkod\" = ?", {garkod}).size();
    state.counters["lines"] = dm.store().count("reszosszesit");
}
BENCHMARK(BM_ExpandDemoSet)->ArgName("durable")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
