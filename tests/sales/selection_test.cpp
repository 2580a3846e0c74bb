/*
 * Checks the article selection by up to three conditions, from the offered choice texts to the
 * printed report. Each condition names a field, an operator and a value, and two logic entries
 * join the three rows. The selection turns them into SQL with bound values and returns the
 * matching articles of the catalogue joined with the groups. Those articles can then replace the
 * partial summary, from which the report is prepared.
 */
#include "ArticleFixture.h"
#include "orders/OrderPrintService.h"
#include "sales/GroupSelection.h"

namespace hv::test {

struct SelectionTest : ArticleListTest {
    std::unique_ptr<GroupSelection> sel;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ArticleListTest::SetUp());
        group(12, 40);
        article({"1200001", 1, 1, {}, 12, "GAM 1", "Hajtómű", "Getriebe 1", "Mehanizam"});
        article({"1200002", 1, 1, {}, 12, "GAM 2", "Hajtómű", "Getriebe 2", "Mehanizam"});
        article({"2100001", 1, 1, {}, 1, "O'NEIL", "Pánt", "Band", "Šarka"});
        article({"3100001", 1, 1, {}, 1, "ORV 3", "Olló", "Schere", "Makaze"});
        // The selection joins articles with their groups, so this article stays out of the results
        // even without a filter, while the table count still includes it.
        article({"9900001", 1, 1, {}, 99, "NOGROUP", "Nincs", "Ohne Gruppe", "Bez"}); // group not in csoport
        sel = std::make_unique<GroupSelection>(*dm, prompter);
    }

    // Reduces a selection to its BSNR list. A selection that gives no result and one that finds no
    // article both come out as an empty list.
    QStringList run(const SelectionConditions& rows, const SelectionLogics& logic = {}) {
        const auto r = sel->select(rows, logic);
        QStringList out;
        if (r)
            for (const SelectedArticle& a : *r)
                out << a.bsnr;
        return out;
    }
    static SelectionCondition c(SelectionField f, SelectionOp op, const QString& v) { return {f, op, v}; }
};

using F = SelectionField;
using O = SelectionOp;
using L = SelectionLogic;

