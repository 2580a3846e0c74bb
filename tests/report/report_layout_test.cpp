/*
 * Checks how layoutReport splits a report into pages and where it puts each band. listDefinition
 * builds one portrait list that the tests take as it is or change by a band, a margin or an
 * option; layoutReport runs it over makeRows data, and the resulting items are looked up by name.
 * Expected positions are millimetres on the paper, worked out by hand from the band heights, so a
 * changed height or margin in listDefinition shifts many of the numbers below.
 */
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace hv;
using hvtest::makeRows;
using hvtest::namedTexts;

namespace {

// Body from 10 to 277 mm (footer 10 mm above the 10 mm margin). With page
// header 20 and column header 10 the rows start at 40 mm: 47 rows of 5 mm a page.
ReportDefinition listDefinition() {
    ReportDefinition def("list");
    def.setMargins(10);
    def.addPageHeader(20).text(0, 0, 100, 8, "Liste").named("head");
    def.addColumnHeader(10).text(0, 0, 40, 5, "Bezeichnung").named("colhead");
    ReportBand& detail = def.addDetail(5);
    // Element rectangles are x, y, width and height inside their band; the layout adds the margin
    // and the band's own position. The tests search by these names, so renaming one breaks the
    // lookups.
    detail.lineNumber(0, 0, 10, 5).named("line");
    detail.field(10, 0, 60, 5, "name").named("name");
    def.addSummary(15).sum(100, 0, 40, 5, "price").named("total").withPrefix("Summe: ");
    def.addPageFooter(10).pageNumber(150, 0, 40, 5, "Seite %1 / %2").named("page");
    return def;
}

// Expected paging for one row count. rowsOnLastPage is 0 for an empty report and also when the
// summary alone moves to a new page.
struct PagingCase {
    int rows;
    int pages;
    int summaryPage; // 1-based
    int rowsOnLastPage;
};

// The parameterised runs register as Rows/Paging, which lets the plain TEST(Paging, ...) cases
// further down use the same name.
class Paging : public testing::TestWithParam<PagingCase> {};

TEST_P(Paging, RowsFillPagesAndEveryPageHasHeaderAndFooter) {
    const PagingCase c = GetParam();
    const TableDataSource data = makeRows(c.rows);
    const ReportPages pages = layoutReport(listDefinition(), data);

    // Stops on a wrong count, because summaryPage is used as an index into the pages further down.
    ASSERT_EQ(pages.pageCount(), c.pages);
    // Runs on across the pages, so a row lost, repeated or renumbered at a page break shows up.
    int expectedLine = 1;
    for (const ReportPage& page : pages.pages) {
        EXPECT_EQ(namedTexts(page, "head"), QStringList{"Liste"});
        EXPECT_EQ(namedTexts(page, "colhead"), QStringList{"Bezeichnung"});
        const PageItem* footer = page.firstNamed("page");
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->text, QStringLiteral("Seite %1 / %2").arg(page.number).arg(c.pages));
        EXPECT_DOUBLE_EQ(footer->rect.y, 277.0);

        const auto lines = page.itemsNamed("line");
        const bool last = page.number == c.pages;
        if (!last) {
            EXPECT_EQ(lines.size(), 47);
        }
        for (const PageItem* line : lines) {
            EXPECT_EQ(line->text, QString::number(expectedLine++));
            EXPECT_LE(line->rect.bottom(), 277.0 + 1e-9);
            EXPECT_GE(line->rect.y, 40.0 - 1e-9);
        }
        if (last) {
            EXPECT_EQ(lines.size(), c.rowsOnLastPage);
        }
    }
    EXPECT_EQ(expectedLine, c.rows + 1);

    // Row i is priced at i * 1.5, so 40 rows give 1.5 * 820 = 1230.
    double total = 0;
    for (int i = 1; i <= c.rows; ++i)
        total += i * 1.5;
    const PageItem* sum = pages.pages[c.summaryPage - 1].firstNamed("total");
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->text, "Summe: " + plainReportText(total));
    EXPECT_EQ(namedTexts(pages, "total").size(), 1);
}

