// Layout and PDF output of a 1,000-line order report (target: under 1 s).

#include "platform/report/ReportLayout.h"
#include "render/ReportPainter.h"
#include "render/ReportTextMeasurer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include "BenchMain.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Times the layout of a generated order report, with the default text measurer and with Qt's, and
// its output as PDF. Rows, report definition and options are built once before each timed loop and
// tied together by name: detail fields and sums use the column names given here, and parameters
// use the keys set in orderOptions(). Renaming one therefore means changing its partner too.
// main() has to create the GUI application before any benchmark runs.
TableDataSource orderRows(int count) {
    TableDataSource data({"megnevezes", "pe", "bsnr", "darab", "ar", "ear", "ar2", "gew"});
    for (int i = 1; i <= count; ++i) {
        const double price = 1.25 * (i % 97 + 1);
        // Values follow the column list above. For i = 10 the unit price is 13.75 and the quantity
        // 4, so ar is 55, ar2 is 55 * 391.5 = 21532.5 and gew is 1.25.
        data.addRow({QStringLiteral("Beschlagteil Nummer %1 mit längerer Bezeichnung").arg(i), 10,
                     QStringLiteral("%1").arg(100000 + i), i % 7 + 1, price * (i % 7 + 1), price,
                     price * 391.5 * (i % 7 + 1), 0.125 * (i % 13)});
    }
    return data;
}

