/*
 * Checks single report items: how their text is formed, what they look like on the finished page,
 * and how long text wraps and breaks. The tests describe a report, lay it out with layoutReport
 * and look up the resulting page items by name. Formatter, text measurer, parameters and print
 * time are handed in through the options, so results depend on neither real fonts nor the clock.
 * The last two tests look at the definition itself, without a layout.
 */
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace hv;
using hvtest::FixedMeasurer;
using hvtest::makeRows;
using hvtest::namedTexts;

namespace {

// Puts mask and value side by side, so a result shows which mask reached the formatter and with
// what value.
QString fakeFormat(const QVariant& value, const QString& mask) {
    return QStringLiteral("<%1|%2>").arg(mask, plainReportText(value));
}

TEST(Items, MasksGoThroughTheInjectedFormatter) {
    ReportDefinition def("masks");
    ReportBand& detail = def.addDetail(5);
    detail.field(0, 0, 20, 5, "price", "### ##0.00").named("price");
    detail.field(20, 0, 20, 5, "price").named("plain");
    detail.lineNumber(40, 0, 10, 5).masked("##0").named("line");
    def.addSummary(5).sum(0, 0, 20, 5, "price", "## ### ###.##").named("sum").withSuffix(" Kg");
    const TableDataSource data = makeRows(2);

    ReportLayoutOptions options;
    options.formatter = fakeFormat;
    ReportPages pages = layoutReport(def, data, options);
    EXPECT_EQ(namedTexts(pages, "price"), (QStringList{"<### ##0.00|1.5>", "<### ##0.00|3>"}));
    // Without a mask the formatter is not asked at all, or the text would carry the angle
    // brackets.
    EXPECT_EQ(namedTexts(pages, "plain"), (QStringList{"1.5", "3"}));
    EXPECT_EQ(namedTexts(pages, "line"), (QStringList{"<##0|1>", "<##0|2>"}));
    // The suffix is added after formatting: it stands outside the brackets. The value is 1.5 + 3.
    EXPECT_EQ(namedTexts(pages, "sum"), QStringList{"<## ### ###.##|4.5> Kg"});

    // Without a formatter a mask falls back to plain text.
    pages = layoutReport(def, data);
    EXPECT_EQ(namedTexts(pages, "price"), (QStringList{"1.5", "3"}));
}

struct AggregateCase {
    AggregateFunction function;
    QString field;
    QString expected;
};

class Aggregates : public testing::TestWithParam<AggregateCase> {};

TEST_P(Aggregates, SkipEmptyAndNonNumericValues) {
    const AggregateCase c = GetParam();
    TableDataSource data({"v", "empty"});
    // Three values count as numbers: 2.5, 7 and the text "0.5". Both nulls are skipped, the plain
    // one and the one typed as double, and "x" is no number.
    for (const QVariant& v : QVariantList{2.5, QVariant(), "x", 7, "0.5", QVariant(QMetaType(QMetaType::Double))})
        data.addRow({v});
    ReportDefinition def("agg");
    def.addSummary(5).aggregate(c.function, 0, 0, 20, 5, c.field).named("a");
    const ReportPages pages = layoutReport(def, data);
    // An expected null string means that the item is not on the page at all, which differs from a
    // printed "0".
    EXPECT_EQ(namedTexts(pages, "a"), c.expected.isNull() ? QStringList{} : QStringList{c.expected});
}

// The sum is 2.5 + 7 + 0.5 = 10 and the average divides it by 3, not by the 6 rows. With no
// numbers a sum is still 0, but a minimum or an average has no value to print.
INSTANTIATE_TEST_SUITE_P(
    Functions, Aggregates,
    testing::Values(AggregateCase{AggregateFunction::Sum, "v", "10"}, AggregateCase{AggregateFunction::Min, "v", "0.5"},
                    AggregateCase{AggregateFunction::Max, "v", "7"},
                    AggregateCase{AggregateFunction::Average, "v", "3.33333333333333"},
                    AggregateCase{AggregateFunction::Count, "v", "4"}, // "x" is a value, empty ones are not
                    AggregateCase{AggregateFunction::Count, "", "6"},  // no field: every row
                    AggregateCase{AggregateFunction::Sum, "empty", "0"},
                    AggregateCase{AggregateFunction::Min, "empty", QString()},
                    AggregateCase{AggregateFunction::Average, "empty", QString()}));

TEST(Items, ParametersDatesAndVisibility) {
    ReportDefinition def("params");
    ReportBand& header = def.addPageHeader(30);
    header.parameter(0, 0, 50, 5, "lvevo").named("customer").withPrefix("Kunde: ");
    header.parameter(0, 5, 50, 5, "Arfolyam", "0.00").named("rate");
    // No parameter of this name is set below. The background alone keeps the item on the page.
    header.parameter(0, 10, 50, 5, "missing").named("missing").onBackground(0xFFFF00);
    header.text(60, 0, 20, 5, "versteckt").named("hidden").hidden();
    header.text(60, 15, 20, 5, "abgeschnitten").named("clipped").clipped();
    header.dateTime(60, 5, 40, 5, "yyyy-MM-dd HH:mm").named("when");
    header.time(60, 10, 40, 5, "HH:mm:ss").named("time");
    header.text(100, 0, 40, 5, "blau")
        .named("blue")
        .colored(kBlue)
        .pointSize(14)
        .bold()
        .underline()
        .alignRight()
        .valign(ReportVAlign::Bottom);
    ReportLayoutOptions options;
    // Names are matched without regard to case: "lvevo" in the definition finds "LVEVO", and
    // "Arfolyam" finds "arfolyam".
    options.set("LVEVO", "Muster Kft.").set("arfolyam", 391.2);
    options.formatter = fakeFormat;
    // A fixed time makes the date and time items predictable.
    options.printTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));

    // No rows, and still one page: the page header does not depend on data.
    const ReportPages pages = layoutReport(def, makeRows(0), options);
    const ReportPage& page = pages.pages[0];
    EXPECT_EQ(namedTexts(page, "customer"), QStringList{"Kunde: Muster Kft."});
    EXPECT_EQ(namedTexts(page, "rate"), QStringList{"<0.00|391.2>"});
    // An empty text is dropped unless it paints a background.
    ASSERT_EQ(page.itemsNamed("missing").size(), 1);
    EXPECT_EQ(page.firstNamed("missing")->background, std::optional<Rgb>(0xFFFF00));
    EXPECT_TRUE(page.itemsNamed("hidden").isEmpty());
    EXPECT_EQ(namedTexts(page, "when"), QStringList{"2026-01-02 03:04"});
    EXPECT_EQ(namedTexts(page, "time"), QStringList{"03:04:05"});

    const PageItem* blue = page.firstNamed("blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->color, kBlue);
    // Bold and underline are on. The false between them is the one flag this item never set.
    EXPECT_EQ(blue->font, (ReportFont{"Arial", 14, true, false, true}));
    EXPECT_EQ(blue->hAlign, ReportHAlign::Right);
    EXPECT_EQ(blue->vAlign, ReportVAlign::Bottom);
    EXPECT_FALSE(blue->background.has_value());
    EXPECT_FALSE(blue->clip);
    EXPECT_TRUE(page.firstNamed("clipped")->clip);
}

