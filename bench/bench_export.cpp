// Export of a long order list: the lines read and priced, the text file in
// the code page, and the formatted workbook.
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/OrderExport.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <memory>

using namespace hv;

namespace {

// A data set with `lines` generated articles, every discount group, a
// settings row, and an order list holding each article once.
struct ExportData {
    QTemporaryDir dir;
    SilentPrompter prompter;
    std::unique_ptr<TDM> dm;
    QString root;

    explicit ExportData(int lines) {
        qputenv("VIRADADOZ_CONFIG", dir.filePath("config").toUtf8());
        if (!createProgramRoot(dir.filePath("root"), false, lines).ok)
            return;
        const auto folders = deriveProgramFolders();
        if (!folders)
            return;
        root = folders->utvonal;
        dm = std::make_unique<TDM>(*folders, prompter);
        Row t = Store::newRow(*findTable("tarolo"));
        for (const FieldDef& f : findTable("tarolo")->fields)
            if (f.required && !f.defaultValue.isValid())
                t.set(f.name, 0);
        t.set("Arfolyam", 395.0);
        dm->store().insert("tarolo", t);
        for (int g = 1; g <= 10; ++g) {
            Row r;
            r.set("PG", g);
            r.set("Rab", 5.0 * g);
            r.set("alias", QStringLiteral("G%1").arg(g));
            dm->store().insert("rabat", r);
        }
        SQLite::Statement st(dm->store().db(), "INSERT INTO osszesit (BSNR, Darab, Keszet) VALUES (?, ?, 0)");
        SQLite::Transaction tx(dm->store().db());
        for (int i = 0; i < lines; ++i) {
            st.bind(1, QStringLiteral("X%1").arg(i, 8, 10, QChar('0')).toStdString());
            st.bind(2, 1 + i % 40);
            st.exec();
            st.reset();
        }
        tx.commit();
        dm->store().touch("osszesit");
    }
};

ExportOptions options() {
    ExportOptions o;
    o.descriptionField = QStringLiteral("megnevezes"); // accented: the code page conversion is measured too
    o.convertedMask = QStringLiteral("### ###");
    return o;
}

// 10,000 order lines into the text file and the workbook, as one export
// does: with a fresh data module, so that no lookup is cached yet.
void BM_ExportOrderList(benchmark::State& state) {
    const int lines = int(state.range(0));
    ExportData d(lines);
    if (!d.dm) {
        state.SkipWithError("no data set");
        return;
    }
    const ExportOptions o = options();
    const QString csv = d.root + "text/Auftrag_exp.csv";
    const QString xlsx = d.root + "text/Auftrag_exp.xlsx";
    for (auto _ : state) {
        state.PauseTiming();
        TDM fresh(d.dm->folders(), d.prompter);
        state.ResumeTiming();
        const ExportTable table = buildExportTable(fresh, OrderList::Order, o);
        const auto bytes = exportTextBytes(table, o);
        if (!bytes || !writeFileWhole(csv, *bytes) || !writeExportWorkbook(xlsx, table, o)) {
            state.SkipWithError("export failed");
            return;
        }
        benchmark::DoNotOptimize(table.lines.size());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ExportOrderList)->Arg(10000)->Unit(benchmark::kMillisecond);

// The parts of the same export: 0 reading and pricing the lines, 1 the text
// in the code page, 2 writing the text file, 3 the workbook.
void BM_ExportParts(benchmark::State& state) {
    ExportData d(10000);
    if (!d.dm) {
        state.SkipWithError("no data set");
        return;
    }
    const ExportOptions o = options();
    const ExportTable table = buildExportTable(*d.dm, OrderList::Order, o);
    const QByteArray bytes = exportTextBytes(table, o).value_or(QByteArray());
    for (auto _ : state) {
        bool ok = true;
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(buildExportTable(*d.dm, OrderList::Order, o).lines.size());
            break;
        case 1:
            benchmark::DoNotOptimize(exportTextBytes(table, o));
            break;
        case 2:
            ok = writeFileWhole(d.root + "text/parts.csv", bytes);
            break;
        default:
            ok = writeExportWorkbook(d.root + "text/parts.xlsx", table, o);
        }
        if (!ok) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK(BM_ExportParts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
