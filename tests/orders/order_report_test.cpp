// The order report QRposszesit and the journal report: header block, columns
// and masks, sums, pages, colours, bindings, and the rows they run over.
#include "OrderPrintFixture.h"
#include "configurator/SelectionFixture.h"
#include "orders/JournalReport.h"
#include "orders/OrderReportData.h"
#include "orders/OrderReportHeader.h"

using namespace hv;
using namespace hv::printtest;


namespace {

// A complete description of a plastic window of type 1. Tests change single fields, so an
// unexpected text can be traced to the field that was changed.
OrderWindowDescription window() {
    OrderWindowDescription w;
    w.typeText = "Dreh-Kipp";
    w.variantEnabled = true;
    w.variantCaption = "Hv-Line";
    w.width = "800";
    w.height = "1200";
    // Filled in although the third size is not enabled. Cases that expect "800 x 1200 mm" thus
    // show that the flag decides, not the text.
    w.third = "1500";
    w.typeCode = 1;
    w.materialIndex = 0;
    w.materialCaption = "KF";
    w.openingCaption = "Rechts";
    w.colourCaption = "Weiss";
    w.quantity = "2";
    w.picturePath = "/icon/10.bmp";
    return w;
}

// Definition and options come from the same input, as both depend on its settings. The print time
// is fixed so that the printed date does not change with the day of the test run.
ReportPages layout(const OrderReportInput& in, const TableDataSource& data) {
    ReportLayoutOptions options = orderReportOptions(in);
    options.printTime = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    return layoutReport(buildOrderReport(in), data, options);
}

// Window block and customer block stay empty here; tests that need them fill them in.
OrderReportInput input(OrderList list = OrderList::Order) {
    OrderReportInput in;
    in.list = list;
    in.settings.footerText = "Vielen Dank";
    in.settings.installDate = "2026-01-05";
    in.settings.exchangeRate = 395;
    return in;
}

} // namespace

// The block appears for tags 1 and 2 when the order comes from the configurator. Tags 3 and 4, or
// a cleared flag, leave every text empty. The profile name after the material depends on material
// and type: 27 and 65 print plain "KF", their neighbours 28 and 66 print "KF - Rehau 730", so the
// pairs pin both edges. Wood gets no profile name even for type 1.
TEST(OrderWindowBlock, TextsByFlagsTagsMaterialAndType) {
    struct Case {
        const char* what;
        int tag;
        bool fromConfigurator;
        int type, material;
        bool variantEnabled, thirdEnabled, converted;
        const char *tipus, *szel, *anyag;
    } cases[] = {
        {"plastic type 1", 1, true, 1, 0, true, false, false, "Dreh-Kipp, Hv-Line", "800 x 1200 mm", "KF - Rehau 730"},
        {"preview", 2, true, 1, 0, true, false, false, "Dreh-Kipp, Hv-Line", "800 x 1200 mm", "KF - Rehau 730"},
        {"exchanged profile", 1, true, 1, 0, true, false, true, "Dreh-Kipp, Hv-Line", "800 x 1200 mm", "KF - Geneo 86"},
        {"wood", 1, true, 1, 1, true, false, false, "Dreh-Kipp, Hv-Line", "800 x 1200 mm", "KF"},
        {"variant disabled", 1, true, 1, 0, false, false, false, "Dreh-Kipp", "800 x 1200 mm", "KF - Rehau 730"},
        {"third size", 1, true, 23, 0, true, true, false, "Dreh-Kipp, Hv-Line", "800 x 1200 x 1500 mm", "KF"},
        {"type 3", 1, true, 3, 0, true, false, false, "Dreh-Kipp, Hv-Line", "800 x 1200 mm", "KF"},
        {"type 27", 1, true, 27, 0, true, false, false, "Dreh-Kipp, Hv-Line", "800 x 1200 mm", "KF"},
        {"type 28", 1, true, 28, 0, true, false, false, "Dreh-Kipp, Hv-Line", "800 x 1200 mm", "KF - Rehau 730"},
        {"type 65", 1, true, 65, 0, true, false, false, "Dreh-Kipp, Hv-Line", "800 x 1200 mm", "KF"},
        {"type 66", 1, true, 66, 0, true, false, false, "Dreh-Kipp, Hv-Line", "800 x 1200 mm", "KF - Rehau 730"},
        {"order list", 3, true, 1, 0, true, false, false, "", "", ""},
        {"order preview", 4, true, 1, 0, true, false, false, "", "", ""},
        {"after a merge", 1, false, 1, 0, true, false, false, "", "", ""},
    };
    for (const Case& c : cases) {
        // A fresh description for each case, so that no change carries over into the next.
        OrderWindowDescription w = window();
        w.typeCode = c.type;
        w.materialIndex = c.material;
        w.variantEnabled = c.variantEnabled;
        w.thirdEnabled = c.thirdEnabled;
        // "Geneo 86" is handed over in all cases, but replaces "Rehau 730" only where the
        // converted flag is set.
        const OrderWindowBlock b = orderWindowBlock(c.tag, {c.fromConfigurator, c.converted, "Geneo 86"}, w);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(b.Qtipus, c.tipus);
        EXPECT_EQ(b.Qszel, c.szel);
        EXPECT_EQ(b.Qanyag, c.anyag);
        // An empty expected type text marks a case without a block; the remaining fields must then
        // be empty too, picture included.
        const bool shown = *c.tipus != 0;
        EXPECT_EQ(b.shown, shown);
        EXPECT_EQ(b.Qnyitas, shown ? "Rechts" : "");
        EXPECT_EQ(b.Qszin, shown ? "Weiss" : "");
        // The blank after "St." is part of the text, and the comparison is exact.
        EXPECT_EQ(b.qdarab, shown ? "2 St. " : "");
        EXPECT_EQ(b.picturePath, shown ? "/icon/10.bmp" : "");
    }
}