TEST(Items, ShapesLinesAndImages) {
    ReportDefinition def("shapes");
    def.setMargins(10);
    ReportBand& header = def.addPageHeader(40);
    header.hLine(0, 5, 190, 0.5).named("hline");
    header.vLine(100, 0, 30).named("vline").colored(kBlue);
    header.rect(0, 10, 50, 20).named("frame");
    header.filledRect(60, 10, 5, 20, kBlue).named("bar");
    header.image(120, 0, 30, 30, "/pictures/type1.png").named("file");
    header.imageParameter(150, 0, 30, 30, "picture").named("param");
    header.imageParameter(150, 0, 30, 30, "nopicture").named("none");

    ReportLayoutOptions options;
    // The explicit length keeps exactly these four bytes. They are no complete image, so the
    // layout has to pass them on without decoding them.
    options.set("picture", QByteArray("\x89PNG", 4));
    // Taken as a copy, because the pages returned by layoutReport are gone at the end of this
    // statement and a reference into them would dangle.
    const ReportPage page = layoutReport(def, makeRows(0), options).pages[0];

    const PageItem* hline = page.firstNamed("hline");
    EXPECT_EQ(hline->kind, PageItem::Kind::Line);
    // Page coordinates: the margin of 10 is added to both offsets, so y is 10 + 5 = 15. A
    // horizontal line has no height, its thickness is kept apart as the pen width.
    EXPECT_EQ(hline->rect, (RectMm{10, 15, 190, 0}));
    EXPECT_DOUBLE_EQ(hline->penWidthMm, 0.5);
    // Here x is 10 + 100 = 110, and the width is 0.
    EXPECT_EQ(page.firstNamed("vline")->rect, (RectMm{110, 10, 0, 30}));
    EXPECT_EQ(page.firstNamed("frame")->kind, PageItem::Kind::Rect);
    EXPECT_FALSE(page.firstNamed("frame")->background.has_value());
    EXPECT_EQ(page.firstNamed("bar")->background, std::optional<Rgb>(kBlue));
    EXPECT_EQ(page.firstNamed("file")->imagePath, "/pictures/type1.png");
    EXPECT_EQ(page.firstNamed("param")->imageData, QByteArray("\x89PNG", 4));
    // An image parameter that is not set leaves no item behind.
    EXPECT_EQ(page.firstNamed("none"), nullptr);
}