// The summary needs 15 mm above the footer at 277. 40 rows end at 240 and leave room; 47 rows end
// at 275, so the summary would reach 290 and goes to page 2. 1000 rows fill 21 pages with 987 and
// leave 13 for page 22.
INSTANTIATE_TEST_SUITE_P(Rows, Paging,
                         testing::Values(PagingCase{0, 1, 1, 0},   // empty report still prints
                                         PagingCase{1, 1, 1, 1},   //
                                         PagingCase{40, 1, 1, 40}, //
                                         PagingCase{47, 2, 2, 0},  // page full: summary moves on
                                         PagingCase{48, 2, 2, 1},  //
                                         PagingCase{1000, 22, 22, 13}));

TEST(Paging, SummaryOnItsOwnPageFollowsThePageHeaders) {
    const ReportPages pages = layoutReport(listDefinition(), makeRows(47));
    ASSERT_EQ(pages.pageCount(), 2);
    const PageItem* sum = pages.pages[1].firstNamed("total");
    ASSERT_NE(sum, nullptr);
    // Margin 10 + page header 20 + column header 10: the column header is repeated even though no
    // rows follow it.
    EXPECT_DOUBLE_EQ(sum->rect.y, 40.0);
    EXPECT_TRUE(pages.pages[1].itemsNamed("name").isEmpty());
}

struct HeaderFooterCase {
    bool firstPageHeader;
    bool lastPageFooter;
    int rowsOnFirstPage;
};

class HeaderFooterOptions : public testing::TestWithParam<HeaderFooterCase> {};

TEST_P(HeaderFooterOptions, FirstPageHeaderAndLastPageFooter) {
    const HeaderFooterCase c = GetParam();
    ReportDefinition def = listDefinition();
    def.setPrintFirstPageHeader(c.firstPageHeader).setPrintLastPageFooter(c.lastPageFooter);
    const ReportPages pages = layoutReport(def, makeRows(120));
    // Without its page header, page 1 starts its rows at 20 mm and takes 257 / 5, so 51 of them.
    // The 120 rows split into 51 + 47 + 22 or 47 + 47 + 26, three pages either way, which keeps
    // the fixed indices below valid.
    ASSERT_EQ(pages.pageCount(), 3);

    EXPECT_EQ(pages.pages[0].hasText("Liste"), c.firstPageHeader);
    EXPECT_TRUE(pages.pages[1].hasText("Liste"));
    EXPECT_TRUE(pages.pages[2].hasText("Liste"));
    EXPECT_TRUE(pages.pages[0].firstNamed("page"));
    EXPECT_TRUE(pages.pages[1].firstNamed("page"));
    EXPECT_EQ(pages.pages[2].firstNamed("page") != nullptr, c.lastPageFooter);
    EXPECT_EQ(pages.pages[0].itemsNamed("name").size(), c.rowsOnFirstPage);
    // The column header follows directly where the page header is left out.
    EXPECT_DOUBLE_EQ(pages.pages[0].firstNamed("colhead")->rect.y, c.firstPageHeader ? 30.0 : 10.0);
}

INSTANTIATE_TEST_SUITE_P(Options, HeaderFooterOptions,
                         testing::Values(HeaderFooterCase{true, true, 47}, HeaderFooterCase{false, true, 51},
                                         HeaderFooterCase{true, false, 47}, HeaderFooterCase{false, false, 51}));

TEST(Paging, TitlePrintsOnceBetweenPageHeaderAndColumnHeader) {
    ReportDefinition def = listDefinition();
    def.addTitle(12).date(0, 0, 40, 5, "dd.MM.yyyy").named("date");
    ReportLayoutOptions options;
    // A fixed print time keeps the printed date independent of the day the test runs.
    options.printTime = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
    const ReportPages pages = layoutReport(def, makeRows(100), options);

    ASSERT_GE(pages.pageCount(), 2);
    const PageItem* date = pages.pages[0].firstNamed("date");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text, "14.03.2026");
    // Page header 10..30, title 30..42, then the column header. Page 2 has no title, so its column
    // header is back at 30.
    EXPECT_DOUBLE_EQ(date->rect.y, 30.0);
    EXPECT_DOUBLE_EQ(pages.pages[0].firstNamed("colhead")->rect.y, 42.0);
    EXPECT_EQ(namedTexts(pages, "date").size(), 1);
    EXPECT_DOUBLE_EQ(pages.pages[1].firstNamed("colhead")->rect.y, 30.0);
}

