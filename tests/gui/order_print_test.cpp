// The order report on paper: the PDF the command-line tool writes, the
// order window's print through the remembered printers, and the notes dialog.
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/NotesModel.h"
#include "orders/OrderPrintService.h"
#include "orders/OrderReport.h"
#include "orders/gui/OrderPrinting.h"
#include "orders/gui/TFrmmegj.h"
#include "orders/gui/TFrmqrosszesit.h"
#include "platform/ScriptedPrompter.h"
#include "render/ReportPainter.h"
#include "render/ReportTextMeasurer.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"
#include "support/TempDir.h"
#include "ui/ReportPreview.h"

#include "support/ExternalTools.h"
#include "support/GuiApplication.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

using namespace hv;
using hvtest::pdfText;

namespace {

// The tests that read text back out of a PDF skip themselves when this program is not installed.
bool havePdftotext() {
    return !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

// The demo data set with its order list, plus `extra` more order lines.
struct OrderPrintGuiTest : ::testing::Test {
    // Members are destroyed in reverse order, so dm goes before the prompter and the temporary
    // folder it was built on.
    hvtest::TempConfig cfg;
    ScriptedPrompter prompter;
    std::unique_ptr<TDM> dm;
    QString root;

    void SetUp() override {
        hvtest::ensureGuiApplication();
        root = cfg.file("root");
        ASSERT_TRUE(createProgramRoot(root, true).ok);
        // deriveProgramFolders is given no path, so it comes after the program root has been
        // created.
        const auto folders = deriveProgramFolders();
        ASSERT_TRUE(folders);
        dm = std::make_unique<TDM>(*folders, prompter);
    }
    // The report form is released through a static call, so it would outlast the test; this
    // happens while dm still exists.
    void TearDown() override { TFrmqrosszesit::release(); }

    // Walks the catalogue and orders one piece of each article that is not on the list yet and has
    // a price, until `extra` lines are added.
    void addOrderLines(int extra) {
        const QList<Row> articles = dm->store().select("arlista");
        int added = 0;
        for (const Row& a : articles) {
            if (added == extra)
                break;
            // An article already ordered would make a second line for the same number, and one
            // without a price could not be priced in the report. Neither counts towards `extra`.
            if (dm->store().findFirst("osszesit", "BSNR", a.value("BSNR")) ||
                !dm->priceOf(a.value("BSNR").toString(), 1, false))
                continue;
            Row r;
            r.set("BSNR", a.value("BSNR"));
            r.set("Darab", 1);
            dm->store().insert("osszesit", r);
            ++added;
        }
        // A catalogue with too few usable articles shows up here, not later as a puzzling page
        // count.
        ASSERT_EQ(added, extra);
    }
};

} // namespace

TEST_F(OrderPrintGuiTest, OrderListPdfAsTheCommandLineToolWritesIt) {
    if (!havePdftotext())
        GTEST_SKIP() << "pdftotext is not installed";
    // A hundred more lines take the list over at least three pages, so that first, middle and last
    // pages can be told apart below.
    addOrderLines(100);
    SettingsModel settings(*dm, prompter);
    // The settings are restored first because the report settings are read from them in the next
    // steps.
    settings.restoreFromRegistry();
    OrderPrintInputs inputs;
    inputs.report = storedOrderReportSettings(settings, *dm, '.');
    inputs.report.footerText = "Vielen Dank";
    OrderPrintService service(dm.get(), prompter, root);
    // With a fixed install date the first page can be checked for the exact text.
    service.setInstallDate("2026-01-05");
    const auto report = service.prepare(planMainWindowPrint(2), inputs, {});
    ASSERT_TRUE(report);

    const QtTextMeasurer measurer;
    // The options are copied so that the measurer can be added. They hold a pointer to it, so it
    // must live until the layout is done.
    ReportLayoutOptions options = report->options;
    options.measurer = &measurer;
    const ReportPages pages = layoutReport(report->definition, report->data, options);
    QTemporaryDir dir;
    const QString path = dir.filePath("order.pdf");
    QString error;
    ASSERT_TRUE(saveReportPdf(pages, path, &error)) << error.toStdString();

    // pdftotext ends each page with a form feed. Three pages "a\fb\fc\f" split into four parts,
    // and the empty last one is dropped, which leaves one text per page.
    const QStringList text = pdfText(path).split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.pageCount(), 3);
    // This must hold before the loops below, which use the index of a text as its page number.
    ASSERT_EQ(text.size(), pages.pageCount());
    for (const char* title :
         {"Artikel list", "Kunde:", "Auftrag Nr.:", "Version: 26.12.1", "Install date:", "2026-01-05",
          "Kurz:", "Bezeichnung", "PE", "BSNR", "Menge", "Preis (€)", "Preis/St(€)", "Preis (..)"})
        EXPECT_TRUE(text[0].contains(title)) << title;
    for (int i = 0; i < text.size(); ++i) {
        EXPECT_TRUE(text[i].contains("Artikel list")) << i;
        EXPECT_TRUE(text[i].contains("Vielen Dank")) << i;
        // Pages count from 1, hence i + 1. The pattern runs to the end of the line, so page 1 is
        // not found in "Seit: 10"; MultilineOption lets $ match at every line end.
        EXPECT_TRUE(text[i].contains(
            QRegularExpression(QStringLiteral("Seit:\\s+%1\\s*$").arg(i + 1), QRegularExpression::MultilineOption)))
            << i;
        // The column headings stand on the first page alone, while title, footer text and page
        // number repeat.
        EXPECT_EQ(text[i].contains("Kurz:"), i == 0) << i;
    }
    const ReportPage& last = pages.pages.back();
    for (const char* sum : {"QRExpr1", "QRExpr2", "QRExpr3"}) {
        // The sums are looked up by item name in the finished layout, and the same text must then
        // turn up in the PDF. The ASSERT guards the pointer used after it.
        ASSERT_TRUE(last.firstNamed(sum)) << sum;
        EXPECT_FALSE(last.firstNamed(sum)->text.isEmpty()) << sum;
        EXPECT_TRUE(text.last().contains(last.firstNamed(sum)->text)) << sum;
    }
    EXPECT_TRUE(text.last().contains(QRegularExpression(last.firstNamed("QRExpr3")->text + "\\s+Kg")));
    // The lines are numbered from 1, so the number of the last one equals the row count.
    EXPECT_TRUE(text.last().contains(QStringLiteral("%1 ").arg(report->data.rowCount()))) << "last line number";
}