TEST(Items, WordWrapStretchesTheBand) {
    FixedMeasurer measurer;
    ReportLayoutOptions options;
    // The options hold only a pointer, so the measurer has to live until the layout is done.
    options.measurer = &measurer;
    TableDataSource data({"text"});
    data.addRow({"kurz"});
    data.addRow({"eins zwei drei vier fünf"}); // three lines of 10 mm
    data.addRow({"x"});
    ReportDefinition def("wrap");
    def.setMargins(10);
    ReportBand& detail = def.addDetail(6);
    // Only this item may make the band grow. The next one wraps at the same width but keeps its 5
    // mm, enough for one line.
    detail.field(0, 0, 10, 5, "text").wrapped().stretching().named("memo");
    detail.field(20, 1, 10, 5, "text").wrapped().named("clipped");
    detail.text(40, 0, 10, 5, "fest").named("fixed");

    const ReportPage page = layoutReport(def, data, options).pages[0];
    const auto memo = page.itemsNamed("memo");
    ASSERT_EQ(memo.size(), 3);
    // One character is 1 mm wide, so 10 characters fit a line: "eins zwei" has 9, and the next
    // word would exceed the width.
    EXPECT_EQ(memo[1]->lines(), (QStringList{"eins zwei", "drei vier", "fünf"}));
    EXPECT_DOUBLE_EQ(memo[1]->rect.height, 15.0);
    EXPECT_DOUBLE_EQ(memo[1]->lineHeightMm, 5.0);
    // Band 6 mm grown by 10 mm: the next row starts 16 mm lower.
    EXPECT_DOUBLE_EQ(memo[0]->rect.y, 10.0);
    EXPECT_DOUBLE_EQ(memo[1]->rect.y, 16.0);
    // The stretched row is 6 + 10 = 16 mm high, so the third starts at 16 + 16 = 32.
    EXPECT_DOUBLE_EQ(memo[2]->rect.y, 32.0);
    // Without stretching only the lines that fit its own height are kept.
    EXPECT_EQ(page.itemsNamed("clipped")[1]->lines(), QStringList{"eins zwei"});
    // Items that do not stretch stay at the top of the grown band.
    EXPECT_DOUBLE_EQ(page.itemsNamed("fixed")[1]->rect.y, 16.0);
}

