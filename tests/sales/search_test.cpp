/*
 * Checks how the article search finds, filters and remembers articles, and how a chosen one
 * becomes an order line. The fixture fills a small catalogue, builds the search index over its
 * store and puts the search model on the data module and that index. The tests type into the model
 * through its change methods, then read the current row, the row count or the texts. Those that
 * take an article first prepare and open the search, and afterwards compare two summary tables
 * with the expected lines.
 */
#include "ArticleFixture.h"
#include "platform/SettingsKey.h"
#include "sales/ArticleSearchModel.h"

namespace hv::test {

struct SearchTest : ArticleListTest {
    // Declared before the model, so it is destroyed after the model that was built on it.
    std::unique_ptr<ArticleSearchIndex> index;
    std::unique_ptr<ArticleSearchModel> model;
    std::unique_ptr<OrderCollection> orders;

    void SetUp() override {
        // A fatal failure in the base set-up returns only from that function; the macro makes this
        // one return too, before anything below dereferences dm.
        ASSERT_NO_FATAL_FAILURE(ArticleListTest::SetUp());
        group(44, 1);
        group(100, 1);
        article({"A100", 1, 1, "A100K", 1, "ZETA-1", "Zár", "Getriebe klein", "Brava"});
        article({"A200", 1, 1, {}, 44, "BETA-2", "Ablak", "Band oben", "Šarka"});
        article({"B300", 1, 1, {}, 100, "ALPHA-3", "ólom", "band unten", "Olovo"});
        // Added last on purpose for the order tests: by BSNR it belongs second (A100, A100K, A200,
        // B300), so a result in insertion order would show up.
        article({"A100K", 1, 10, {}, 1, "ZETA-1K", "Zár karton", "Getriebe Karton", "Brava K"});
        index = std::make_unique<ArticleSearchIndex>(store());
        model = std::make_unique<ArticleSearchModel>(*dm, *index);
        orders = std::make_unique<OrderCollection>(*dm, prompter, data.folders().utvonal);
    }
    // An empty string stands for "no current row", so a failed search shows as a plain mismatch
    // instead of a dereferenced empty result.
    QString currentBsnr() {
        const auto r = model->current();
        return r ? r->value("BSNR").toString() : QString();
    }
};

TEST_F(SearchTest, NearestMatchOfEachSearchField) {
    struct Case {
        int language;
        // Pointer to the change method under test, so one loop can drive the three search fields.
        void (ArticleSearchModel::*change)(const QString&);
        const char* typed;
        const char* expected;
    };
    // A search lands on the first entry at or after the typed text in that field's order. "A101"
    // sorts after A100 and A100K, so A200 is next; "Bz" sorts after both "Band" texts, so
    // "Getriebe Karton" is next.
    const Case cases[] = {
        {1, &ArticleSearchModel::bsnrChanged, "A1", "A100"},
        {1, &ArticleSearchModel::bsnrChanged, "A101", "A200"}, // no number starts with it: the next one
        {1, &ArticleSearchModel::bsnrChanged, "", "A100"},
        {1, &ArticleSearchModel::bsnrChanged, "ZZZ", "B300"},     // past the end: the last article
        {1, &ArticleSearchModel::artikelChanged, "beta", "A200"}, // typed in lower case, upper-cased
        {1, &ArticleSearchModel::artikelChanged, "ZETA-1K", "A100K"},
        {1, &ArticleSearchModel::descriptionChanged, "band u", "B300"}, // German, without regard to case
        {1, &ArticleSearchModel::descriptionChanged, "Bz", "A100K"},    // "Getriebe Karton"
        {0, &ArticleSearchModel::descriptionChanged, "ÓL", "B300"},     // Hungarian, accented capital
        {2, &ArticleSearchModel::descriptionChanged, "š", "A200"},      // Serbian
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set before typing, because the description search works on the text of the current
        // language: "š" finds "Šarka" only among the Serbian texts.
        dm->setLanguage(c.language);
        (model.get()->*c.change)(c.typed);
        EXPECT_EQ(currentBsnr(), c.expected);
    }
    EXPECT_EQ(model->countText(), " Rekordok száma: 4");
}

// The filter matches the text anywhere in the description and ignores case: "AND" finds "Band
// oben" and "band unten". Without a match the list is empty and there is no current row; switching
// the filter off brings back the four articles although "x" is still typed.
TEST_F(SearchTest, ContainsShowsOnlyMatchingArticlesInOrder) {
    dm->setLanguage(1);
    model->descriptionChanged("getriebe");
    model->setContainsOnly(true);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->rowAt(0)->value("BSNR").toString(), "A100K"); // "Getriebe Karton" before "Getriebe klein"
    EXPECT_EQ(model->rowAt(1)->value("BSNR").toString(), "A100");
    model->descriptionChanged("AND");
    EXPECT_EQ(model->rowCount(), 2);
    model->descriptionChanged("x");
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(model->current());
    model->setContainsOnly(false);
    EXPECT_EQ(model->rowCount(), 4);
}

TEST_F(SearchTest, IndexFollowsCatalogueChanges) {
    // Nothing starts with C yet, so the search stops at the last article. The same text finds C400
    // once it is added, without the index or the model being built anew.
    model->bsnrChanged("C");
    EXPECT_EQ(currentBsnr(), "B300");
    article({"C400"});
    model->bsnrChanged("C");
    EXPECT_EQ(currentBsnr(), "C400");
    EXPECT_EQ(model->catalogueCount(), 5);
}

