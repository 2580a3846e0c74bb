// Importing an old data folder whose catalogue has 100,000 articles.
#include "data/Store.h"
#include "legacy/LegacyImport.h"
#include "platform/Prompter.h"
#include "platform/paradox/ParadoxWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace hv;
using PT = paradox::FieldType;

static void BM_ImportCatalogue(benchmark::State& state) {
    QTemporaryDir old;
    // The column order is binding: appendRow below passes its 14 values by position, with an empty
    // QVariant for BSNR2 and ROMAN.
    const QList<paradox::FieldDef> fields{
        {"BSNR", PT::Alpha, 15},   {"ARTIKEL", PT::Alpha, 20}, {"BEZEICHN", PT::Alpha, 50}, {"PE", PT::Long},
        {"PREIS", PT::Number},     {"BSNR2", PT::Alpha, 15},   {"Nemet", PT::Alpha, 50},    {"Kpreis", PT::Number},
        {"Kpe", PT::Long},         {"Szerb", PT::Alpha, 50},   {"Grupp", PT::Long},         {"ROMAN", PT::Alpha, 50},
        {"Epreis", PT::Number},    {"Fpreis", PT::Number}};
    paradox::ParadoxWriter w;
    paradox::WriterOptions o;
    // The first field, BSNR, is the key; nine padded digits make the codes unique and ascending
    // also as text.
    o.keyFieldCount = 1;
    w.create(QDir(old.path()).filePath("ARLISTA.DB"), fields, o);
    for (int i = 0; i < int(state.range(0)); ++i)
        w.appendRow({QStringLiteral("A%1").arg(i, 9, 10, QChar('0')), QStringLiteral("ART %1").arg(i),
                     QStringLiteral("Bukó-nyíló vasalat %1").arg(i), 1, 2.5 + i % 100, QVariant(),
                     QStringLiteral("Dreh-Kipp-Beschlag %1").arg(i), 0.25, 10, QStringLiteral("Okov %1").arg(i),
                     i % 20, QVariant(), 2.25, 0.0});
    // The old table is written once, before the loop, so each run reads the same finished file.
    if (!w.finish()) {
        state.SkipWithError(w.errorString().toUtf8().constData());
        return;
    }
    SilentPrompter quiet;
    for (auto _ : state) {
        // Each run imports into a new, empty store, whose creation stays out of the measured time.
        state.PauseTiming();
        QTemporaryDir data;
        auto store = Store::create(data.path());
        state.ResumeTiming();
        const LegacyImportReport r = importLegacyFolder(*store, old.path(), quiet);
        state.PauseTiming();
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
        // Gives up the store while the clock stands, and before data removes its folder. The timer
        // must run again at the end of the body, as the next PauseTiming expects it running.
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCatalogue)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