// Takes the description from a real selection model instead of window(), which checks that
// describeSelection() fills the fields orderWindowBlock() reads.
TEST(OrderWindowBlock, ReadFromTheSelectionDialog) {
    test::Dialog d;
    d.open(1, 0, 1);
    d.typeSizes("800", "1200");
    ASSERT_TRUE(d.model.typeText(Control::Quantity, "3"));
    const OrderWindowBlock b = orderWindowBlock(1, {true, false, {}}, describeSelection(d.model));
    // Names are taken from the model, so the test holds when a caption changes; the joining text
    // ", " is what is checked.
    EXPECT_EQ(b.Qtipus, d.model.typeName() + ", " + d.model.selectedItem(Control::Variant));
    EXPECT_EQ(b.Qszel, "800 x 1200 mm");
    EXPECT_EQ(b.Qanyag, d.model.selectedItem(Control::Material) + " - Rehau 730");
    EXPECT_EQ(b.qdarab, "3 St. ");
    EXPECT_EQ(b.picturePath, d.model.picturePath());

    test::Dialog missing;
    // Set before open(), so that the dialog is already without pictures when it makes its
    // selection.
    missing.env.missingPictures = true;
    missing.open(1, 0, 1);
    // A missing picture gives an empty path, not the path of a file that cannot be loaded.
    EXPECT_TRUE(orderWindowBlock(1, {true, false, {}}, describeSelection(missing.model)).picturePath.isEmpty());
}

