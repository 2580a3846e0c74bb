// Reading speed of a catalogue-shaped Paradox table (the size of a real price list).

#include "platform/paradox/ParadoxJson.h"
#include "platform/paradox/ParadoxReader.h"
#include "platform/paradox/ParadoxWriter.h"

#include <QTemporaryDir>
#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

using namespace hv::paradox;

namespace {

// Times reading, JSON dumping and writing of a 14-field Paradox table with 100,000 generated rows.
// The three reading benchmarks share one file, which cataloguePath() writes on its first call,
// while the writing benchmark keeps its rows in memory and fills a folder of its own. Rows depend
// only on their index, so repeated runs work on the same data. main() either writes that table to
// a file named on the command line or starts the benchmarks.
constexpr int kRows = 100000;

// Field order matters: catalogueRow() supplies its values by position, and BM_ReadCatalogueTyped
// reads fields 0, 2, 3 and 4 by index. Change all three together.
const QList<FieldDef> kCatalogue = {
    {"BSNR", FieldType::Alpha, 15},  {"ARTIKEL", FieldType::Alpha, 20}, {"BEZEICHN", FieldType::Alpha, 50},
    {"PE", FieldType::Long},         {"PREIS", FieldType::Number},      {"BSNR2", FieldType::Alpha, 15},
    {"Nemet", FieldType::Alpha, 50}, {"Kpreis", FieldType::Number},     {"Kpe", FieldType::Long},
    {"Szerb", FieldType::Alpha, 50}, {"Grupp", FieldType::Long},        {"ROMAN", FieldType::Alpha, 50},
    {"Epreis", FieldType::Number},   {"Fpreis", FieldType::Number},
};

// Row 42 gets BSNR "000000042", PREIS 54.5 and BSNR2 "000000042K". BSNR2 is filled only when i
// divides by 3, and Epreis is null in every row, so readers meet blanks as well as values.
QVariantList catalogueRow(int i) {
    // Padding to nine digits makes text order equal numeric order, so the key field arrives in
    // ascending order.
    const QString bsnr = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'));
    return {bsnr,
            QStringLiteral("ART-%1").arg(i),
            QStringLiteral("Kilincs tőlap ajtóhoz, fehér, %1 mm").arg(i % 400),
            1 + i % 50,
            12.5 + i % 1000,
            i % 3 ? QVariant() : QVariant(bsnr + "K"),
            QStringLiteral("Türdrücker mit Rosette, weiß, %1 mm").arg(i % 400),
            0.125 * (i % 7),
            10,
            QStringLiteral("Kvaka za vrata, bela %1").arg(i % 400),
            i % 120,
            QStringLiteral("Mâner uşă, alb %1").arg(i % 400),
            QVariant(),
            0.0};
}

// The first failed append ends the loop and skips finish(); qFatal then ends the process, so no
// benchmark runs on a partial table.
void writeCatalogue(const QString& p, int rows) {
    ParadoxWriter w;
    WriterOptions options;
    options.keyFieldCount = 1;
    options.overwrite = true;
    bool ok = w.create(p, kCatalogue, options);
    for (int i = 0; ok && i < rows; ++i)
        ok = w.appendRow(catalogueRow(i));
    if (!ok || !w.finish())
        qFatal("cannot write the catalogue: %s", qPrintable(w.errorString()));
}

// The table is written once per run into a temporary folder.
const QString& cataloguePath() {
    // Declared before path because the initializer of path uses it. The folder lives until the
    // program exits and is then removed.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("arlista.db"));
        writeCatalogue(p, kRows);
        return p;
    }();
    return path;
}

void BM_ReadCatalogueValues(benchmark::State& state) {
    // Fetched ahead of the loop, so writing the table on the first call is not timed.
    const QString& path = cataloguePath();
    for (auto _ : state) {
        ParadoxReader r;
        if (!r.open(path))
            state.SkipWithError(qPrintable(r.errorString()));
        qint64 blanks = 0;
        r.forEachRow([&](const Record& rec) {
            for (int i = 0; i < rec.fieldCount(); ++i) {
                const QVariant v = rec.value(i);
                blanks += !v.isValid();
                benchmark::DoNotOptimize(v);
            }
            return true;
        });
        benchmark::DoNotOptimize(blanks);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadCatalogueValues)->Unit(benchmark::kMillisecond);

void BM_ReadCatalogueTyped(benchmark::State& state) {
    const QString& path = cataloguePath();
    for (auto _ : state) {
        ParadoxReader r;
        if (!r.open(path))
            state.SkipWithError(qPrintable(r.errorString()));
        double sum = 0;
        r.forEachRow([&](const Record& rec) {
            // Indexes 0, 2, 3 and 4 are BSNR, BEZEICHN, PE and PREIS; value_or(0) lets a blank
            // number count as zero.
            const std::optional<QString> bsnr = rec.text(0);
            const std::optional<QString> text = rec.text(2);
            benchmark::DoNotOptimize(bsnr);
            benchmark::DoNotOptimize(text);
            sum += rec.number(4).value_or(0) + double(rec.integer(3).value_or(0));
            return true;
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadCatalogueTyped)->Unit(benchmark::kMillisecond);

// What `paradox-dump --json` does: the table read from disk block by block and
// its JSON written out row by row (here into a sink that only counts).
void BM_DumpCatalogueJson(benchmark::State& state) {
    const QString& path = cataloguePath();
    qint64 bytes = 0;
    for (auto _ : state) {
        ReaderOptions options;
        options.fromDisk = true;
        ParadoxReader r;
        if (!r.open(path, options))
            state.SkipWithError(qPrintable(r.errorString()));
        // Reset on each pass, so json_MB reports the size of one dump and not the sum of all.
        bytes = 0;
        writeTableJson(r, {}, [&](QByteArrayView piece) {
            bytes += piece.size();
            return true;
        });
    }
    state.counters["json_MB"] = double(bytes) / 1e6;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DumpCatalogueJson)->Unit(benchmark::kMillisecond);

void BM_WriteCatalogue(benchmark::State& state) {
    // Rows are built before timing starts, leaving only the writer in the measurement.
    QList<QVariantList> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows << catalogueRow(i);
    QTemporaryDir dir;
    for (auto _ : state) {
        WriterOptions options;
        options.keyFieldCount = 1;
        // Every pass writes the same out.db, so from the second one on a file is already there.
        options.overwrite = true;
        QString error;
        if (!ParadoxWriter::writeTable(dir.filePath(QStringLiteral("out.db")), kCatalogue, rows, options, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

// `bench_paradox --write-table FILE ROWS` only writes the catalogue table, for
// timing other readers on the same file.
int main(int argc, char** argv) {
    // Four arguments are the program name, the switch, FILE and ROWS; any other command line goes
    // to the benchmark runner.
    if (argc == 4 && std::strcmp(argv[1], "--write-table") == 0) {
        writeCatalogue(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    return hvbench::runBenchmarks(argc, argv);
}