TEST_F(SearchTest, RememberedNumbersRefillTheFields) {
    model->prepareLine(OrderGrid::Partial, true, "A200", "BETA-2");
    model->chooseMode(ArticleSearchModel::Mode::Bsnr);
    model->open();
    EXPECT_EQ(currentBsnr(), "A200");
    // Rows count from 0 in BSNR order, so 3 is B300.
    model->moveTo(3);
    model->leaveGridOrDescription(); // remembers B300 / ALPHA-3
    model->enterBsnrField();
    EXPECT_EQ(model->bsnrText, "B300");
    EXPECT_EQ(currentBsnr(), "B300");
    model->enterArtikelField();
    EXPECT_EQ(model->artikelText, "ALPHA-3");
    EXPECT_EQ(model->orderColumn(), "ARTIKEL");
    // The shown record number counts from 1 in the new order: by ARTIKEL, ALPHA-3 comes first,
    // although B300 was last by BSNR.
    EXPECT_EQ(model->currentText(), " Aktuális rekord: 1");
}

TEST_F(SearchTest, SearchModeIsStoredAndRestored) {
    for (auto [mode, fokus] : {std::pair{ArticleSearchModel::Mode::Artikel, 0},
                               {ArticleSearchModel::Mode::Description, 2},
                               {ArticleSearchModel::Mode::Bsnr, 1}}) {
        model->chooseMode(mode);
        EXPECT_EQ(SettingsKey::open(false)->readInteger("fokus"), fokus);
        // A second model proves that the mode comes back from the stored number alone and not from
        // the state of the first model.
        ArticleSearchModel fresh(*dm, *index);
        fresh.restoreMode(fokus);
        EXPECT_EQ(fresh.mode(), mode);
    }
    model->chooseMode(ArticleSearchModel::Mode::Artikel);
    EXPECT_EQ(model->tabOrder().first(), ArticleSearchModel::Field::Artikel);
}

// Runs one take per case from the same starting table. A new line gets quantity 1; a changed line
// keeps its quantity unless that was 0, which becomes 1. With the second number wanted, A100 is
// written as A100K; A200 has none, so take returns false and both tables stay as they were. A
// number already in the table is not added again, yet take still returns true.
TEST_F(SearchTest, TakingAnArticleWritesTheTargetLine) {
    put("reszosszesit", {{"A200", 5}, {"B300", 0}});
    struct Case {
        const char* name;
        OrderGrid grid;
        bool insert;
        const char* lineBsnr;
        const char* chosen;
        bool bsnr2;
        bool closes;
        Lines partial, order;
    };
    const Case cases[] = {
        {"new partial line gets quantity 1",
         OrderGrid::Partial,
         true,
         "A200",
         "A100",
         false,
         true,
         {{"A100", 1}, {"A200", 5}, {"B300", 0}},
         {}},
        {"change keeps quantity 5",
         OrderGrid::Partial,
         false,
         "A200",
         "A100K",
         false,
         true,
         {{"A100K", 5}, {"B300", 0}},
         {}},
        {"change of quantity 0 gives 1",
         OrderGrid::Partial,
         false,
         "B300",
         "A100",
         false,
         true,
         {{"A100", 1}, {"A200", 5}},
         {}},
        {"carton number", OrderGrid::Order, true, "", "A100", true, true, {{"A200", 5}, {"B300", 0}}, {{"A100K", 1}}},
        {"existing number is refused",
         OrderGrid::Partial,
         true,
         "",
         "A200",
         false,
         true,
         {{"A200", 5}, {"B300", 0}},
         {}},
        {"no carton number keeps the window",
         OrderGrid::Partial,
         true,
         "",
         "A200",
         true,
         false,
         {{"A200", 5}, {"B300", 0}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied first, since a line left by the case before would change the
        // outcome, for example by making a new number count as existing.
        store().emptyTable("reszosszesit");
        store().emptyTable("osszesit");
        put("reszosszesit", {{"A200", 5}, {"B300", 0}});
        model->prepareLine(c.grid, c.insert, c.lineBsnr, {});
        model->chooseMode(ArticleSearchModel::Mode::Bsnr);
        model->open();
        // Typing the whole number selects exactly that article: "A100" stops at A100 and not at
        // the longer A100K behind it.
        model->bsnrChanged(c.chosen);
        model->insertBsnr2 = c.bsnr2;
        EXPECT_EQ(model->take(*orders), c.closes);
        EXPECT_EQ(lines("reszosszesit"), c.partial);
        EXPECT_EQ(lines("osszesit"), c.order);
    }
}

TEST_F(SearchTest, PriceOnlyChangesNoTable) {
    put("reszosszesit", {{"A200", 5}});
    model->preparePriceOnly();
    model->open();
    // With the price-only preparation there is no line to fill, so the insert choice is off and
    // take returns true without writing.
    EXPECT_FALSE(model->insertChoiceEnabled());
    EXPECT_TRUE(model->take(*orders));
    // The extra parentheses are needed because the preprocessor would split the macro arguments at
    // the comma inside the braces.
    EXPECT_EQ(lines("reszosszesit"), (Lines{{"A200", 5}}));
    EXPECT_EQ(lines("osszesit"), Lines{});
}

// Needs no store, hence no fixture. Groups of 0 and below give red text, 44 and 100 give their own
// background, and a missing group gives no background.
TEST(SearchColours, GroupsColourTheCodeCells) {
    EXPECT_TRUE(articleCellColours(0).redText);
    EXPECT_TRUE(articleCellColours(-3).redText);
    EXPECT_EQ(articleCellColours(44).background, 0xBBCCD9u);
    EXPECT_EQ(articleCellColours(100).background, 0xFFFF00u);
    EXPECT_FALSE(articleCellColours(100).redText);
    EXPECT_FALSE(articleCellColours(5).redText);
    EXPECT_FALSE(articleCellColours(std::nullopt).background);
}

} // namespace hv::test