TEST(OrderReport, PageHeaderTitleAndColumnHeader) {
    OrderReportInput in = input();
    in.window = orderWindowBlock(1, {true, false, {}}, window());
    // By position: addressee, kind, remark lines, order number.
    in.customer = {"Muster Kft.", "Angebot", {"Lieferung Montag"}, "R-17"};
    const ReportPages pages = layout(in, lines(2));
    // One page is needed for the checks below: the title is printed on the first page and the
    // remarks on the last, and here both are the same page.
    ASSERT_EQ(pages.pageCount(), 1);
    const ReportPage& page = pages.pages[0];
    for (const char* text : {"Artikel list",
                             "Kunde:",
                             "Muster Kft.",
                             "Auftrag Nr.: ",
                             "R-17",
                             "Angebot",
                             "Version: 26.12.1",
                             "Install date:",
                             "2026-01-05",
                             "Dreh-Kipp, Hv-Line",
                             "800 x 1200 mm",
                             "KF - Rehau 730",
                             "Rechts",
                             "Weiss",
                             "2 St. ",
                             "Kurz:",
                             "395",
                             "Bezeichnung",
                             "PE",
                             "BSNR",
                             "Menge",
                             "Preis (€)",
                             "Preis/St(€)",
                             "Preis (..)",
                             "Lieferung Montag",
                             "Vielen Dank",
                             "Seit:",
                             "1"})
        EXPECT_TRUE(page.hasText(text)) << text;
    const PageItem* title = page.firstNamed("QRLabelTitle");
    // Stops the test before the null pointer would be used.
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font, (ReportFont{"Arial", 14, true, false, true}));
    EXPECT_EQ(page.firstNamed("QRLabelMenge")->hAlign, ReportHAlign::Right);
    EXPECT_EQ(page.firstNamed("QRLabelPreis")->hAlign, ReportHAlign::Center);
    // The print time is 4 March 2026, so "26" is found whether the year is printed with two digits
    // or four.
    EXPECT_TRUE(page.firstNamed("QRSysData1")->text.contains("26")) << "print date";
    // the blue bars and the picture of the window block
    for (const char* name : {"QRShape1", "QRShape2"}) {
        ASSERT_TRUE(page.firstNamed(name)) << name;
        EXPECT_EQ(page.firstNamed(name)->background, kBlue);
    }
    ASSERT_TRUE(page.firstNamed("QRImage2"));
    EXPECT_EQ(page.firstNamed("QRImage2")->imagePath, "/icon/10.bmp");
    // ruled above and below the column titles, above the sums and the footer
    for (const char* name : {"QRShapeTop", "QRShapeBottom", "QRShapeSum", "QRShapeFoot"})
        EXPECT_TRUE(page.firstNamed(name)) << name;
}

// Tag 3 gives a block that is not shown. Its items must be left out altogether; empty texts would
// still leave the blue bars standing.
TEST(OrderReport, WithoutWindowBlockNothingOfItIsPrinted) {
    OrderReportInput in = input();
    in.window = orderWindowBlock(3, {true, false, {}}, window());
    const ReportPage page = layout(in, lines(1)).pages[0];
    for (const char* name : {"QRShape1", "QRShape2", "QRImage2", "Qtipus", "Qszel", "Qanyag", "qdarab"})
        EXPECT_FALSE(page.firstNamed(name)) << name;
}

TEST(OrderReport, ColumnsMasksAndTheWeightOrUnitPriceChoice) {
    TableDataSource row(lineFields());
    // In the order of lineFields(). The figures are picked to show the masks at work: 12345.678 is
    // rounded to "12 345.68", 4876543.21 loses its decimals and 1234 gets a space after the
    // thousands.
    row.addRow({"HV1", 1234, "HV1K", 0, "Cikk", "Artikel", "Artikl", 12345.678, 4876543.21, 0.5, 1.5});
    // One column serves two purposes. Weight 0 prints the unit price 0.5 as "0.50", weight 1 the
    // line weight 1.5 as "1.500" and changes the title to match. The decimal separator changes
    // only the decimal sign; the space between the thousands stays.
    struct Case {
        int weight;
        QChar decimal;
        const char *title, *rendeles, *ar, *pe;
    } cases[] = {
        {0, '.', "Preis/St(€)", "0.50", "12 345.68", ""},
        {1, '.', "Gew.(Kg)", "1.500", "12 345.68", ""},
        {1, ',', "Gew.(Kg)", "1,500", "12 345,68", ""},
    };
    for (const Case& c : cases) {
        OrderReportInput in = input();
        in.settings.weightColumn = c.weight;
        in.settings.decimalSeparator = c.decimal;
        const ReportPages pages = layout(in, row);
        SCOPED_TRACE(c.title);
        EXPECT_EQ(named(pages, "QRLabel2"), QStringList{c.title});
        EXPECT_EQ(named(pages, "QRDBRendeles"), QStringList{c.rendeles});
        EXPECT_EQ(named(pages, "QRDBText5"), QStringList{c.ar});
        EXPECT_EQ(named(pages, "QRDBText4"), QStringList{"1 234"});
        EXPECT_EQ(named(pages, "QRDBText6"), QStringList{"4 876 543"});
        EXPECT_EQ(named(pages, "QRDBText3"), QStringList{"HV1"});
        EXPECT_EQ(named(pages, "QRDBText1"), QStringList{"Artikel"});
        EXPECT_TRUE(named(pages, "QRDBText9").isEmpty()) << "pe 0 prints nothing with \"######\"";
    }
}

