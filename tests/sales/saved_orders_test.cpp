// Stored orders: saving new and over a reopened order, opening with the
// catalogue matching, deleting and the export.
#include "SalesFixture.h"
#include "orders/OrderCollection.h"
#include "platform/Codepage.h"
#include "sales/CustomerConditions.h"
#include "sales/SavedOrders.h"

#include <QFile>

using namespace hv;
using namespace hv::test;

namespace {

// handOver is the callback through which SavedOrders passes on a customer name and order number.
// The fixture records each call as "name/number", so tests can check both that it happened and
// with what.
struct SavedOrdersTest : SalesTest {
    std::unique_ptr<SavedOrders> so;
    std::unique_ptr<CustomerConditions> conditions;
    QStringList handed;
    void SetUp() override {
        SalesTest::SetUp();
        so = std::make_unique<SavedOrders>(*dm, prompter);
        conditions = std::make_unique<CustomerConditions>(*dm, prompter);
        so->handOver = [this](const QString& n, const QString& nr) { handed << n + "/" + nr; };
        customer("77", "Hetvenhét Kft.");
        customer("88", "Nyolcvannyolc Bt.");
        group(1, 0);
    }
    Lines stored(int rszam) { return read("rendeles", "\"Rszam\" = ?", {rszam}); }
    // Stores an order directly, lines in the given order.
    int storeOrder(const QString& code, const QList<std::pair<QString, int>>& lines) {
        // Bypasses save(), so a test can store numbers that are not in the catalogue. The fixed
        // date lets a test tell an untouched header from a newly written one.
        Row h;
        h.set("Vevokod", code);
        h.set("Datum", QDate(2026, 3, 4));
        // The key returned by the insert is the order number that ties the lines to their header.
        const int n = int(store().insert("rkapcs", h));
        for (const auto& [b, d] : lines) {
            Row r;
            r.set("Rszam", n);
            r.set("BSNR", b);
            r.set("Darab", d);
            store().insert("rendeles", r);
        }
        return n;
    }
};

// An empty list ends the save quietly: no message, no header and no hand-over, so no order number
// is used up.
TEST_F(SavedOrdersTest, SavingANewOrderAndAnEmptyList) {
    EXPECT_EQ(so->save(QString("77")).what, SavedOrders::Saved::Empty);
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(store().count("rkapcs"), 0);
    EXPECT_TRUE(handed.isEmpty());

    put("osszesit", {{"A", 2}, {"B", 5}});
    const auto r = so->save(QString("77"));
    ASSERT_EQ(r.what, SavedOrders::Saved::New);
    EXPECT_EQ(prompter.messages(), QStringList{QString("A rendelés száma: %1").arg(r.rszam)});
    EXPECT_EQ(stored(r.rszam), (Lines{{"A", 2}, {"B", 5}}));
    const auto h = so->header(r.rszam);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->customerCode, "77");
    EXPECT_EQ(h->date, QDate::currentDate());
    EXPECT_TRUE(h->prof);
    EXPECT_EQ(handed, QStringList{QString("Hetvenhét Kft./%1").arg(r.rszam)});

    // The list was not filled again, so a save leaves osszesit as it was and the same lines can be
    // stored for another customer.
    const auto second = so->save(QString("88"));
    EXPECT_EQ(second.rszam, r.rszam + 1) << "the next free number";
    // The list still has lines here, so it is the unknown customer that stops this save.
    EXPECT_EQ(so->save(QString("nobody")).what, SavedOrders::Saved::NoCustomer);
    EXPECT_EQ(prompter.messages().last(), "Nincs vevő kiválasztva!");
}