// Encodes a plain image to PNG in memory, so the report receives image bytes as a parameter and
// needs no picture file.
QByteArray windowPicture() {
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(QColor(200, 220, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Positions are relative to the band that holds the item. The rules are 190 wide and the rightmost
// items end exactly there, for example 137 + 53 or 170 + 20. Each band is filled before the next
// one is added, so no band reference is used after a later add.
ReportDefinition orderReport() {
    ReportDefinition def("bench-order");
    def.setTitle("Duzudid összesítő").setMargins(10).setDefaultFont({"Arial", 8});

    ReportBand& header = def.addPageHeader(42);
    header.text(0, 0, 80, 8, "Artikel list").pointSize(14).bold().underline();
    header.text(0, 10, 20, 5, "Kunde:");
    header.parameter(20, 10, 80, 5, "lvevo");
    header.text(0, 15, 25, 5, "Auftrag Nr.: ");
    header.parameter(25, 15, 60, 5, "Qrszam");
    header.parameter(0, 20, 60, 5, "lajanlat");
    header.parameter(0, 25, 60, 5, "qver");
    header.parameter(0, 30, 60, 5, "Qinst").withPrefix("Install date: ");
    header.imageParameter(110, 0, 25, 35, "picture");
    // Six lines, block0 to block5, matching the six texts in orderOptions(). At a step of 5.5 the
    // last ends at 32.5, above the bar at 37.
    for (int i = 0; i < 6; ++i)
        header.parameter(137, i * 5.5, 53, 5, QStringLiteral("block%1").arg(i));
    // The two bars meet at the lower left corner and frame the picture and the text block.
    header.filledRect(108, 37, 82, 1.5, kBlue);
    header.filledRect(108, 0, 1.5, 38, kBlue);

    ReportBand& title = def.addTitle(8);
    title.text(0, 1, 12, 5, "Kurz:");
    title.parameter(12, 1, 30, 5, "Arfolyam", "0.00");
    title.date(150, 1, 40, 5, "yyyy.MM.dd").alignRight();

    ReportBand& columns = def.addColumnHeader(7);
    columns.hLine(0, 0, 190);
    columns.text(8, 1, 70, 5, "Bezeichnung");
    columns.text(80, 1, 10, 5, "PE");
    columns.text(92, 1, 20, 5, "BSNR");
    columns.text(112, 1, 14, 5, "Menge").alignRight();
    columns.text(128, 1, 20, 5, "Preis (€)").alignCenter();
    columns.text(150, 1, 18, 5, "Gew.(Kg)").alignRight();
    columns.text(170, 1, 20, 5, "Preis (..)").alignRight();
    columns.hLine(0, 6.5, 190);

    // The band is as high as its fields, so rows follow without a gap. The x positions repeat
    // those of the column header; move a column in both places.
    ReportBand& detail = def.addDetail(4.5);
    detail.lineNumber(0, 0, 7, 4.5).alignRight();
    detail.field(8, 0, 70, 4.5, "megnevezes").clipped();
    detail.field(80, 0, 10, 4.5, "pe", "######");
    detail.field(92, 0, 20, 4.5, "bsnr");
    detail.field(112, 0, 14, 4.5, "darab", "### ###").alignRight();
    detail.field(128, 0, 20, 4.5, "ar", "### ##0.00").alignRight();
    detail.field(150, 0, 18, 4.5, "gew", "### ##0.000").alignRight();
    detail.field(170, 0, 20, 4.5, "ar2", "### ###").alignRight();

    ReportBand& summary = def.addSummary(8);
    summary.hLine(0, 0, 190);
    // The boxes for ar and ar2 are wider than their columns but end at the same right edges, 148
    // and 190, so totals line up below the prices and have room for more digits.
    summary.sum(120, 1, 28, 5, "ar", "## ### ###.##").alignRight().bold();
    summary.sum(168, 1, 22, 5, "ar2", "## ### ###").alignRight().bold();
    summary.sum(100, 1, 18, 5, "gew", " ### ###.##").alignRight().withSuffix(" Kg");
    summary.child(6).memoParameter(0, 0, 190, 5, "qmemo");

    ReportBand& footer = def.addPageFooter(14);
    footer.hLine(0, 0, 190);
    footer.memoParameter(0, 1, 160, 10, "labj");
    footer.text(165, 8, 10, 5, "Seit:");
    footer.pageNumber(175, 8, 15, 5).alignRight();
    return def;
}

ReportLayoutOptions orderOptions() {
    ReportLayoutOptions options;
    options.set("lvevo", "Muster Kft.").set("Qrszam", "2026/117").set("lajanlat", "Bestellung");
    options.set("qver", "Version: 26.12.1").set("Qinst", "2026.01.05").set("Arfolyam", 391.5);
    options.set("picture", windowPicture());
    const QStringList block{"Drehkipp", "800 x 1200 mm", "KF - Rehau 730", "Rechts", "Weiss", "2 St. "};
    for (int i = 0; i < block.size(); ++i)
        options.set(QStringLiteral("block%1").arg(i), block[i]);
    options.set("qmemo", QStringList{"Lieferung am Montag", "Bitte vorher anrufen"});
    options.set("labj", QStringList{"Muster Beschlaghandel, Hauptstraße 1", "Telefon 01 234 5678"});
    // Only the number of characters after the dot in the mask counts: "0.00" gives 4 - 1 - 1 = 2
    // decimals, so 391.5 becomes "391.50". A mask without a dot gives none, and the spaces in a
    // mask do not group digits.
    options.formatter = [](const QVariant& value, const QString& mask) {
        const int dot = mask.indexOf('.');
        return QLocale::c().toString(value.toDouble(), 'f', dot < 0 ? 0 : int(mask.size() - dot - 1));
    };
    return options;
}

void BM_LayoutOrderReport(benchmark::State& state) {
    const TableDataSource data = orderRows(int(state.range(0)));
    const ReportDefinition def = orderReport();
    const ReportLayoutOptions options = orderOptions();
    for (auto _ : state) {
        const ReportPages pages = layoutReport(def, data, options);
        benchmark::DoNotOptimize(pages.pageCount());
    }
}
BENCHMARK(BM_LayoutOrderReport)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LayoutOrderReportFontMetrics(benchmark::State& state) {
    const TableDataSource data = orderRows(int(state.range(0)));
    const ReportDefinition def = orderReport();
    // The options keep only a pointer to the measurer, so it must outlive every layoutReport()
    // call.
    const QtTextMeasurer measurer;
    ReportLayoutOptions options = orderOptions();
    options.measurer = &measurer;
    for (auto _ : state) {
        const ReportPages pages = layoutReport(def, data, options);
        benchmark::DoNotOptimize(pages.pageCount());
    }
}
BENCHMARK(BM_LayoutOrderReportFontMetrics)->Arg(1000)->Unit(benchmark::kMillisecond);

// saveReportPdf() takes the definition and the rows, not finished pages, so the time covers layout
// as well as PDF output. Each pass writes to the same path.
void BM_OrderReportPdf(benchmark::State& state) {
    const TableDataSource data = orderRows(int(state.range(0)));
    const ReportDefinition def = orderReport();
    const ReportLayoutOptions options = orderOptions();
    QTemporaryDir dir;
    const QString path = dir.filePath("order.pdf");
    for (auto _ : state) {
        QString error;
        if (!saveReportPdf(def, data, options, path, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_OrderReportPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt reads this variable when the application object is created, so it is set first. The
    // offscreen platform runs without a display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // PDF output needs fonts, hence the GUI application; no widgets.
    QGuiApplication app(argc, argv);
    return hvbench::runBenchmarks(argc, argv);
}