// Each setting moves away from what the previous test printed: the second article number instead
// of BSNR, the "szerb" text instead of "nemet", and a mask with decimals.
TEST(OrderReport, ArticleNumberDescriptionAndConvertedMaskFollowTheSettings) {
    OrderReportInput in = input();
    in.settings.articleNumberField = "BSNR2";
    in.settings.descriptionField = "szerb";
    in.settings.convertedMask = "### ##0.00";
    const ReportPages pages = layout(in, lines(2));
    EXPECT_EQ(named(pages, "QRDBText3"), (QStringList{"K1", "K2"}));
    EXPECT_EQ(named(pages, "QRDBText1"), (QStringList{"Artikl 1", "Artikl 2"}));
    EXPECT_EQ(named(pages, "QRDBText6"), (QStringList{"987.50", "1 975.00"}));
    // Counted by the report itself, so it does not depend on the fields chosen.
    EXPECT_EQ(named(pages, "QRSysLine"), (QStringList{"1", "2"}));
}

// The lines cost 2.5, 5 and 7.5, together 15; converted that is 15 x 395 = 5925.
TEST(OrderReport, SumsAndWeight) {
    const ReportPages pages = layout(input(), lines(3));
    // Sums are printed on the last page, so back() finds them even if the lines should one day
    // need more than one.
    const ReportPage& page = pages.pages.back();
    EXPECT_EQ(named(pages, "QRExpr1"), QStringList{"15"});
    EXPECT_EQ(named(pages, "QRExpr2"), QStringList{"5 925"});
    EXPECT_EQ(named(pages, "QRExpr3"), QStringList{"1.5"});
    EXPECT_EQ(named(pages, "QRLabelKg"), QStringList{"Kg"});
    EXPECT_TRUE(page.firstNamed("QRExpr1")->font.bold);
    EXPECT_TRUE(page.firstNamed("QRExpr2")->font.bold);
    EXPECT_FALSE(page.firstNamed("QRExpr3")->font.bold);
    // the weight sum stands just before its unit
    EXPECT_LT(page.firstNamed("QRExpr3")->rect.right(), page.firstNamed("QRLabelKg")->rect.x);
    EXPECT_DOUBLE_EQ(page.firstNamed("QRExpr3")->rect.y, page.firstNamed("QRLabelKg")->rect.y);
}

// 40 lines still fit on one page together with sums and remarks; 1000 lines take 21 pages, about
// 48 a page. The counts follow from the band heights, so a changed height, margin or font can move
// them.
TEST(OrderReport, PagesHeadersAndFootersFor1_40And1000Lines) {
    struct Case {
        int lines, pages;
    } cases[] = {{1, 1}, {40, 1}, {1000, 21}};
    for (const Case& c : cases) {
        OrderReportInput in = input();
        // Two remark lines make the summary taller, so the page counts include room for them.
        in.customer.qmemo = {"Bemerkung eins", "Bemerkung zwei"};
        const ReportPages pages = layout(in, lines(c.lines));
        SCOPED_TRACE(c.lines);
        ASSERT_EQ(pages.pageCount(), c.pages);
        QStringList numbers;
        for (int n = 1; n <= c.lines; ++n)
            numbers << QString::number(n);
        // Collected over all pages: the numbering has to run on across a page break, and a line
        // lost or printed twice there would show.
        EXPECT_EQ(named(pages, "QRSysLine"), numbers) << "every line once, in order";
        for (const ReportPage& page : pages.pages) {
            EXPECT_TRUE(page.hasText("Artikel list")) << page.number;
            EXPECT_TRUE(page.firstNamed("QRLabelBez")) << page.number;
            EXPECT_EQ(named(page, "QRSysData2"), QStringList{QString::number(page.number)});
            EXPECT_EQ(named(page, "QRMemo1"), QStringList{"Vielen Dank"});
            EXPECT_EQ(page.hasText("Kurz:"), page.number == 1) << "title on the first page only";
            const bool last = page.number == c.pages;
            // The sums cover the whole list, so they must not appear as subtotals on earlier
            // pages.
            EXPECT_EQ(page.firstNamed("QRExpr1") != nullptr, last) << page.number;
            EXPECT_EQ(page.firstNamed("qmemo") != nullptr, last) << page.number;
            // nothing runs into the footer
            const double footerTop = page.firstNamed("QRShapeFoot")->rect.y;
            for (const PageItem* item : page.itemsNamed("QRSysLine"))
                EXPECT_LE(item->rect.bottom(), footerTop + 1e-6);
        }
        // Gathered from all pages and still a single entry: the remark lines are joined into one
        // item and printed once.
        EXPECT_EQ(named(pages, "qmemo"), QStringList{"Bemerkung eins\nBemerkung zwei"});
    }
}

