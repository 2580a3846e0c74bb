// Export of a long order list: the lines read and priced, the text file in
// the code page, and the formatted workbook.
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/OrderExport.h"
#include "platform/Prompter.h"
#include "platform/spreadsheet/ReadProblem.h"
#include "platform/spreadsheet/ZipReader.h"
#include "platform/spreadsheet/ZipWriter.h"

#include "BenchData.h"
#include <QDir>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>

#include "BenchMain.h"
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

using namespace hv;

namespace {

// A data set with `lines` generated articles, every discount group, a
// settings row, and an order list holding each article once.
struct ExportData : hvbench::BenchDataSet {
    explicit ExportData(int lines) : BenchDataSet(lines, {{"Arfolyam", 395.0}}) {
        addDiscountGroups(5);
        fillOrderList(lines, 1, 40);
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

// The sheet part of a written workbook, as it is before compression.
QByteArray sheetXml(const QString& xlsx) {
    QFile f(xlsx);
    ZipReader zip;
    ReadProblem problem;
    if (!f.open(QIODevice::ReadOnly) || !zip.open(f.readAll(), problem))
        return {};
    return zip.read(QStringLiteral("xl/worksheets/sheet1.xml"), problem).value_or(QByteArray());
}

// The parts of the same export: 0 reading and pricing the lines, 1 the text
// in the code page, 2 writing the text file, 3 the workbook, 4 of that only
// the compression of its sheet (zlib at its default level): the floor of a
// workbook of these cells.
void BM_ExportParts(benchmark::State& state) {
    ExportData d(10000);
    if (!d.dm) {
        state.SkipWithError("no data set");
        return;
    }
    const ExportOptions o = options();
    const ExportTable table = buildExportTable(*d.dm, OrderList::Order, o);
    const QByteArray bytes = exportTextBytes(table, o).value_or(QByteArray());
    QByteArray sheet;
    if (state.range(0) == 4) {
        if (!writeExportWorkbook(d.root + "text/parts.xlsx", table, o) ||
            (sheet = sheetXml(d.root + "text/parts.xlsx")).isEmpty()) {
            state.SkipWithError("no sheet");
            return;
        }
        state.counters["sheet_MB"] = double(sheet.size()) / 1e6;
    }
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
        case 4:
            benchmark::DoNotOptimize(qCompress(sheet, -1).size());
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
BENCHMARK(BM_ExportParts)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The sheet of the 10k export packed into a zip archive at zlib level
// range(0); packed_pct is the archive's size against the sheet's.
void BM_ZipSheet(benchmark::State& state) {
    static const QByteArray sheet = [] { // made once for all levels
        ExportData d(10000);
        if (!d.dm)
            return QByteArray();
        const ExportTable table = buildExportTable(*d.dm, OrderList::Order, options());
        const QString xlsx = d.root + "text/zip.xlsx";
        return writeExportWorkbook(xlsx, table, options()) ? sheetXml(xlsx) : QByteArray();
    }();
    if (sheet.isEmpty()) {
        state.SkipWithError("no sheet");
        return;
    }
    qint64 packed = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ZipWriter zip(out, int(state.range(0)));
        if (!zip.addEntry(QStringLiteral("xl/worksheets/sheet1.xml"), sheet) || !zip.finish()) {
            state.SkipWithError("packing failed");
            return;
        }
        packed = out.size();
    }
    state.counters["packed_pct"] = 100.0 * double(packed) / double(sheet.size());
    state.SetBytesProcessed(state.iterations() * sheet.size());
}
BENCHMARK(BM_ZipSheet)->Arg(1)->Arg(4)->Arg(5)->Arg(6)->ArgName("level")->Unit(benchmark::kMillisecond);

// The lines of the 10k export as JSON (titles, then one array per line), for
// timing other workbook writers on the very same cells.
bool writeLines(const QString& path) {
    ExportData d(10000);
    const ExportTable table = buildExportTable(*d.dm, OrderList::Order, options());
    QJsonArray rows;
    rows.append(QJsonArray::fromStringList(exportTitles()));
    for (const ExportLine& line : table.lines)
        rows.append(QJsonArray::fromVariantList(line.cells()));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(rows).toJson(QJsonDocument::Compact)) > 0;
}

} // namespace

// `bench_export --write-lines FILE` only writes the lines of the 10k export.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-lines") == 0)
        return writeLines(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    return hvbench::runBenchmarks(argc, argv);
}
