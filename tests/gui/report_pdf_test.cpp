/*
 * Follows a report from its definition and rows through layout to a PDF file, a printer or a
 * painted page, and checks what arrives there. One small order report, built by the helpers,
 * serves the file and printer tests; its PDF is read back as text, while drawing is checked by
 * probing pixels of an image. The printer tests store a choice under the report's name, and
 * printing finds it again by that name. They set up a temporary configuration first and forget the
 * choice at the end.
 */
#include "platform/report/ReportLayout.h"
#include "render/ReportPainter.h"
#include "ui/ReportPreview.h"
#include "platform/SettingsKey.h"
#include "render/ReportTextMeasurer.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QScreen>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "support/ExternalTools.h"
#include "support/GuiApplication.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace hv;
using hvtest::pdfText;

namespace {

// Test texts avoid "ff" and "fi": the PDF keeps the font's ligatures.
TableDataSource orderRows(int count) {
    // Row 3 reads BS000003, 3 pieces and 6.75: the code is padded to six digits and the price is
    // 2.25 times the row number. The prices of n rows add up to 2.25 * n * (n + 1) / 2.
    TableDataSource data({"megnevezes", "bsnr", "darab", "ar"});
    for (int i = 1; i <= count; ++i)
        data.addRow({QStringLiteral("Fensterband Größe %1").arg(i), QStringLiteral("BS%1").arg(i, 6, 10, QChar('0')), i,
                     i * 2.25});
    return data;
}

// The 190 mm used across are an A4 portrait page of 210 less two margins of 10. Headings and
// detail fields share the x positions 10 and 150 and must be moved together to stay in line.
ReportDefinition orderDefinition() {
    ReportDefinition def("test-order");
    def.setTitle("Duzudid összesítő").setMargins(10);
    ReportBand& header = def.addPageHeader(22);
    header.text(0, 0, 80, 8, "Artikel list").pointSize(14).bold().underline();
    header.parameter(0, 10, 120, 5, "lvevo").withPrefix("Kunde: ");
    header.filledRect(185, 0, 5, 20, kBlue);
    ReportBand& columns = def.addColumnHeader(7);
    columns.text(10, 1, 80, 5, "Bezeichnung");
    columns.text(150, 1, 30, 5, "Menge").alignRight();
    columns.hLine(0, 6.5, 190);
    ReportBand& detail = def.addDetail(5);
    detail.lineNumber(0, 0, 8, 5).alignRight();
    detail.field(10, 0, 80, 5, "megnevezes");
    detail.field(95, 0, 30, 5, "bsnr");
    detail.field(150, 0, 30, 5, "darab").alignRight();
    ReportBand& summary = def.addSummary(8);
    summary.sum(140, 1, 40, 5, "ar", "0.00").alignRight().bold().withSuffix(" EUR");
    summary.child(10).memoParameter(0, 0, 190, 5, "qmemo");
    def.addPageFooter(8).pageNumber(150, 1, 40, 5, "Seit: %1 / %2").alignRight();
    return def;
}

ReportLayoutOptions orderOptions() {
    ReportLayoutOptions options;
    options.set("lvevo", "Muster Kft.").set("qmemo", QStringList{"Lieferung Montag", "Bitte anrufen"});
    // The formatter takes no notice of the format it is handed and gives two decimals with a point
    // whatever the locale, so 16335 becomes 16335.00.
    options.formatter = [](const QVariant& v, const QString&) { return QString::number(v.toDouble(), 'f', 2); };
    return options;
}

TEST(ReportPdf, WrittenPdfReadsBackWithTextsAndPages) {
    hvtest::ensureGuiApplication();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("order.pdf");
    const TableDataSource data = orderRows(120);
    const ReportDefinition def = orderDefinition();
    const ReportLayoutOptions options = orderOptions();

    QString error;
    ASSERT_TRUE(saveReportPdf(def, data, options, path, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    const QString text = pdfText(path);
    // pdftotext ends each page with a form feed, so the split would leave an empty piece after the
    // last one. Skipping empty pieces drops it; a page without text would drop out too and show as
    // a wrong count.
    const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
    const QtTextMeasurer measurer;
    ReportLayoutOptions measured = options;
    // The expected count is worked out with real Qt font widths, since they can change the
    // wrapping and so the number of pages. The options hold only a pointer, so the measurer has to
    // outlive the layout.
    measured.measurer = &measurer;
    const int expectedPages = layoutReport(def, data, measured).pageCount();
    ASSERT_EQ(pages.size(), expectedPages);
    // Three pages give a first, a middle and a last one to check. 120 rows of 5 mm need 600 mm,
    // and a page has about 240: 277 between the margins less 22, 7 and 8 for headers and footer.
    ASSERT_GE(expectedPages, 3);

    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains("Artikel list")) << i;
        EXPECT_TRUE(pages[i].contains("Kunde: Muster Kft.")) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Seit: %1 / %2").arg(i + 1).arg(expectedPages))) << i;
    }
    // The blank after the 1 keeps rows 10 to 19 and 100 to 120 from passing for row 1.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Fensterband Größe 1 ")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Fensterband Größe 120")));
    EXPECT_TRUE(pages.last().contains("BS000120"));
    EXPECT_TRUE(pages.last().contains("16335.00 EUR")); // 2.25 * (1 + ... + 120)
    EXPECT_TRUE(pages.last().contains("Lieferung Montag"));
    EXPECT_TRUE(pages.last().contains("Bitte anrufen"));
}

// Both overloads are tried: the one that takes a definition meets a folder that is not there, the
// one that takes finished pages is given none at all.
TEST(ReportPdf, UnwritablePathFailsWithMessageAndLeavesNothing) {
    hvtest::ensureGuiApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/folder/order.pdf");
    QString error;
    EXPECT_FALSE(saveReportPdf(orderDefinition(), orderRows(3), orderOptions(), path, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));

    EXPECT_FALSE(saveReportPdf(ReportPages{}, dir.filePath("empty.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.pdf")));
}

TEST(ReportPdf, FontMetricsFollowTextAndSize) {
    hvtest::ensureGuiApplication();
    const QtTextMeasurer measurer;
    const ReportFont small{"Arial", 10};
    const ReportFont large{"Arial", 20};
    const double narrow = measurer.textWidthMm("iiii", small);
    const double wide = measurer.textWidthMm("WWWW", small);
    EXPECT_GT(narrow, 0.0);
    EXPECT_GT(wide, narrow);
    // The tolerance is a tenth of the 10 pt width, or 5 percent of the expected double, because
    // hinting and rounding can keep widths from growing exactly with the size.
    EXPECT_NEAR(measurer.textWidthMm("WWWW", large), 2 * wide, 0.1 * wide);
    // A line of 10 pt text is a little over 3.5 mm.
    EXPECT_GT(measurer.lineHeightMm(small), pointsToMm(10));
    EXPECT_LT(measurer.lineHeightMm(small), 2 * pointsToMm(10));

    for (const QString& line : wrapText("Fenstergriff mit abschließbarem Schloss und Rosette", 30, small, measurer))
        EXPECT_LE(measurer.textWidthMm(line, small), 30.0 + 1e-6) << line.toStdString();
}

// With margins of 0 a band position is also a position on the paper, and at 4 pixels a millimetre
// each probe is the millimetre value times 4.
TEST(ReportPdf, PainterPlacesMillimetresOnThePaper) {
    hvtest::ensureGuiApplication();
    ReportDefinition def("pixels");
    def.setMargins(0);
    ReportBand& header = def.addPageHeader(50);
    // Colours are written as 0xRRGGBB: 0x0000FF is expected back as blue, 0xFF0000 as red.
    header.filledRect(10, 20, 5, 10, 0x0000FF);
    header.rect(40, 20, 10, 10, 1.0).colored(0xFF0000);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(0, 200, 0));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    header.imageData(60, 20, 10, 10, png);
    // A picture file that is not there must leave its place blank without stopping the page; the
    // probe at 85, 25 mm looks into this box.
    header.image(80, 20, 10, 10, "/nonexistent/picture.png");
    header.text(100, 30, 5, 5, "WWWWWWWWWW").pointSize(12).clipped();
    header.text(100, 40, 5, 5, "WWWWWWWWWW").pointSize(12);
    const ReportPages pages = layoutReport(def, TableDataSource{});