TEST(Paging, SummaryChildFollowsSummaryAndMovesOnWhenItDoesNotFit) {
    ReportDefinition def = listDefinition();
    def.band(BandKind::Summary)->child(20).text(0, 0, 100, 5, "Bemerkung").named("note");

    // 40 rows end at 240; summary 240..255; child 255..275 fits.
    ReportPages pages = layoutReport(def, makeRows(40));
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_DOUBLE_EQ(pages.pages[0].firstNamed("total")->rect.y, 240.0);
    EXPECT_DOUBLE_EQ(pages.pages[0].firstNamed("note")->rect.y, 255.0);

    // 42 rows end at 250; summary 250..265 fits, the child does not.
    pages = layoutReport(def, makeRows(42));
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_TRUE(pages.pages[0].firstNamed("total"));
    // The note alone opens page 2, below the repeated headers, and that page counts in the
    // footer's total.
    EXPECT_DOUBLE_EQ(pages.pages[1].firstNamed("note")->rect.y, 40.0);
    EXPECT_EQ(pages.pages[1].firstNamed("page")->text, "Seite 2 / 2");
}

TEST(Paging, HiddenBandsAndTheirChildrenAreLeftOut) {
    ReportDefinition def = listDefinition();
    def.band(BandKind::Summary)->child(20).text(0, 0, 100, 5, "Bemerkung").named("note");
    // Hiding the summary must drop its child as well, so neither the total nor "Bemerkung" is
    // among the texts. Without the 10 mm column header the rows start at 30.
    def.band(BandKind::Summary)->setVisible(false);
    def.band(BandKind::ColumnHeader)->setVisible(false);
    const ReportPages pages = layoutReport(def, makeRows(3));
    EXPECT_EQ(pages.texts(),
              (QStringList{"Liste", "1", "Artikel 1", "2", "Artikel 2", "3", "Artikel 3", "Seite 1 / 1"}));
    EXPECT_DOUBLE_EQ(pages.pages[0].firstNamed("line")->rect.y, 30.0);
}

TEST(Paging, PositionsAreOnThePaperWithMargins) {
    ReportDefinition def = listDefinition();
    // The expected positions take 15 as the left, 12 as the top and 8 as the bottom margin: x is
    // 15 + 10, y is 12 + 20 + 10, and the footer starts at 192.
    def.setMargins(MarginsMm{15, 12, 10, 8}).setOrientation(PageOrientation::Landscape);
    const ReportPages pages = layoutReport(def, makeRows(1));
    EXPECT_DOUBLE_EQ(pages.pageWidthMm, 297.0);
    EXPECT_DOUBLE_EQ(pages.pageHeightMm, 210.0);
    EXPECT_EQ(pages.orientation, PageOrientation::Landscape);
    const PageItem* name = pages.pages[0].firstNamed("name");
    EXPECT_DOUBLE_EQ(name->rect.x, 25.0);
    EXPECT_DOUBLE_EQ(name->rect.y, 42.0);
    EXPECT_DOUBLE_EQ(pages.pages[0].firstNamed("page")->rect.y, 210.0 - 8 - 10);
}

TEST(Paging, PageHeaderCanShowPageCount) {
    ReportDefinition def = listDefinition();
    def.band(BandKind::PageHeader)->pageNumber(150, 0, 40, 5, "%1/%2").named("headpage");
    const ReportPages pages = layoutReport(def, makeRows(100));
    // 100 rows split into 47 + 47 + 6. Page 1 already shows the final count, so its text depends
    // on the paging of all the rows after it.
    EXPECT_EQ(namedTexts(pages, "headpage"), (QStringList{"1/3", "2/3", "3/3"}));
}

} // namespace