// Hiding prices changes their colour and nothing else. The items stay in the layout, so positions
// and page breaks are the same either way.
TEST(OrderReport, HiddenPricesArePrintedInThePaleColour) {
    // Includes the two price sums and the caption of the exchange rate, while the weight sum
    // QRExpr3 belongs to the items that stay black.
    const QStringList priceItems{"QRDBText5", "QRDBText6", "QRExpr1", "QRExpr2", "QRLabelKurz"};
    const QStringList otherItems{"QRDBText4", "QRDBRendeles", "QRExpr3", "QRDBText1", "QRDBTextKurz"};
    for (bool visible : {true, false}) {
        OrderReportInput in = input();
        in.settings.pricesVisible = visible;
        const ReportPage page = layout(in, lines(2)).pages[0];
        for (const QString& name : priceItems) {
            // A price item that was dropped instead of recoloured would fail here, before its
            // colour is read.
            ASSERT_TRUE(page.firstNamed(name)) << name.toStdString();
            EXPECT_EQ(page.firstNamed(name)->color, visible ? kBlack : kHiddenPriceColour) << name.toStdString();
        }
        for (const QString& name : otherItems)
            EXPECT_EQ(page.firstNamed(name)->color, kBlack) << name.toStdString();
    }
}

// Looks at the definition before any layout, so it needs no rows.
TEST(OrderReport, PageSetUp) {
    const ReportDefinition def = buildOrderReport(input());
    EXPECT_EQ(def.name(), "QRposszesit");
    EXPECT_EQ(def.title(), "Duzudid összesítő");
    EXPECT_EQ(def.orientation(), PageOrientation::Portrait);
    EXPECT_EQ(def.margins(), (MarginsMm{10, 10, 10, 10}));
    // Both switches are needed for the page test above, which expects the header on page 1 and the
    // footer on the last page.
    EXPECT_TRUE(def.printFirstPageHeader());
    EXPECT_TRUE(def.printLastPageFooter());
    // every item inside the body
    for (BandKind kind : {BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader, BandKind::Detail,
                          BandKind::Summary, BandKind::PageFooter})
        for (const ReportItem& item : def.band(kind)->items())
            EXPECT_LE(item.rect.right(), def.bodyWidthMm() + 1e-6) << item.name.toStdString();
}

// ---- rows from the data set ----

using OrderLinesTest = PrintStoreTest;