    // 4 pixels a millimetre.
    QImage image(210 * 4, 297 * 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintReportPage(painter, pages.pages[0], 4, 4);
    painter.end();
    EXPECT_EQ(image.pixelColor(12 * 4, 25 * 4), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(9 * 4, 25 * 4), QColor(Qt::white));
    // The line is 1 mm or 4 pixels thick. Pixel 161, one right of the edge at 160, is hit whether
    // the line is centred on the edge or lies inside it.
    EXPECT_EQ(image.pixelColor(40 * 4 + 1, 25 * 4), QColor(255, 0, 0)); // outline
    EXPECT_EQ(image.pixelColor(45 * 4, 25 * 4), QColor(Qt::white));     // not filled
    EXPECT_EQ(image.pixelColor(65 * 4, 25 * 4), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(85 * 4, 25 * 4), QColor(Qt::white));

    // Ink to the right of the 5 mm wide texts: none where the text is clipped.
    const auto inkRightOf = [&](double topMm) {
        int ink = 0;
        // The count starts at 106 mm, 1 mm past the box edge at 105, so soft pixels at the edge
        // itself are left out. Each pixel that is not white adds 1.
        for (int x = 106 * 4; x < 130 * 4; ++x) {
            for (int y = int(topMm * 4); y < int((topMm + 5) * 4); ++y)
                ink += image.pixelColor(x, y) != QColor(Qt::white);
        }
        return ink;
    };
    EXPECT_EQ(inkRightOf(30), 0);
    EXPECT_GT(inkRightOf(40), 0);
}

TEST(ReportPdf, PrintingUsesTheRememberedPrinterAndItsOrientation) {
    hvtest::TempConfig config; // the choice is written to the settings
    hvtest::ensureGuiApplication();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const ReportDefinition def = orderDefinition();
    ReportPrinters::forget(def.name());
    EXPECT_FALSE(ReportPrinters::has(def.name()));
    EXPECT_EQ(ReportPrinters::makePrinter(def)->pageLayout().orientation(), QPageLayout::Portrait);
    PrinterChoice choice;
    choice.outputFileName = dir.filePath("printed.pdf");
    choice.orientation = QPageLayout::Landscape;
    ReportPrinters::remember(def.name(), choice);
    EXPECT_TRUE(ReportPrinters::has(def.name()));

    const auto printer = ReportPrinters::makePrinter(def);
    // The pages take their direction from the printer, which has it from the stored choice; A4
    // turned on its side is 297 mm wide.
    const ReportPages landscape = layoutForPrinter(def, orderRows(3), orderOptions(), *printer);
    EXPECT_EQ(landscape.orientation, PageOrientation::Landscape);
    EXPECT_DOUBLE_EQ(landscape.pageWidthMm, 297.0);

    QString error;
    // Neither a printer nor a choice is passed in: printing finds the output file through the name
    // of the definition.
    ASSERT_TRUE(printReport(nullptr, def, orderRows(3), orderOptions(), false, &error)) << error.toStdString();
    const QString text = pdfText(dir.filePath("printed.pdf"));
    EXPECT_TRUE(text.contains("Artikel list"));
    EXPECT_TRUE(text.contains(QStringLiteral("Fensterband Größe 3")));
    ReportPrinters::forget(def.name());
    EXPECT_FALSE(ReportPrinters::has(def.name()));
}

// A print that fails (no printer, a folder that is not there) must not spoil
// the next one: each print starts from a clean printer.
TEST(ReportPdf, APrintAfterAFailedOneStillPrints) {
    hvtest::TempConfig config; // the choice is written to the settings
    hvtest::ensureGuiApplication();
    QTemporaryDir dir;
    const ReportDefinition def = orderDefinition();
    // The default printer where the machine has none (a QPrinter then stays
    // "active" after the failed start and refuses every later change), and a
    // PDF file in a folder that is not there.
    QList<PrinterChoice> failing;
    // Where a printer exists, the empty choice would really print, so it is tried only on machines
    // that have none.
    if (QPrinterInfo::availablePrinters().isEmpty())
        failing << PrinterChoice{};
    PrinterChoice missingFolder;
    missingFolder.outputFileName = dir.filePath("missing-folder/printed.pdf");
    failing << missingFolder;
    int n = 0;
    for (const PrinterChoice& broken : failing) {
        ReportPrinters::remember(def.name(), broken);
        QString error;
        EXPECT_FALSE(printReport(nullptr, def, orderRows(2), orderOptions(), false, &error));
        EXPECT_FALSE(error.isEmpty());
        // Each failure is followed by two good prints. The counter gives every print a new file,
        // printed-1.pdf, printed-2.pdf and so on, so a size above 0 cannot come from an earlier
        // one.
        for (int again = 0; again < 2; ++again) {
            PrinterChoice good;
            good.outputFileName = dir.filePath(QStringLiteral("printed-%1.pdf").arg(++n));
            ReportPrinters::remember(def.name(), good);
            EXPECT_TRUE(printReport(nullptr, def, orderRows(2), orderOptions(), false, &error)) << error.toStdString();
            EXPECT_GT(QFileInfo(good.outputFileName).size(), 0) << good.outputFileName.toStdString();
        }
    }
    ReportPrinters::forget(def.name());
}

// The choice outlives the run: it is kept in the settings, not only in memory.
TEST(ReportPdf, ThePrinterChoiceIsKeptInTheSettings) {
    hvtest::TempConfig config; // the choice is written to the settings
    hvtest::ensureGuiApplication();
    const ReportDefinition def = orderDefinition();
    PrinterChoice choice;
    choice.outputFileName = QStringLiteral("/tmp/kept.pdf");
    choice.orientation = QPageLayout::Landscape;
    choice.copies = 2;
    ReportPrinters::remember(def.name(), choice);
    // Read straight from the settings, past ReportPrinters, so a choice held only in memory would
    // not pass.
    const auto key = SettingsKey::open(false, QStringLiteral("printers"));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readString(def.name() + ".file").value_or(QString()), choice.outputFileName);
    // Landscape is stored as 1. The fallback of -1 makes a missing entry fail and keeps it apart
    // from portrait, which is 0.
    EXPECT_EQ(key->readInteger(def.name() + ".orientation").value_or(-1), 1);
    EXPECT_EQ(key->readInteger(def.name() + ".copies").value_or(0), 2);
    const auto printer = ReportPrinters::makePrinter(def);
    EXPECT_EQ(printer->outputFileName(), choice.outputFileName);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    ReportPrinters::forget(def.name());
    EXPECT_FALSE(SettingsKey::open(true, QStringLiteral("printers"))->valueExists(def.name() + ".file"));
}