TEST_F(SelectionTest, ConditionsCombineAsTheRowsSay) {
    struct Case {
        const char* name;
        SelectionConditions rows;
        // The first entry joins rows 1 and 2, the second joins the result with row 3.
        SelectionLogics logic;
        QStringList expected;
    };
    const SelectionCondition none{};
    // The expected lists pin the rules of combining. Rows join from left to right: (c1 OR c2) AND
    // c3 leaves only 2100001, whereas SQL's own precedence, c1 OR (c2 AND c3), would also let
    // 1200001 through. A row counts only if the ones before it are in use: a "-" after row 1 drops
    // row 2, and an empty value in row 1 drops the whole condition. Groups compare as numbers, so
    // 12 > 5 holds although "12" sorts before "5" as text; a pattern works on the digits, so "1%"
    // matches 1 and 12.
    const Case cases[] = {
        {"no filter: the joined catalogue", {none, none, none}, {}, {"1200001", "1200002", "2100001", "3100001"}},
        {"BSNR like 12%", {c(F::Bsnr, O::Like, "12%"), none, none}, {}, {"1200001", "1200002"}},
        {"underscore is one character", {c(F::Bsnr, O::Like, "_100001"), none, none}, {}, {"2100001", "3100001"}},
        {"like keeps the case", {c(F::Nemet, O::Like, "getriebe%"), none, none}, {}, {}},
        {"not like", {c(F::Nemet, O::NotLike, "Getriebe%"), none, none}, {}, {"2100001", "3100001"}},
        {"group as a number", {c(F::Group, O::Greater, "5"), none, none}, {}, {"1200001", "1200002"}},
        {"group pattern on its decimal text",
         {c(F::Group, O::Like, "1%"), none, none},
         {},
         {"1200001", "1200002", "2100001", "3100001"}},
        {"product line", {c(F::Line, O::Equal, "40"), none, none}, {}, {"1200001", "1200002"}},
        {"logic left at -: only row 1",
         {c(F::Bsnr, O::Like, "12%"), c(F::Group, O::Equal, "1"), none},
         {L::None, L::Or},
         {"1200001", "1200002"}},
        {"row 1 incomplete: no condition",
         {c(F::Bsnr, O::Like, ""), c(F::Group, O::Equal, "1"), none},
         {L::Or, L::Or},
         {"1200001", "1200002", "2100001", "3100001"}},
        {"(c1 OR c2) AND c3",
         {c(F::Bsnr, O::Equal, "1200001"), c(F::Bsnr, O::Equal, "2100001"), c(F::Group, O::Equal, "1")},
         {L::Or, L::And},
         {"2100001"}},
        {"c1 AND c2 AND c3",
         {c(F::Group, O::Equal, "12"), c(F::Artikel, O::Like, "GAM%"), c(F::Bsnr, O::LessEqual, "1200001")},
         {L::And, L::And},
         {"1200001"}},
        {"c1 OR c2 OR c3",
         {c(F::Bsnr, O::Equal, "1200001"), c(F::Bsnr, O::Equal, "2100001"), c(F::Bsnr, O::Equal, "3100001")},
         {L::Or, L::Or},
         {"1200001", "2100001", "3100001"}},
        {"apostrophe compared literally", {c(F::Artikel, O::Equal, "O'NEIL"), none, none}, {}, {"2100001"}},
        {"SQL text is only a value", {c(F::Artikel, O::Equal, "' OR 1=1 --"), none, none}, {}, {}},
        {"SQL text in a pattern", {c(F::Bsnr, O::Like, "%' OR '1'='1"), none, none}, {}, {}},
        {"SQL text against a number", {c(F::Group, O::Equal, "1 OR 1=1"), none, none}, {}, {}},
        {"glob characters are literal", {c(F::Bsnr, O::Like, "*"), none, none}, {}, {}},
        {"Hungarian description", {c(F::BezeichnHu, O::Equal, "Olló"), none, none}, {}, {"3100001"}},
        {"Serbian description", {c(F::Szerb, O::Like, "Š%"), none, none}, {}, {"2100001"}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        EXPECT_EQ(run(cs.rows, cs.logic), cs.expected);
    }
    // Five, not the four of the unfiltered selection, because the count reads the table without
    // the join.
    EXPECT_EQ(store().count("arlista"), 5); // nothing was changed by a value
}

TEST_F(SelectionTest, ResultColumns) {
    const auto r = sel->select({c(F::Bsnr, O::Equal, "1200001"), {}, {}}, {});
    ASSERT_TRUE(r && r->size() == 1);
    const SelectedArticle& a = r->first();
    EXPECT_EQ(QStringList({a.bsnr, a.artikel, a.nemet, a.bezeichn, a.szerb}),
              QStringList({"1200001", "GAM 1", "Getriebe 1", "Hajtómű", "Mehanizam"}));
    EXPECT_EQ(a.grupp.toInt(), 12);
    // The product line is not part of the article; it comes from the group record, where group 12
    // was created with 40.
    EXPECT_EQ(a.wg.toInt(), 40);
    EXPECT_EQ(GroupSelection::countText(3), "Auswählen record menge: 3");
}

// Texts are translated by exact lookup, including the double space in "Bezeichnung  (Deutsch)".
// "Keine Filter" and an empty text mean no condition, which differs from an unknown text: that
// gives nullopt, so free text never becomes a field or operator.
TEST_F(SelectionTest, ChoicesComeFromTheOfferedLists) {
    EXPECT_EQ(selectionFieldFrom("Keine Filter"), F::None);
    EXPECT_EQ(selectionFieldFrom(""), F::None);
    EXPECT_EQ(selectionFieldFrom("Bezeichnung  (Deutsch)"), F::Nemet);
    EXPECT_EQ(selectionFieldFrom("wg"), F::Line);
    EXPECT_EQ(selectionFieldFrom("arlista; DROP TABLE arlista"), std::nullopt);
    EXPECT_EQ(selectionOpFrom("not like"), O::NotLike);
    EXPECT_EQ(selectionOpFrom(">="), O::GreaterEqual);
    EXPECT_EQ(selectionOpFrom("= 1 OR 1"), std::nullopt);
    EXPECT_EQ(selectionLogicFrom("-"), L::None);
    // The typed value must appear among the binds and not in the SQL text, so its quote and OR
    // cannot alter the statement.
    const SelectionWhere w = buildSelectionWhere({c(F::Artikel, O::Equal, "' OR 1=1 --"), {}, {}}, {});
    EXPECT_FALSE(w.sql.contains("OR 1=1"));
    EXPECT_EQ(w.binds, QVariantList{"' OR 1=1 --"});
}

TEST_F(SelectionTest, PrintingReplacesThePartialSummaryAfterTheQuestion) {
    put("reszosszesit", {{"3100001", 7}});
    const auto articles = sel->select({c(F::Bsnr, O::Like, "12%"), {}, {}}, {});
    ASSERT_TRUE(articles);
    prompter.push(false);
    EXPECT_FALSE(sel->fillPartialSummary(*articles));
    EXPECT_EQ(lines("reszosszesit"), (Lines{{"3100001", 7}}));
    prompter.push(true);
    EXPECT_TRUE(sel->fillPartialSummary(*articles));
    // After a "yes" the old line is gone and each selected article stands there with quantity 1.
    EXPECT_EQ(lines("reszosszesit"), (Lines{{"1200001", 1}, {"1200002", 1}}));
    EXPECT_EQ(prompter.questions(),
              (QStringList{"A részösszesitő tába törölhető?", "A részösszesitő tába törölhető?"}));

    OrderPrintService service(dm, prompter, data.folders().utvonal);
    auto report = GroupSelection::prepareReport(service, {});
    ASSERT_TRUE(report);
    // The two rows are the lines just filled in, so the report has to be prepared after the
    // summary.
    EXPECT_EQ(report->data.rowCount(), 2);
    EXPECT_FALSE(report->definition.findItem("QRExpr1")->visible);
    EXPECT_FALSE(report->definition.findItem("QRExpr2")->visible);
    EXPECT_TRUE(report->definition.findItem("QRExpr3")->visible);
}

} // namespace hv::test
