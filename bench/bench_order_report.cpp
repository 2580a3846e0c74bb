// The order report of a 1,000-line order list: reading the lines with their
// prices, layout with real font metrics, and the whole way to a PDF file
// (target: under 1 s).
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/OrderReportData.h"
#include "platform/Prompter.h"
#include "render/ReportPainter.h"
#include "render/ReportTextMeasurer.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include "BenchData.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace hv;

namespace {

constexpr int kLines = 1000;

using hvbench::bsnrOf;

struct Data : hvbench::BenchDataSet {
    Data() : BenchDataSet(kLines, {{"Arfolyam", 391.5}}) {
        addDiscountGroups(3);
        fillOrderList(kLines, 1, 7);
    }
};

Data& data() {
    static Data d;
    return d;
}

OrderReportInput reportInput() {
    OrderReportInput in;
    in.list = OrderList::Order;
    in.settings.weightColumn = 1;
    in.settings.exchangeRate = 391.5;
    in.settings.footerText = "Muster Beschlaghandel, Hauptstraße 1\nTelefon 01 234 5678";
    in.settings.installDate = "2026.01.05";
    in.window = {"Drehkipp, Hv-Line", "800 x 1200 mm", "KF - Rehau 730", "Rechts", "Weiss", "2 St. ", {}, true};
    in.customer = {"Muster Kft.", "Bestellung", {"Lieferung am Montag", "Bitte vorher anrufen"}, "2026/117"};
    return in;
}

void BM_OrderLinesLoad(benchmark::State& state) {
    Data& d = data();
    int lines = 0;
    for (auto _ : state) {
        d.dm->invalidateCaches(); // as a fresh print reads them
        const TableDataSource rows = loadOrderLines(*d.dm, OrderList::Order);
        lines = rows.rowCount();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_OrderLinesLoad)->Unit(benchmark::kMillisecond);

void BM_OrderReportLayout(benchmark::State& state) {
    const TableDataSource rows = loadOrderLines(*data().dm, OrderList::Order);
    const OrderReportInput in = reportInput();
    const ReportDefinition def = buildOrderReport(in);
    const QtTextMeasurer measurer;
    ReportLayoutOptions options = orderReportOptions(in);
    options.measurer = &measurer;
    for (auto _ : state) {
        const ReportPages pages = layoutReport(def, rows, options);
        benchmark::DoNotOptimize(pages.pageCount());
    }
}
BENCHMARK(BM_OrderReportLayout)->Unit(benchmark::kMillisecond);

// Everything a print of the order list does: read, lay out, write the PDF.
void BM_OrderReportPdf(benchmark::State& state) {
    Data& d = data();
    const OrderReportInput in = reportInput();
    const QString path = d.root + "text/order.pdf";
    for (auto _ : state) {
        d.dm->invalidateCaches();
        const TableDataSource rows = loadOrderLines(*d.dm, OrderList::Order);
        QString error;
        if (!saveReportPdf(buildOrderReport(in), rows, orderReportOptions(in), path, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_OrderReportPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // PDF output needs fonts, hence the GUI application; no widgets.
    QGuiApplication app(argc, argv);
    return hvbench::runBenchmarks(argc, argv);
}
