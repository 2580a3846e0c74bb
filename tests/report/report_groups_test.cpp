/*
 * Lays out small reports with groups and checks which bands appear, in which order and on which
 * page. Each test builds a definition, runs it over made-up rows through layoutReport and reads
 * back texts or positions by item name. Rows come from makeRows, where price is 1.5 times the row
 * number, so the sums can be worked out by hand. Positions are in millimetres from the top of the
 * page.
 */
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace hv;
using hvtest::makeRows;
using hvtest::namedTexts;

namespace {

// Rows 1-2 in A, 3-5 in B, 6 in C.
QString smallGroups(int i) {
    return i <= 2 ? "A" : i <= 5 ? "B" : "C";
}

ReportDefinition groupedDefinition() {
    ReportDefinition def("groups");
    def.setMargins(10);
    // The reference is used for the header and the footer alike. footerBand() gives the band that
    // footer(6) created, so it may be used only after that call.
    ReportGroup& group = def.addGroup("grp", 8);
    group.header().field(0, 0, 40, 5, "grp").named("ghead").withPrefix("Gruppe ");
    // A group sum in the header needs the rows that follow it: the layout has to know the whole
    // group before it prints the first line.
    group.header().sum(100, 0, 30, 5, "price", {}, AggregateScope::Group).named("gheadsum");
    group.footer(6).sum(100, 0, 30, 5, "price", {}, AggregateScope::Group).named("gsum");
    group.footerBand()
        ->aggregate(AggregateFunction::Count, 140, 0, 20, 5, "", {}, AggregateScope::Group)
        .named("gcount");
    ReportBand& detail = def.addDetail(5);
    detail.lineNumber(0, 0, 10, 5).named("line");
    // Starts again at 1 in each group, while the number above runs on through the report.
    detail.lineNumber(10, 0, 10, 5).named("gline").inScope(AggregateScope::Group);
    detail.field(20, 0, 60, 5, "name").named("name");
    // In a detail row too this is the sum of the whole group, not a running one: both rows of A
    // show 4.5.
    detail.sum(100, 0, 30, 5, "price", {}, AggregateScope::Group).named("detailgroupsum");
    def.addSummary(10).sum(100, 0, 30, 5, "price").named("total");
    return def;
}

TEST(Groups, HeadersOnKeyChangeWithGroupSumsAndTotal) {
    const ReportPages pages = layoutReport(groupedDefinition(), makeRows(6, smallGroups));
    ASSERT_EQ(pages.pageCount(), 1);
    // Sums: A is 1.5 + 3 = 4.5, B is 4.5 + 6 + 7.5 = 18, C is 9, together 31.5. Each group reads
    // header, rows, then footer with sum and count.
    const QStringList expected{"Gruppe A",  "4.5", "1",   "1", "Artikel 1", "4.5", "2", "2",
                               "Artikel 2", "4.5", "4.5", "2", "Gruppe B",  "18",  "3", "1",
                               "Artikel 3", "18",  "4",   "2", "Artikel 4", "18",  "5", "3",
                               "Artikel 5", "18",  "18",  "3", "Gruppe C",  "9",   "6", "1",
                               "Artikel 6", "9",   "9",   "1", "31.5"};
    EXPECT_EQ(pages.texts(), expected);
}

TEST(Groups, NestedGroupsRestartInnerGroupsOnOuterChange) {
    TableDataSource data({"outer", "inner", "v"});
    // The inner key repeats across the outer change: it must still start a group.
    const QList<QVariantList> rows{{"X", 1, 1}, {"X", 1, 2}, {"X", 2, 3}, {"Y", 2, 4}, {"Y", 2, 5}};
    for (const QVariantList& row : rows)
        data.addRow(row);
    ReportDefinition def("nested");
    // Groups nest in the order they are added, the outer one first.
    def.addGroup("outer", 5).header().field(0, 0, 20, 5, "outer").named("o");
    ReportGroup& inner = def.addGroup("inner", 5);
    inner.header().field(10, 0, 20, 5, "inner").named("i");
    inner.footer(5).sum(40, 0, 20, 5, "v", {}, AggregateScope::Group).named("isum");
    // Added last, yet printed after the inner footer, since the place follows the nesting and not
    // the order of these calls.
    def.groups()[0].footer(5).sum(40, 0, 20, 5, "v", {}, AggregateScope::Group).named("osum");
    def.addDetail(5).field(20, 0, 20, 5, "v").named("v");

    const ReportPages pages = layoutReport(def, data);
    // X closes with 3 for its second inner group and 6 for itself. Y then prints a new inner
    // header 2 although the key did not change, and its inner sum is 9, not 12.
    EXPECT_EQ(pages.texts(), (QStringList{"X", "1", "1", "2", "3", "2", "3", "3", "6", //
                                          "Y", "2", "4", "5", "9", "9"}));
}

TEST(Groups, HeaderIsNotLeftAloneAtTheFootOfAPage) {
    // 57 rows of 5 mm fill 10..295 exactly; no footer, no headers.
    ReportDefinition def("orphans");
    // The 2 is the bottom margin: on a page 297 mm high the body ends at 295.
    def.setMargins(MarginsMm{10, 10, 10, 2});
    def.addGroup("grp", 10).header().field(0, 0, 40, 5, "grp").named("ghead");
    def.addDetail(5).field(0, 0, 40, 5, "name").named("name");
    // First group takes 10 + 53 * 5 = 275: the second header (10) fits at 285..295
    // but its first row would not, so both go to the next page.
    const ReportPages pages =
        layoutReport(def, makeRows(56, [](int i) { return i <= 53 ? QStringLiteral("A") : QStringLiteral("B"); }));
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(namedTexts(pages.pages[0], "ghead"), QStringList{"A"});
    EXPECT_EQ(namedTexts(pages.pages[1], "ghead"), QStringList{"B"});
    // The header moves to the top margin of the new page, with its first row, number 54, behind
    // it.
    EXPECT_DOUBLE_EQ(pages.pages[1].firstNamed("ghead")->rect.y, 10.0);
    EXPECT_EQ(pages.pages[1].firstNamed("name")->text, "Artikel 54");
}

TEST(Groups, RepeatHeaderOnNewPageAndStartNewPage) {
    ReportDefinition def("repeat");
    def.setMargins(10);
    def.addPageHeader(10).text(0, 0, 40, 5, "Kopf");
    // The reference stays in use between the layouts below: each call to layoutReport works from
    // the definition as it is then.
    ReportGroup& group = def.addGroup("grp", 10);
    group.header().field(0, 0, 40, 5, "grp").named("ghead");
    def.addDetail(5).field(0, 0, 40, 5, "name").named("name");
    // Group A: 60 rows, longer than one page (page body 20..287 holds 1 header + 51 rows).
    const auto groups = [](int i) { return i <= 60 ? QStringLiteral("A") : QStringLiteral("B"); };

    ReportPages pages = layoutReport(def, makeRows(62, groups));
    ASSERT_EQ(pages.pageCount(), 2);
    // Header and 51 rows take 265 of the 267 mm. Rows 52 to 60 of A go on to page 2 without a
    // header, so B is the only one there.
    EXPECT_EQ(namedTexts(pages.pages[1], "ghead"), QStringList{"B"});

    group.setRepeatHeaderOnNewPage(true);
    pages = layoutReport(def, makeRows(62, groups));
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(namedTexts(pages.pages[1], "ghead"), (QStringList{"A", "B"}));
    // The repeated header stands right below the page header (10 margin + 10), and the first row
    // follows 10 mm further down.
    EXPECT_DOUBLE_EQ(pages.pages[1].firstNamed("ghead")->rect.y, 20.0);
    EXPECT_DOUBLE_EQ(pages.pages[1].firstNamed("name")->rect.y, 30.0);

    group.setRepeatHeaderOnNewPage(false).setStartsNewPage(true);
    pages = layoutReport(def, makeRows(6, smallGroups));
    // Six rows would fit on one page, so the breaks come from the groups alone. The first group
    // adds no empty page in front.
    ASSERT_EQ(pages.pageCount(), 3);
    EXPECT_EQ(namedTexts(pages.pages[2], "ghead"), QStringList{"C"});
}

TEST(Groups, GroupFooterSeesTheLastRowOfItsGroup) {
    ReportDefinition def("footer");
    ReportGroup& group = def.addGroup("grp", 0);
    group.footer(5).field(0, 0, 40, 5, "name").named("last");
    def.addDetail(5);
    const ReportPages pages = layoutReport(def, makeRows(6, smallGroups));
    // A change of key shows only when the next row is read, but the footer must still print from
    // the row before it. For the last group the end of the data closes it.
    EXPECT_EQ(namedTexts(pages, "last"), (QStringList{"Artikel 2", "Artikel 5", "Artikel 6"}));
}

} // namespace
