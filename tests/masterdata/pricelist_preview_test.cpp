/*
 * Checks that a preview built from the catalogue and a staged price list foretells what applying
 * that list does, without writing anything itself. Each test fills the catalogue, stages a list
 * with writeStaged() and then calls preview(), which reads the list back, plans the refresh and
 * builds the preview from that plan. Expected order totals come from pricing the stored order
 * lines again through dm(), before and after a real refresh. Orders are addressed by the number
 * the store gave them, so the sequence of addOrder() calls matters.
 */
#include "CatalogueFixture.h"

#include "masterdata/CatalogueRepository.h"
#include "masterdata/PriceListPreview.h"
#include "masterdata/PriceListRefresh.h"
#include "masterdata/StagedPriceList.h"

#include <QJsonArray>

using namespace hv;
using namespace hvtest;

namespace {

class PriceListPreviewTest : public CatalogueTest {
protected:
    // The header goes in first and its Rszam is read back, because the store assigns that number
    // and the lines point to the order by it, not by rowid.
    void addOrder(const QString& customer, const QList<std::pair<QString, int>>& lines) {
        Row h;
        h.set("Vevokod", customer);
        h.set("Datum", QDate(2026, 3, 1));
        const qint64 rowid = store().insert("rkapcs", h);
        const int rszam = store().byRowid("rkapcs", rowid)->value("Rszam").toInt();
        for (const auto& [bsnr, n] : lines) {
            Row l;
            l.set("Rszam", rszam);
            l.set("BSNR", bsnr);
            l.set("Darab", n);
            store().insert("rendeles", l);
        }
    }
    // Needs a staged list that can be read: the list is dereferenced straight after the check, and
    // a failed EXPECT does not leave the function.
    PriceListPreview preview(const RefreshOptions& o) {
        QString error;
        const auto list = staged::readPriceList(staged::priceListFile(preis()), &error);
        EXPECT_TRUE(list) << error.toStdString();
        const auto groups = newGroups(store(), preis(), &error);
        return buildPreview(dm(), planRefresh(CatalogueRepository(store()).loadAll(), *list, o), o, *groups);
    }
    // The order's total as the order lists price it now.
    double repriced(int rszam) {
        // A line without a price adds nothing, so an article that can no longer be priced lowers
        // the total instead of failing the sum. The quantity goes into priceOf(), so ar is added
        // without multiplying again.
        double total = 0;
        for (const Row& l : store().select("rendeles", "\"Rszam\" = ?", {rszam}))
            if (const auto p = dm().priceOf(l.value("BSNR").toString(), l.value("Darab").toInt(), false))
                total += p->ar;
        return total;
    }
};

TEST_F(PriceListPreviewTest, ShowsChangesLargestFirstAndNothingIsWritten) {
    addArticle("UP1", 10.0, 4);
    addArticle("UP2", 10.0, 4);
    addArticle("DOWN", 10.0, 4);
    addArticle("GONE", 10.0, 12);
    addArticle("SAME", 10.0, 4, {{"Kpreis", 0.5}});
    Staged heavy{"SAME", 10.0, 4};
    heavy.kpreis = 0.75;
    // GONE is left out and so counts as removed. SAME keeps its price and differs in weight alone,
    // 0.5 against 0.75, so it must show up under weights and not under the price changes.
    writeStaged(
        {Staged{"UP1", 11.0, 4}, Staged{"UP2", 15.0, 4}, Staged{"DOWN", 4.0, 4}, heavy, Staged{"FRESH", 3.0, 57}});
    using T = paradox::FieldType;
    writeParadox("rabat.db", {{"PG", T::Long, 0}, {"neve", T::Alpha, 20}, {"rab", T::Number, 0}}, {{57, "Új", 5.0}});
    const int before = store().count("arlista");

    const PriceListPreview p = preview(RefreshOptions{});
    // Sorted by size of change: UP2 rises by 5.0 and comes before UP1 with 1.0, although UP1 was
    // entered first.
    ASSERT_EQ(p.priceUp.size(), 2);
    EXPECT_EQ(p.priceUp[0].bsnr, "UP2");
    EXPECT_DOUBLE_EQ(p.priceUp[0].delta, 5.0);
    EXPECT_EQ(p.priceUp[1].bsnr, "UP1");
    ASSERT_EQ(p.priceDown.size(), 1);
    // The delta is signed, new minus old: 4.0 - 10.0 = -6.0.
    EXPECT_DOUBLE_EQ(p.priceDown[0].delta, -6.0);
    ASSERT_EQ(p.weights.size(), 1);
    EXPECT_EQ(p.weights[0].bsnr, "SAME");
    ASSERT_EQ(p.added.size(), 1);
    EXPECT_EQ(p.added[0].bsnr, "FRESH");
    ASSERT_EQ(p.removed.size(), 1);
    // For a removed article, before and after are group numbers: 12 moves to 112.
    EXPECT_EQ(p.removed[0].before.toInt(), 12);
    EXPECT_EQ(p.removed[0].after.toInt(), 112);
    ASSERT_EQ(p.groupsAdded.size(), 1);
    EXPECT_EQ(p.groupsAdded[0].pg, 57);
    EXPECT_EQ(store().count("arlista"), before);
    EXPECT_DOUBLE_EQ(article("UP1").value("PREIS").toDouble(), 10.0);

    const QJsonObject j = previewToJson(p);
    EXPECT_EQ(j["priceUp"].toArray().size(), 2);
    EXPECT_EQ(j["added"].toArray()[0].toObject()["bsnr"].toString(), "FRESH");
}

TEST_F(PriceListPreviewTest, StoredOrderTotalsMatchARepriceAfterTheRefresh) {
    addArticle("KEEP", 10.0, 4);
    addArticle("RISE", 10.0, 4);
    addArticle("LOST", 10.0, 4);   // missing: group 104 has no discount row, the line fails afterwards
    addArticle("MOVED", 10.0, 12); // missing: group 112 exists, the line is priced differently
    addArticle("OTHER", 10.0, 4);
    addOrder("11", {{"KEEP", 2}, {"RISE", 3}, {"LOST", 1}, {"MOVED", 4}});
    addOrder("12", {{"KEEP", 1}});
    addOrder("13", {{"OTHER", 5}});
    // Gives group 112 a discount of its own, so that MOVED, going from 12 to 112, really changes
    // its price.
    store().update("rabat", [&] {
        Row g = *store().findFirst("rabat", "PG", 112);
        Row c;
        c.rowid = g.rowid;
        c.set("Rab", 30.0);
        return c;
    }());
    writeStaged({Staged{"KEEP", 10.0, 4}, Staged{"RISE", 12.5, 4}, Staged{"OTHER", 8.0, 4}});
    // The stored orders as they price now.
    const double before11 = repriced(1), before13 = repriced(3);

    const PriceListPreview p = preview(RefreshOptions{});
    ASSERT_EQ(p.orders.size(), 2); // order 12 only holds an unchanged article
    const auto& o11 = p.orders[0];
    EXPECT_EQ(o11.rszam, 1);
    // Counts the lines of the whole order, with the unchanged KEEP; the lines list further down
    // holds just the three affected ones.
    EXPECT_EQ(o11.lineCount, 4);
    EXPECT_NEAR(o11.totalBefore, before11, 1e-9);
    QStringList affected;
    for (const auto& l : o11.lines)
        affected << l.bsnr + (l.vanished ? "!" : "");
    EXPECT_EQ(affected, QStringList({"RISE", "LOST!", "MOVED!"}));
    EXPECT_EQ(p.orders[1].rszam, 3);
    EXPECT_NEAR(p.orders[1].totalBefore, before13, 1e-9);

    QString error;
    ASSERT_TRUE(
        applyRefresh(store(), *staged::readPriceList(staged::priceListFile(preis()), &error), RefreshOptions{}, {}).ok);
    // applyRefresh() wrote through the store, so the caches are dropped before priceOf() is asked
    // again.
    dm().invalidateCaches();
    EXPECT_NEAR(o11.totalAfter, repriced(1), 1e-9);
    EXPECT_NEAR(p.orders[1].totalAfter, repriced(3), 1e-9);
    // Guards against an empty success: equal totals would also match if the list had changed
    // nothing.
    EXPECT_NE(o11.totalAfter, o11.totalBefore);
}

// A stored order counts as affected only when one of its lines prices
// differently; a new weight alone leaves the order as it was.
TEST_F(PriceListPreviewTest, StoredOrderIsAffectedOnlyByAChangeOfItsLines) {
    struct Case {
        const char* name;
        double preis;
        double kpreis;
        bool affected;
    } cases[] = {{"weight only", 10.0, 0.75, false}, {"price", 12.0, 0.5, true}};
    for (const Case& c : cases) {
        // Each case starts from one article and one order; an order left from the case before
        // would be counted too.
        store().emptyTable("rkapcs");
        store().emptyTable("rendeles");
        store().emptyTable("arlista");
        addArticle("W1", 10.0, 4, {{"Kpreis", 0.5}});
        addOrder("30", {{"W1", 3}});
        Staged w{"W1", c.preis, 4};
        w.kpreis = c.kpreis;
        writeStaged({w});
        const PriceListPreview p = preview(RefreshOptions{});
        EXPECT_EQ(p.orders.size(), c.affected ? 1u : 0u) << c.name;
    }
}

TEST_F(PriceListPreviewTest, StoredLineOfARenamedArticleIsMatchedByItsShortNumber) {
    // The stored order names an article the catalogue no longer has; the new
    // list brings it back with another last character.
    addArticle("OTHER", 10.0, 4);
    addOrder("20", {{"ABCDEFG1", 2}});
    writeStaged({Staged{"OTHER", 10.0, 4}, Staged{"ABCDEFG2", 20.0, 4}});
    const PriceListPreview p = preview(RefreshOptions{});
    ASSERT_EQ(p.orders.size(), 1);
    ASSERT_EQ(p.orders[0].lines.size(), 1);
    const auto& line = p.orders[0].lines[0];
    // ABCDEFG1 has no catalogue row, so there is no price today. The new list supplies ABCDEFG2,
    // which differs in the last character alone, and the line is priced by it: 2 × 20.0 × 0.9 =
    // 36.0.
    EXPECT_FALSE(line.before.has_value());
    EXPECT_EQ(line.bsnrAfter, "ABCDEFG2");
    ASSERT_TRUE(line.after.has_value());
    EXPECT_DOUBLE_EQ(*line.after, 2 * 20.0 * 0.9);
    EXPECT_FALSE(line.vanished);
}

} // namespace