// While an order is reopened, save() takes the customer from it, which is why no code is passed.
// After a yes only the lines are replaced; number, date and header count stay the same.
TEST_F(SavedOrdersTest, ReopenedOrderIsOverwrittenOnlyAfterYes) {
    article("A");
    article("B");
    const int n = storeOrder("77", {{"A", 1}});
    ASSERT_TRUE(so->open(n, *conditions).ok);
    EXPECT_TRUE(so->reopened());
    put("osszesit", {{"B", 3}});

    prompter.push(false);
    EXPECT_EQ(so->save(std::nullopt).what, SavedOrders::Saved::Declined);
    EXPECT_EQ(stored(n), (Lines{{"A", 1}}));
    EXPECT_TRUE(so->reopened()) << "a second save asks again";

    prompter.push(true);
    EXPECT_EQ(so->save(std::nullopt).what, SavedOrders::Saved::Overwritten);
    EXPECT_EQ(prompter.questions().last(), "Az eredeti megrendelés\nfelülírható?");
    EXPECT_EQ(stored(n), (Lines{{"B", 3}}));
    EXPECT_EQ(so->header(n)->date, QDate(2026, 3, 4)) << "the header stays";
    EXPECT_FALSE(so->reopened());
    EXPECT_EQ(store().count("rkapcs"), 1);
    EXPECT_EQ(handed.last(), QString("Hetvenhét Kft./%1").arg(n));

    // "Speichern As..": a new order for the customer chosen.
    ASSERT_TRUE(so->open(n, *conditions).ok);
    // Clearing the state is what turns the next save into a new order: no question is asked and
    // the order opened before is not the target.
    so->clearReopened();
    const auto r = so->save(QString("88"));
    EXPECT_EQ(r.what, SavedOrders::Saved::New);
    EXPECT_EQ(so->header(r.rszam)->customerCode, "88");
}

// 12345678 and 12345679 both shorten to 1234567, so the stored line takes the new number, and
// XYZ0001Q becomes XYZ00010 in the same way. The exact matches do not count as renamed. The
// changes are written back to the stored order, not only to the summary.
TEST_F(SavedOrdersTest, OpeningMatchesShortenedNumbersAgainstTheCatalogue) {
    article("12345679"); // the new price list changed the last character of 12345678
    article("ABCDEFG");  // seven characters: matched exactly only
    article("ABCDEFGH");
    article("XYZ00010");
    article("XYZ00011"); // same shortened number: the first one wins
    article("SHORT");
    const int n = storeOrder("77", {{"12345678", 4}, {"ABCDEFG", 1}, {"XYZ0001Q", 2}, {"SHORT", 6}});
    OrderCollection oc(*dm, prompter, folders().utvonal);
    // Both flags are set beforehand so that finding them false later proves that open() resets
    // them.
    oc.FromConfigurator = true;
    oc.JournalPending = true;
    // A leftover line that must be gone afterwards, since opening replaces the partial summary
    // instead of adding to it.
    put("reszosszesit", {{"OLD", 1}});
    const auto r = so->open(n, *conditions, &oc);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.renamed, 2);
    EXPECT_EQ(stored(n), (Lines{{"12345679", 4}, {"ABCDEFG", 1}, {"XYZ00010", 2}, {"SHORT", 6}}));
    EXPECT_EQ(read("reszosszesit"), stored(n)) << "the partial summary holds just the order";
    EXPECT_FALSE(oc.FromConfigurator);
    EXPECT_FALSE(oc.JournalPending);
    // The flag on the shared dm must be down again once the order is open.
    EXPECT_FALSE(dm->OpeningSavedOrder);
    EXPECT_EQ(handed.last(), QString("Hetvenhét Kft./%1").arg(n));
    EXPECT_EQ(so->openedOrder().customerCode, "77");
    EXPECT_TRUE(prompter.messages().contains("Konditionnen sind fertig!")) << "the customer's conditions were loaded";
}

