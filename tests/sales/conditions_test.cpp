// A customer's conditions: saving the discounts into the customer's workbook
// and loading discounts and fixed prices back.
#include "SalesFixture.h"
#include "platform/SettingsKey.h"
#include "platform/spreadsheet/TableSheet.h"
#include "sales/CustomerConditions.h"

#include <QFile>

using namespace hv;
using namespace hv::test;

namespace {

// Adds the discount workbook folder to the sales data set and records each name reported through
// onLoadedNameChanged in labels, so tests can check both the names and how often they were
// reported.
struct ConditionsTest : SalesTest {
    std::unique_ptr<CustomerConditions> c;
    QStringList labels;
    void SetUp() override {
        // The base has to run first: it opens the data set that dm points to.
        SalesTest::SetUp();
        c = std::make_unique<CustomerConditions>(*dm, prompter);
        c->onLoadedNameChanged = [this](const QString& n) { labels << n; };
        QDir().mkpath(root("rabat"));
    }
    QString rabatFile(const QString& name) { return root("rabat/" + name); }
    // Reads a saved workbook back as group to discount. Columns are found by their headings, so
    // their order does not matter, and the map sorts by group, so the row order is not checked. An
    // unreadable sheet records a failure and gives an empty map.
    QMap<int, double> savedSheet(const QString& file) {
        QMap<int, double> out;
        const auto t = sheetToTable(rabatFile(file), "rabat");
        EXPECT_TRUE(t);
        if (!t)
            return out;
        const int pg = int(t->columns.indexOf("PG")), rb = int(t->columns.indexOf("Rab"));
        for (const QVariantList& r : t->rows)
            out.insert(r[pg].toInt(), r[rb].toDouble());
        return out;
    }
};

TEST_F(ConditionsTest, SavingKeepsGroupsBelow200WithADiscount) {
    group(1, 0.4);
    group(2, 0.5);
    group(3, 1.5);
    group(4, 10);
    group(-4, 10);
    group(250, 5);
    group(950, 5);
    // Of the seven groups only 3 and 4 pass: 0.4 and 0.5 count as no discount, -4 is a mirror
    // group, and 250 and 950 are not below 200.
    ASSERT_EQ(c->save("00123", "Próba Kft.", true), CustomerConditions::SaveResult::Saved);
    EXPECT_TRUE(QFile::exists(rabatFile("123.xlsx"))) << "the code's whole-number value names the workbook";
    EXPECT_EQ(savedSheet("123.xlsx"), (QMap<int, double>{{3, 1.5}, {4, 10}}));
    EXPECT_EQ(prompter.messages().last(), "Az mentés sikeresen befejeződött!");

    // "123" leads to the same workbook as "00123", so this save asks before overwriting. The
    // answer must be queued before the call.
    prompter.push(true);
    ASSERT_EQ(c->save("123", "Próba Kft.", false), CustomerConditions::SaveResult::Saved);
    EXPECT_EQ(prompter.questions().last(), "Próba Kft. vevőnek már létezik rögzített kondíciója\n\nFelülírja?");
    // Only -4 joins the list; the small discounts and the groups from 200 up stay out even with
    // the filter off.
    EXPECT_EQ(savedSheet("123.xlsx"), (QMap<int, double>{{-4, 10}, {3, 1.5}, {4, 10}}))
        << "with the filter off the mirror groups are saved too";
}

TEST_F(ConditionsTest, AnsweringNoLeavesTheOldWorkbook) {
    group(5, 5);
    ASSERT_EQ(c->save("7", "Hét", true), CustomerConditions::SaveResult::Saved);
    // Read in a lambda so that the file is closed again before the next save.
    const QByteArray before = [&] {
        QFile f(rabatFile("7.xlsx"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The discounts now differ from the saved ones, so an overwrite in spite of the answer would
    // change the bytes compared below.
    store().emptyTable("rabat");
    group(6, 6);
    // Drops the success message of the first save, so the check for no messages covers the second
    // save alone.
    prompter.clear();
    prompter.push(false);
    EXPECT_EQ(c->save("7", "Hét", true), CustomerConditions::SaveResult::Declined);
    EXPECT_TRUE(prompter.messages().isEmpty());
    QFile f(rabatFile("7.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ConditionsTest, ACodeThatIsNoWholeNumberIsRefused) {
    group(5, 5);
    article("A1", {}, 3);
    // Letters, an empty code and a decimal fraction. Each round clears the prompter and then
    // expects two messages, one from save and one from load.
    for (const char* code : {"12A", "", "1.5"}) {
        prompter.clear();
        EXPECT_EQ(c->save(code, "X", true), CustomerConditions::SaveResult::Refused) << code;
        EXPECT_FALSE(c->load(code, "X")) << code;
        ASSERT_EQ(prompter.messages().size(), 2) << code;
        EXPECT_TRUE(prompter.messages().first().contains("keine ganze Zahl")) << code;
    }
    // A successful load sets discounts and fixed prices to 0 before filling them, so unchanged
    // values show that the code is checked before that reset.
    EXPECT_EQ(rab(5), 5) << "nothing was reset";
    EXPECT_EQ(fpreis("A1"), 3);
}

TEST_F(ConditionsTest, LoadingSetsDiscountsMirrorsAndFixedPrices) {
    // The groups start at 50, so a group that load passes over would keep 50 instead of ending at
    // 0.
    for (int pg : {1, -1, 2, -2, 3})
        group(pg, 50);
    article("1234567890", "CARTON1", 8);
    article("B", "", 0);
    article("C", "B", 0);
    article("D", "", 5);
    // Only the positive groups are listed; -1 and -2 must take their discounts from 1 and 2. The
    // heading "rab" is in lower case, where savedSheet looks for "Rab".
    workbook(rabatFile("123.xlsx"), "rabat",
             {{"PG", "Neve", "rab", "alias"}, {1.0, "Egy", 4.0, "A"}, {2.0, "", 2.5, ""}});
    // The first article gets 1.25 by its BSNR and then 0.75 through CARTON1, its BSNR2, so the
    // later row wins. The empty price of B counts as 0. The blank number ends the list, so D's 4.0
    // is not read and its old 5 stays reset to 0.
    workbook(rabatFile("123f.xlsx"), "Fix",
             {{"BSNR", "Preis"}, {"1234567890", 1.25}, {"B", QVariant()}, {"CARTON1", 0.75}, {"", 9.0}, {"D", 4.0}});
    const auto r = c->load("00123", "Száz Huszonhárom");
    ASSERT_TRUE(r);
    EXPECT_EQ(rab(1), 4);
    EXPECT_EQ(rab(-1), 4);
    EXPECT_EQ(rab(2), 2.5);
    EXPECT_EQ(rab(-2), 2.5);
    EXPECT_EQ(rab(3), 0) << "groups not in the workbook are 0";
    EXPECT_EQ(fpreis("1234567890"), 0.75) << "the carton number's price comes last";
    EXPECT_EQ(fpreis("C"), 0) << "matched by BSNR2 = B with the price 0";
    EXPECT_EQ(fpreis("D"), 0) << "the list ends at the first empty order number";
    // The rows before the blank number: 1234567890, B and CARTON1.
    EXPECT_EQ(c->fixedPrices().size(), 3);
    EXPECT_EQ(c->loadedName(), "Száz Huszonhárom");
    EXPECT_EQ(labels, QStringList{"Száz Huszonhárom"});
    EXPECT_EQ(prompter.messages().last(), "Konditionnen sind fertig!");
}

TEST_F(ConditionsTest, MissingOrDamagedWorkbooksLeaveTheirPartAtZero) {
    group(1, 50);
    group(-1, 50);
    article("A", "", 7);
    article("B", "", 0);
    // Conditions of another customer must not leak into this one.
    workbook(rabatFile("8.xlsx"), "rabat", {{"PG", "rab"}, {1.0, 33.0}});

    // One state of the two workbooks of customer 9 with the values and messages load must leave.
    // The cases share one data set, so the price 2 set for B in one case must be back at 0 in the
    // next.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        double rab1, fixA, fixB;
        QStringList messages;
    } cases[] = {
        {"no workbooks", [] {}, 0, 0, 0,
         QStringList{"Es gibt noch keinen gespeicherten Rabatt für diesen Kunde!\n9 Kilenc",
                     "Kilenc Die Kunde hat keinen Fis-Preis festgelegt!", "Konditionnen sind fertig!"}},
        {"fixed prices only",
         [&] {
             workbook(rabatFile("9f.xlsx"), "Fix", {{"BSNR", "Preis"}, {"B", 2.0}});
         },
         0, 0, 2,
         QStringList{"Es gibt noch keinen gespeicherten Rabatt für diesen Kunde!\n9 Kilenc",
                     "Konditionnen sind fertig!"}},
        {"discount sheet missing",
         [&] {
             workbook(rabatFile("9.xlsx"), "Munka1", {{"PG", "rab"}, {1.0, 10.0}});
         },
         0, 0, 0,
         QStringList{"Kérem ellenőrizze a file elérési útvonalát!!",
                     "Kilenc Die Kunde hat keinen Fis-Preis festgelegt!", "Konditionnen sind fertig!"}},
        {"text where a discount belongs",
         [&] {
             // The row for group 1 is valid, yet its 10 must not be applied: one bad discount
             // refuses the whole sheet. The fixed prices are still loaded.
             workbook(rabatFile("9.xlsx"), "rabat", {{"PG", "rab"}, {1.0, 10.0}, {2.0, "tíz"}});
             workbook(rabatFile("9f.xlsx"), "Fix", {{"BSNR", "Preis"}, {"B", 2.0}});
         },
         0, 0, 2, QStringList{"Kérem ellenőrizze a file elérési útvonalát!!", "Konditionnen sind fertig!"}},
        {"damaged fixed prices",
         [&] {
             workbook(rabatFile("9.xlsx"), "rabat", {{"PG", "rab"}, {1.0, 10.0}});
             // The same rule for fixed prices: A's valid 1.0 is dropped because of the text in B's
             // row, while the discount of 10 stays.
             workbook(rabatFile("9f.xlsx"), "Fix", {{"BSNR", "Preis"}, {"A", 1.0}, {"B", "drága"}});
         },
         10, 0, 0, QStringList{"Fehler!", "Konditionnen sind fertig!"}},
    };
    for (const Case& k : cases) {
        // Removes what the previous case wrote; otherwise a case that expects a missing workbook
        // would find the old one.
        QFile::remove(rabatFile("9.xlsx"));
        QFile::remove(rabatFile("9f.xlsx"));
        prompter.clear();
        k.prepare();
        // Load counts as successful even when a workbook is missing or refused; only the messages
        // tell.
        ASSERT_TRUE(c->load("9", "Kilenc")) << k.what;
        EXPECT_EQ(rab(1), k.rab1) << k.what;
        EXPECT_EQ(rab(-1), k.rab1) << k.what;
        EXPECT_EQ(fpreis("A"), k.fixA) << k.what;
        EXPECT_EQ(fpreis("B"), k.fixB) << k.what;
        // Each message as the program words it, then (for a refused file) which file and rows.
        ASSERT_EQ(prompter.messages().size(), k.messages.size()) << k.what;
        for (int i = 0; i < k.messages.size(); ++i) {
            const QString shown = prompter.messages()[i];
            // Compares as many lines as the expected text has. One with a single \n is checked
            // against the first two lines shown, and further lines are ignored.
            EXPECT_EQ(shown.section('\n', 0, k.messages[i].count('\n')), k.messages[i]) << k.what;
            if (i == 0) {
                // The path without its extension is the start of both 9.xlsx and 9f.xlsx, so the
                // check fits whichever workbook the message is about.
                EXPECT_TRUE(shown.contains(rabatFile("9"))) << k.what << ": " << shown.toStdString();
            }
        }
    }
}

TEST_F(ConditionsTest, ResetZeroesEverythingAndBlanksTheName) {
    group(4, 20);
    article("A", "", 3);
    // A row in k005 shows that reset empties this table too, not only the discounts and fixed
    // prices.
    Row k;
    k.set("BSNR", "A");
    k.set("K005", 3.0);
    store().insert("k005", k);
    ASSERT_TRUE(c->reset());
    EXPECT_EQ(rab(4), 0);
    EXPECT_EQ(fpreis("A"), 0);
    EXPECT_EQ(store().count("k005"), 0);
    // The stored name becomes a single space, while the callback reports an empty string.
    EXPECT_EQ(SettingsKey::open(false)->readString("rabnev"), QString(" "));
    EXPECT_EQ(labels, QStringList{QString()});
}

} // namespace