TEST_F(OrderLinesTest, PartialSummaryAndOrderListAreReadWithLookupsAndPrices) {
    // After the price come the weight 0.5, the pack size 1 and the second article number.
    article("P1", 2.0, 0.5, 1, "P1K");
    article("O1", 4.0, 0.25, 10);
    partial("P1", 3);
    order("O1", 2);
    const TableDataSource part = loadOrderLines(*dm, OrderList::Partial);
    // One row: the order line O1 must not turn up in the partial summary.
    ASSERT_EQ(part.rowCount(), 1);
    EXPECT_EQ(part.value(0, "BSNR").toString(), "P1");
    EXPECT_EQ(part.value(0, "BSNR2").toString(), "P1K");
    EXPECT_EQ(part.value(0, "megnevezes").toString(), "Cikk P1");
    EXPECT_EQ(part.value(0, "nemet").toString(), "Artikel P1");
    EXPECT_EQ(part.value(0, "szerb").toString(), "Artikl P1");
    EXPECT_DOUBLE_EQ(part.value(0, "ar").toDouble(), 6.0);
    // 3 pieces x 2.0 = 6.0, converted at 395 = 2370.
    EXPECT_DOUBLE_EQ(part.value(0, "ar2").toDouble(), 6.0 * 395);
    // The unit price stays at 2.0, whereas the weight below is that of the whole line: 3 x 0.5 =
    // 1.5.
    EXPECT_DOUBLE_EQ(part.value(0, "ear").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(part.value(0, "gew").toDouble(), 1.5);

    const TableDataSource whole = loadOrderLines(*dm, OrderList::Order);
    ASSERT_EQ(whole.rowCount(), 1);
    EXPECT_EQ(whole.value(0, "BSNR").toString(), "O1");
    EXPECT_EQ(whole.value(0, "pe").toInt(), 10);
    // 2 packs x 10 pieces x 4.0 = 80; without the pack size it would be 8.
    EXPECT_DOUBLE_EQ(whole.value(0, "ar").toDouble(), 80.0); // 10 pieces a pack
    // Both lists were read without a complaint, so each line found its price.
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(OrderLinesTest, ALineWithoutPriceIsReportedOnceAndLeftOut) {
    article("O1", 1.0);
    order("O1", 1);
    // No article of this number was created, so the look-up finds no price.
    order("MISSING", 4);
    const TableDataSource rows = loadOrderLines(*dm, OrderList::Order);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "BSNR").toString(), "O1");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains("MISSING"));
    // Reading the list changes the store here: of two lines one is left. A second load would
    // therefore find nothing more to report.
    EXPECT_EQ(dm->store().count("osszesit"), 1) << "the data module removes the line";
}

// Runs the journal from store to page: rows are read by loadJournal() and laid out with the
// report's own options.
TEST_F(OrderLinesTest, JournalReportPrintsEveryJournalRow) {
    journalRow("Dreh-Kipp", 800, 1200);
    journalRow("Kipp", 600, 700);
    const TableDataSource rows = loadJournal(*dm);
    ASSERT_EQ(rows.rowCount(), 2);
    const ReportDefinition def = buildJournalReport();
    EXPECT_EQ(def.name(), "TqrNaplo");
    EXPECT_EQ(def.title(), "Zustande Journal");
    EXPECT_EQ(def.margins(), (MarginsMm{12.7, 12.7, 12.7, 12.7}));
    EXPECT_EQ(def.orientation(), PageOrientation::Portrait);
    // The print time is not fixed here, unlike in layout(), so the check at the end asks only
    // whether the date is there, not what it says.
    const ReportPages pages = layoutReport(def, rows, journalReportOptions());
    ASSERT_EQ(pages.pageCount(), 1);
    const ReportPage& page = pages.pages[0];
    for (const char* text : {"Garnitur  zustande Journal", "Typ", "FFB", "FFH", "RAB", "Stc.", "Bandseite", "Farbe",
                             "Profil", "Getriebe", "Page 1"})
        EXPECT_TRUE(page.hasText(text)) << text;
    const PageItem* title = page.firstNamed("QRLabelTitle");
    EXPECT_TRUE(title->font.bold && title->font.underline);
    // In the order the rows were entered.
    EXPECT_EQ(named(page, "Tpus"), (QStringList{"Dreh-Kipp", "Kipp"}));
    EXPECT_EQ(named(page, "Szel"), (QStringList{"800", "600"}));
    EXPECT_EQ(named(page, "Mag"), (QStringList{"1200", "700"}));
    // Two items for each field, one a row: a column bound to a field name that the journal does
    // not have would come up short.
    for (const char* field : {"ERab", "Darab", "Anyag", "Pant", "Eckband", "Szin", "Nyitas", "Profil", "Rzar", "Ts"})
        EXPECT_EQ(named(page, field).size(), 2) << field;
    // Both rows get the same value from the fixture, as journalRow() is given only type, width and
    // height.
    EXPECT_EQ(named(page, "Rzar"), (QStringList{"3/7", "3/7"}));
    EXPECT_TRUE(page.firstNamed("QRSysData1")) << "the date";
}