TEST_F(OrderPrintGuiTest, OrderWindowPrintGoesToTheRememberedPrintersWithTheJournal) {
    if (!havePdftotext())
        GTEST_SKIP() << "pdftotext is not installed";
    // One journal entry gives the second report something to print; its type text is looked for in
    // the journal PDF.
    Row j;
    j.set("Tpus", "Dreh-Kipp Fenster");
    j.set("Szel", 800);
    j.set("Mag", 1200);
    dm->store().insert("naplo", j);
    SettingsModel settings(*dm, prompter);
    // With the journal switched on, printOrder writes the journal report as well as the order.
    settings.setJournal(true);
    AppContext ctx;
    // The context borrows plain pointers; dm stays owned by the fixture and the settings are a
    // local of the test.
    ctx.dm = dm.get();
    ctx.prompter = &prompter;
    ctx.folders = dm->folders();
    ctx.settings = &settings;

    QTemporaryDir dir;
    // These definitions serve for their names alone, under which the printers are remembered.
    ReportDefinition order("QRposszesit");
    ReportDefinition journal("TqrNaplo");
    PrinterChoice toOrderPdf, toJournalPdf;
    // An output file name sends the print into a PDF file in place of a real printer.
    toOrderPdf.outputFileName = dir.filePath("order.pdf");
    toJournalPdf.outputFileName = dir.filePath("journal.pdf");
    // Both choices must be remembered before printOrder runs, since it is handed no printer
    // itself.
    ReportPrinters::remember(order.name(), toOrderPdf);
    ReportPrinters::remember(journal.name(), toJournalPdf);

    ASSERT_TRUE(printOrder(ctx, 3, nullptr));
    const QString orderText = pdfText(dir.filePath("order.pdf"));
    EXPECT_TRUE(orderText.contains("Artikel list"));
    EXPECT_TRUE(orderText.contains("HV00013A")) << "a line of the demo order list";
    const QString journalText = pdfText(dir.filePath("journal.pdf"));
    EXPECT_TRUE(journalText.contains("Garnitur  zustande Journal") || journalText.contains("zustande Journal"));
    EXPECT_TRUE(journalText.contains("Dreh-Kipp Fenster"));
    EXPECT_TRUE(journalText.contains("Page 1"));
    EXPECT_TRUE(prompter.shown().isEmpty()) << "nothing asked before the start-up is done";
    // Remembered printers are not tied to this test, so they are taken out again; a later print
    // would otherwise go to files in a deleted folder.
    ReportPrinters::forget("QRposszesit");
    ReportPrinters::forget("TqrNaplo");
}