TEST(Items, MemoLongerThanAPageContinuesOnTheNextPages) {
    FixedMeasurer measurer;
    ReportLayoutOptions options;
    options.measurer = &measurer;
    QStringList notes;
    for (int i = 1; i <= 120; ++i)
        notes << QStringLiteral("Zeile %1").arg(i);
    // A list as parameter value: each entry becomes a line of the memo.
    options.set("qmemo", notes);

    ReportDefinition def("memo");
    def.setMargins(10);
    def.addPageHeader(10).text(0, 0, 40, 5, "Kopf");
    def.addPageFooter(10).pageNumber(0, 0, 40, 5).named("page");
    def.addDetail(5).field(0, 0, 40, 5, "name");
    ReportBand& summary = def.addSummary(10);
    summary.text(0, 0, 40, 5, "Summe").named("sum");
    // The memo sits in a child band of the summary, so it is printed below it and can run on over
    // page ends by itself.
    summary.child(5).memoParameter(0, 0, 100, 5, "qmemo").named("memo");

    const ReportPages pages = layoutReport(def, makeRows(2), options);
    // Page 1: 20..277 holds the rows (10), the summary (10) and 47 lines;
    // page 2 holds 51 lines, page 3 the last 22.
    ASSERT_EQ(pages.pageCount(), 3);
    QStringList printed;
    for (const ReportPage& page : pages.pages) {
        ASSERT_EQ(page.itemsNamed("memo").size(), 1);
        const PageItem* memo = page.firstNamed("memo");
        // The small allowance absorbs rounding in the sums of doubles.
        EXPECT_LE(memo->rect.bottom(), 277.0 + 1e-9);
        printed += memo->lines();
        EXPECT_TRUE(page.hasText("Kopf"));
        EXPECT_EQ(page.firstNamed("page")->text, QString::number(page.number));
    }
    // Joined together, the parts give the notes again: no line is lost or printed twice at a page
    // break.
    EXPECT_EQ(printed, notes);
    EXPECT_EQ(pages.pages[0].firstNamed("memo")->lines().size(), 47);
    EXPECT_DOUBLE_EQ(pages.pages[1].firstNamed("memo")->rect.y, 20.0);
}

TEST(Definition, ItemsAreFoundByNameAndCopiesAreIndependent) {
    ReportDefinition def("order");
    def.addPageHeader(10).text(0, 0, 10, 5, "A").named("a");
    // Items in a child band and in a group footer are included on purpose: findItem has to search
    // those as well as the main bands.
    def.addSummary(5).child(5).text(0, 0, 10, 5, "note").named("note");
    def.addGroup("grp", 5).footer(5).text(0, 0, 10, 5, "g").named("g");

    // Copied before the changes below, which must not reach it: the copy needs items of its own,
    // not shared ones.
    ReportDefinition copy = def;
    ASSERT_NE(def.findItem("note"), nullptr);
    def.findItem("note")->text = "changed";
    def.findItem("a")->colored(0xC0C0C0);
    EXPECT_EQ(copy.findItem("note")->text, "note");
    EXPECT_EQ(copy.findItem("a")->color, kBlack);
    EXPECT_EQ(def.findItem("g")->text, "g");
    EXPECT_EQ(def.findItem("nothing"), nullptr);
    // No detail band was added, so there is none to return.
    EXPECT_EQ(def.band(BandKind::Detail), nullptr);
    // This test sets no margins, so 190 follows from the default page and margins.
    EXPECT_DOUBLE_EQ(def.bodyWidthMm(), 190.0);
}

TEST(Items, DefaultFontFollowsDefinitionAndBand) {
    ReportDefinition def("fonts");
    def.setDefaultFont({"Arial", 8});
    ReportBand& detail = def.addDetail(5);
    ReportItem& first = detail.text(0, 0, 10, 5, "a");
    // Affects only items added from here on. An item takes its font when it is created, so the
    // first one keeps the default of the definition.
    detail.setFont({"Courier", 9, true});
    ReportItem& second = detail.text(0, 0, 10, 5, "b");
    // Read after another item was added: the reference from text() must stay valid while the band
    // gains items.
    EXPECT_EQ(first.font, (ReportFont{"Arial", 8}));
    EXPECT_EQ(second.font, (ReportFont{"Courier", 9, true}));
}

} // namespace