// Only unknown lines use up an answer: GOOD0002 is renamed to GOOD0001 without a question, so the
// third answer belongs to MISS. ABCDEFG stays unknown although ABCDEFGH shortens to exactly that
// text.
TEST_F(SavedOrdersTest, UnknownLinesAreReportedAndDeletedOnlyOnYes) {
    article("GOOD0001");
    article("ABCDEFGH");
    const int n = storeOrder("77", {{"GONE0001", 1}, {"ABCDEFG", 2}, {"GOOD0002", 3}, {"MISS", 4}});
    prompter.push(true);  // GONE000 deleted
    prompter.push(false); // ABCDEFG kept: seven characters never match a longer number
    prompter.push(true);  // MISS deleted; the lines after a deletion are still matched
    const auto r = so->open(n, *conditions);
    ASSERT_TRUE(r.ok);
    QStringList bad;
    // Opening also produces other messages, such as the one about the conditions, so the reports
    // are picked out by their beginning.
    for (const QString& m : prompter.messages())
        if (m.startsWith("Cikkszám hibás: "))
            bad << m;
    EXPECT_EQ(bad, (QStringList{"Cikkszám hibás: GONE000", "Cikkszám hibás: ABCDEFG", "Cikkszám hibás: MISS"}));
    EXPECT_EQ(r.removed, 2);
    EXPECT_EQ(stored(n), (Lines{{"ABCDEFG", 2}, {"GOOD0001", 3}}));
}

// The number is looked up before anything is cleared, so the partial summary keeps its line and no
// order counts as reopened.
TEST_F(SavedOrdersTest, OpeningAnUnknownNumberChangesNothing) {
    put("reszosszesit", {{"KEEP", 1}});
    EXPECT_FALSE(so->open(4711, *conditions).ok);
    EXPECT_EQ(read("reszosszesit"), (Lines{{"KEEP", 1}}));
    EXPECT_FALSE(so->reopened());
    EXPECT_FALSE(so->remove(4711));
}

// The second order uses the same article, which shows that lines are deleted by order number. Once
// the reopened order is gone its state must go too, or the next save would aim at an order that no
// longer exists.
TEST_F(SavedOrdersTest, DeletingAsksAndClearsTheReopenedState) {
    article("A");
    const int n = storeOrder("77", {{"A", 1}});
    const int other = storeOrder("88", {{"A", 9}});
    ASSERT_TRUE(so->open(n, *conditions).ok);
    prompter.push(false);
    EXPECT_FALSE(so->remove(n));
    EXPECT_TRUE(so->header(n));
    prompter.push(true);
    EXPECT_TRUE(so->remove(n));
    EXPECT_EQ(prompter.questions().last(), "Biztos törölni akarja?");
    EXPECT_FALSE(so->header(n));
    EXPECT_TRUE(stored(n).isEmpty());
    EXPECT_EQ(stored(other), (Lines{{"A", 9}}));
    EXPECT_FALSE(so->reopened());
}

// A line whose article is not in the catalogue is still exported, with its number and quantity,
// and the fields that come from the catalogue stay blank.
TEST_F(SavedOrdersTest, ExportWritesOneLinePerStoredLine) {
    article("A1");
    const int n = storeOrder("77", {{"A1", 2}, {"NOTINCAT", 1}});
    storeOrder("88", {}); // a header without lines writes nothing
    const QString path = SavedOrders::exportPath(folders());
    ASSERT_TRUE(so->exportTo(path, so->headers()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = decodeCodepage(f.readAll(), 1250).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], SavedOrders::exportHeading());
    // Date and decimal sign follow the locale, so the expected text is built from the same locale
    // and the test passes on machines with other settings.
    const QString date = QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat);
    const QString dec = QLocale().decimalPoint();
    EXPECT_EQ(lines[1], QString("77;Hetvenhét Kft.;%1;Artikel A1;;1;A1;2;").arg(n) + "2" + dec + "5;0" + dec + "1;" +
                            date + ";1");
    EXPECT_EQ(lines[2], QString("77;Hetvenhét Kft.;%1;;;;NOTINCAT;1;;;%2;").arg(n).arg(date));
    EXPECT_EQ(so->headers(QString(" 88 ")).size(), 1) << "the customer filter compares trimmed codes";
}

} // namespace