// A preview opens large enough to read a line: most of the screen, fitted to the width.
TEST(ReportPdf, PreviewOpensLargeAndFittedToWidth) {
    hvtest::ensureGuiApplication();
    QPrinter printer;
    QPrintPreviewDialog dialog(&printer);
    presentPreviewLarge(dialog);
    dialog.show();
    QCoreApplication::processEvents();
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A small test screen lowers the demand: at 640 by 480 the window need only be that large.
    EXPECT_GE(dialog.width(), std::min(800, screen.width()));
    EXPECT_GE(dialog.height(), std::min(600, screen.height()));
    dialog.close();
}

// Widths are remembered per text and font: the same text in another font, or
// the fonts taken in turns, must still give each font's own width.
TEST(ReportPdf, RememberedWidthsBelongToTheirFont) {
    hvtest::ensureGuiApplication();
    ReportFont plain;
    ReportFont bold = plain;
    bold.bold = true;
    ReportFont large = plain;
    large.pointSize = 14;
    ReportFont other = plain;
    other.family = QStringLiteral("Courier New");
    const QtTextMeasurer cached;
    // The first round fills the memory of the cached measurer and the second reads from it, with
    // the fonts taken in turns. A new measurer for each comparison gives the width to match.
    for (int round = 0; round < 2; ++round)
        for (const ReportFont& font : {plain, bold, large, other, plain})
            for (const QString& text : {QStringLiteral("Fensterband"), QStringLiteral("WWWW"), QString()}) {
                SCOPED_TRACE(qPrintable(font.family + QString::number(font.pointSize) + text));
                const QtTextMeasurer fresh;
                EXPECT_DOUBLE_EQ(cached.textWidthMm(text, font), fresh.textWidthMm(text, font));
                EXPECT_DOUBLE_EQ(cached.lineHeightMm(font), fresh.lineHeightMm(font));
            }
    // Equal results alone would also pass if both measurers ignored the size.
    EXPECT_GT(cached.textWidthMm("WWWW", large), cached.textWidthMm("WWWW", plain));
}

} // namespace