TEST_F(OrderPrintGuiTest, NotesDialogMirrorsAndDrivesItsModel) {
    Row v;
    v.set("Vevokod", "77");
    v.set("Vevonev", "Zweite Kunde GmbH");
    dm->store().insert("vevo", v);
    {
        // The inner block closes the file, and so flushes it, before the model and the dialog come
        // to read it.
        QFile f(QDir(root).filePath("Megjegyzes.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("aus der Datei\n");
    }
    // The model lives longer than each dialog, which is how the values can be read after the
    // dialog is gone.
    NotesModel model(prompter, root);
    {
        TFrmmegj dialog(model, dm.get());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Zusätzlich information");
        EXPECT_TRUE(dialog.RbBestellung->isChecked());
        EXPECT_EQ(dialog.Memo->toPlainText(), "aus der Datei");
        ASSERT_GE(dialog.Cbkunden->count(), 1);
        // The customer is found by name, because the demo data may put others in front of it.
        const int index = dialog.Cbkunden->findText("Zweite Kunde GmbH");
        ASSERT_GE(index, 0);
        // The signal alone carries the choice, and its handler copies the customer name into the
        // Ebesteller field.
        Q_EMIT dialog.Cbkunden->activated(index);
        EXPECT_EQ(dialog.Ebesteller->text(), "Zweite Kunde GmbH");
        QTest::keyClicks(dialog.Erszam, "R-5");
        dialog.RbAngebot->click();
        dialog.Memo->appendPlainText("noch eine Zeile");
        dialog.BtnSpeichern->click();
        dialog.BtnJa->click();
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_FALSE(model.cancelled());
    // The memo becomes one list entry per line, and the kind of document follows the radio button
    // clicked last.
    EXPECT_EQ(model.reportValues(),
              (CustomerBlock{"Zweite Kunde GmbH", "Angebot", {"aus der Datei", "noch eine Zeile"}, "R-5"}));
    QFile saved(QDir(root).filePath("Megjegyzes.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Each line is saved with a line end, the last one too; on loading, that last line end does
    // not show up as an empty line in the memo.
    EXPECT_EQ(saved.readAll(), QByteArray("aus der Datei\nnoch eine Zeile\n"));

    for (int how = 0; how < 2; ++how) {
        // Without the reset the flag from the first round would let the second one pass whatever
        // Escape does.
        model.resetCancelled();
        TFrmmegj dialog(model, dm.get());
        dialog.show();
        if (how == 0)
            dialog.BtnAbrechen->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(model.cancelled()) << how;
        // The model still held the values of the accepted dialog, so this also shows that a
        // cancelled dialog hands out an empty block instead of the old one.
        EXPECT_EQ(model.reportValues(), CustomerBlock{}) << how;
    }
}

// The order report's columns leave room for the widest values they print:
// a full 15-character order number, six-digit package units, quantities up
// to "999 999", and none of the columns overlaps the next one.
TEST(OrderReportColumns, WidestValuesFitAndColumnsDoNotOverlap) {
    // Measuring text needs the fonts of a running GUI application.
    hvtest::ensureGuiApplication();
    const QtTextMeasurer measurer;
    ReportDefinition def = buildOrderReport({});
    const ReportBand* detail = def.band(BandKind::Detail);
    ASSERT_TRUE(detail);
    const struct {
        const char* item;
        QString widest;
    } cases[] = {
        {"QRDBText3", "K00005301234567"}, {"QRDBText9", "999999"},      {"QRDBText4", "999 999"},
        {"QRDBText5", "99 999.99"},       {"QRDBRendeles", "9 999.99"}, {"QRSysLine", "9999"},
        {"QRDBText6", "9 999 999"},
    };
    for (const auto& c : cases) {
        const ReportItem* item = def.findItem(c.item);
        ASSERT_TRUE(item) << c.item;
        // Each text is measured in the item's own font, in the same millimetres as its rectangle.
        EXPECT_LE(measurer.textWidthMm(c.widest, item->font), item->rect.width) << c.item;
    }
    std::vector<RectMm> columns;
    for (const ReportItem& item : detail->items())
        columns.push_back(item.rect);
    // Once sorted by their left edges, it is enough to compare each column with its neighbour. The
    // small tolerance lets columns touch in spite of rounding.
    std::sort(columns.begin(), columns.end(), [](const RectMm& a, const RectMm& b) { return a.x < b.x; });
    for (size_t i = 1; i < columns.size(); ++i)
        EXPECT_LE(columns[i - 1].right(), columns[i].x + 1e-6) << i;
}
