// The customer, discount, save and open windows driven as a user would.
#include "../sales/SalesFixture.h"

#include "sales/SavedOrders.h"
#include "sales/gui/SalesRowModel.h"
#include "sales/gui/TFrmmegnyit.h"
#include "sales/gui/TFrmrabat.h"
#include "sales/gui/TFrmvevok.h"
#include "sales/gui/Tfrmmentes.h"
#include "sales/gui/Tfrmrvevok.h"
#include "support/GuiApplication.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace hv;
using namespace hv::test;

namespace {

// Three customers are there before each test. Their codes are text and sort as such: 120, 35, 7.
struct SalesWindows : SalesTest {
    static void SetUpTestSuite() { hvtest::ensureGuiApplication(); }
    FilePresenter presenter = FilePresenter::none();

    void SetUp() override {
        SalesTest::SetUp();
        customer("120", "Kovács Ablak");
        customer("35", "Körte Bt.");
        customer("7", "Lukács");
    }
    // Typed key by key, accents included (which the test library's key clicks cannot send).
    static void type(QWidget* w, const QString& text) {
        w->setFocus();
        for (QChar c : text) {
            // For ASCII the key code is the capital letter, so a gives Qt::Key_A, 65. An accented
            // letter has no such code here and goes out as key 0; the widget takes the letter from
            // the event's text.
            const int key = c.unicode() < 128 ? QChar(c).toUpper().unicode() : 0;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    }
    static void showActive(QWidget* w) {
        w->show();
        // QApplication::focusWidget() gives a widget only while a window of the program is active,
        // so the tests wait here before they type or check the focus.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    static QString selected(QTableView* g, int column) {
        return g->model()->index(g->currentIndex().row(), column).data().toString();
    }
};

TEST_F(SalesWindows, CustomerWindowEntryRulesSearchAndNewCustomer) {
    TFrmvevok w(*dm, prompter, presenter);
    showActive(&w);
    ASSERT_EQ(w.model()->rowCount(), 3);

    type(w.SearchName, QStringLiteral("Kö"));
    EXPECT_EQ(selected(w.DBGrid, 1), "Körte Bt.");
    // No code begins with 2. As text the order is 120, 2, 35, 7, so the search stops at the next
    // code there is.
    type(w.SearchCode, "2");
    EXPECT_EQ(selected(w.DBGrid, 0), "35") << "code order: 35 follows 2";

    QTest::mouseClick(w.BtnNew, Qt::LeftButton);
    EXPECT_TRUE(w.inserting());
    type(w.field("Vevokod"), "9a 1");
    EXPECT_EQ(w.field("Vevokod")->text(), "9 1") << "a letter is refused, a blank taken";
    // The phone field drops the dash and the letter as they are typed and keeps the blank: 06-1 x2
    // becomes 061 2.
    type(w.field("Tel"), "06-1 x2");
    EXPECT_EQ(w.field("Tel")->text(), "061 2");
    type(w.field("Vevonev"), "Új Vevő");
    QTest::keyClick(w.field("Vevonev"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.field("Isz")) << "Enter moves to the next field";
    QTest::mouseClick(w.NavPost, Qt::LeftButton);
    ASSERT_TRUE(store().findFirst("vevo", "Vevokod", "9 1"));
    EXPECT_EQ(store().findFirst("vevo", "Vevokod", "9 1")->value("Tel").toString(), "061 2");
    EXPECT_EQ(selected(w.DBGrid, 0), "9 1");

    // Changing a field and moving away stores it.
    type(w.field("Varos"), "Pécs");
    QTest::mouseClick(w.NavFirst, Qt::LeftButton);
    EXPECT_EQ(store().findFirst("vevo", "Vevokod", "9 1")->value("Varos").toString(), "Pécs");

    // The answer is queued before the click, as the question is asked within it. The new customer
    // made four, so one deletion leaves three.
    prompter.push(true); // "Möchten Sie es löschen?"
    QTest::mouseClick(w.BtnDelete, Qt::LeftButton);
    EXPECT_EQ(store().count("vevo"), 3);
}

TEST_F(SalesWindows, CustomerPickDialogHandsBackTheCurrentCustomer) {
    Tfrmrvevok d(*dm);
    showActive(&d);
    type(d.Search, "L");
    QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    ASSERT_TRUE(d.chosen());
    EXPECT_EQ(d.chosen()->code, "7");
    EXPECT_EQ(d.chosen()->name, "Lukács");
}

// Group -5 is the mirror of group 5: the test edits 5 to 12.5 and looks for the same discount in
// -5 after the window is closed. Of the four groups the filter lets through 1 and 5; 300 and -5
// lie outside its ranges.
TEST_F(SalesWindows, DiscountWindowEditsGroupsAndCopiesMirrorsOnClose) {
    group(1, 0, "A");
    group(5, 0, "B");
    group(-5, 0, "B");
    group(300, 0, "C");
    CustomerConditions conditions(*dm, prompter);
    TFrmrabat w(*dm, prompter, conditions, presenter);
    bool closed = false;
    w.afterClose = [&] { closed = true; };
    showActive(&w);
    EXPECT_EQ(w.model()->rowCount(), 2) << "the filter shows 1-199 and above 900";
    EXPECT_FALSE(w.BoxNewGroup->isVisible());
    EXPECT_FALSE(w.BtnFixed->isEnabled()) << "no fixed-price window attached";

    const int row = w.model()->find("PG", 5);
    // The decimal sign depends on the locale, so the edit is tried with a comma and, if that is
    // refused, with a point.
    ASSERT_TRUE(w.model()->setData(w.model()->index(row, 3), "12,5") ||
                w.model()->setData(w.model()->index(row, 3), "12.5"));
    EXPECT_EQ(rab(5), 12.5);
    EXPECT_TRUE(w.LName->text().isEmpty());

    // The click goes to the left end of the check box, 8 pixels in, where the box is drawn; the
    // middle of a wide widget may miss it.
    QTest::mouseClick(w.ChkFilter, Qt::LeftButton, {}, QPoint(8, w.ChkFilter->height() / 2));
    EXPECT_EQ(w.model()->rowCount(), 4);

    w.ActNewGroup->trigger();
    EXPECT_TRUE(w.BoxNewGroup->isVisible());
    EXPECT_FALSE(w.BtnOK->isEnabled());
    // Typing refuses the letter but takes digits and the minus sign. Whether the number is in
    // range is checked on the OK button: 200 is refused and 199 is taken.
    type(w.ECode, "2x0-0");
    EXPECT_EQ(w.ECode->text(), "20-0");
    w.ECode->clear();
    type(w.ECode, "200");
    type(w.EName, "Neu");
    QTest::mouseClick(w.BtnNewOK, Qt::LeftButton);
    EXPECT_EQ(prompter.messages().last(), "Csoportkód 1 és 200 közé eshet!");
    EXPECT_EQ(QApplication::focusWidget(), w.ECode);
    w.ECode->clear();
    type(w.ECode, "199");
    QTest::mouseClick(w.BtnNewOK, Qt::LeftButton);
    EXPECT_FALSE(w.BoxNewGroup->isVisible());
    EXPECT_TRUE(w.BtnOK->isEnabled());
    EXPECT_EQ(rab(-199), 0);

    QTest::mouseClick(w.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(closed);
    EXPECT_EQ(rab(-5), 12.5) << "closing copies the discount into the mirror group";
}

TEST_F(SalesWindows, DiscountWindowLoadsTheChosenCustomersConditions) {
    group(4, 30);
    group(-4, 30);
    // The workbook lists only group 4, yet -4 must change from 30 to 8 too: loading carries the
    // value into the mirror.
    workbook(root("rabat/35.xlsx"), "rabat", {{"PG", "rab"}, {4.0, 8.0}});
    CustomerConditions conditions(*dm, prompter);
    QString orderLabel;
    conditions.onLoadedNameChanged = [&](const QString& n) { orderLabel = n; };
    TFrmrabat w(*dm, prompter, conditions, presenter);
    w.pickCustomer = [] { return std::optional<Tfrmrvevok::Pick>({"35", "Körte Bt."}); };
    showActive(&w);
    QTest::mouseClick(w.BtnLoad, Qt::LeftButton);
    EXPECT_EQ(rab(4), 8);
    EXPECT_EQ(rab(-4), 8);
    EXPECT_EQ(w.LName->text(), "Körte Bt.");
    EXPECT_EQ(orderLabel, "Körte Bt.");
    // The cell text may be padded with blanks, so they are taken out before it is compared with
    // the locale's form of 8.00.
    EXPECT_EQ(w.model()->index(w.model()->find("PG", 4), 3).data().toString().remove(' '),
              QLocale().toString(8.0, 'f', 2));

    // The surcharge: a double click opens the field, leaving it stores the value.
    QTest::mouseDClick(w.ESurcharge, Qt::LeftButton);
    EXPECT_FALSE(w.ESurcharge->isReadOnly());
    w.ESurcharge->selectAll();
    QTest::keyClicks(w.ESurcharge, "7");
    QTest::keyClick(w.ESurcharge, Qt::Key_Return);
    EXPECT_EQ(dm->tarolo().value("Grupp5").toDouble(), 7.0);
    EXPECT_TRUE(w.ESurcharge->isReadOnly());
}

TEST_F(SalesWindows, DiscountWindowSavesForACustomerSortsAndResets) {
    // The aliases run against the codes, Z for 3 and A for 4, so each sort order puts another
    // group first.
    group(3, 1.5, "Z");
    group(4, 0.5, "A");
    article("P", {}, 9);
    CustomerConditions conditions(*dm, prompter);
    TFrmrabat w(*dm, prompter, conditions, presenter);
    w.pickCustomer = [] { return std::optional<Tfrmrvevok::Pick>({"120", "Kovács Ablak"}); };
    showActive(&w);

    QTest::mouseClick(w.BtnSort, Qt::LeftButton);
    EXPECT_FALSE(w.codeOrder());
    EXPECT_EQ(w.model()->rowAt(0)->value("PG").toInt(), 4) << "alias order";
    QTest::mouseClick(w.BtnSort, Qt::LeftButton);
    EXPECT_EQ(w.model()->rowAt(0)->value("PG").toInt(), 3);

    w.ActSave->trigger();
    EXPECT_EQ(prompter.messages().last(), "Az mentés sikeresen befejeződött!");
    EXPECT_TRUE(QFile::exists(root("rabat/120.xlsx")));

    QTest::mouseClick(w.BtnStandard, Qt::LeftButton);
    EXPECT_EQ(rab(3), 0);
    EXPECT_EQ(fpreis("P"), 0);
    EXPECT_EQ(w.model()->index(0, 3).data().toString().trimmed(), QLocale().toString(0.0, 'f', 2));

    // Loads the workbook written a few steps before. Group 3 gets its 1.5 back, while group 4
    // stays at the 0 from the reset, as the file has no value for it.
    QTest::mouseClick(w.BtnLoad, Qt::LeftButton);
    EXPECT_EQ(rab(3), 1.5);
    EXPECT_EQ(rab(4), 0) << "0.5 rounds to 0 and was not saved";
}

TEST_F(SalesWindows, SaveDialogAndOpenWindowRoundTrip) {
    article("ABCDEFGH");
    article("B");
    put("osszesit", {{"ABCDEFGH", 2}, {"B", 1}});
    // Customer 7 is planted as the older choice; the open window must start on 35 instead, the
    // customer of the later save.
    ASSERT_TRUE(dm->postTarolo({{"Vevo", "7"}})); // chosen in the open window some time before
    // The save and open dialogs share this object, and it carries the state between them: opening
    // an order marks it as reopened, and the save dialog goes by that the next time it is shown.
    SavedOrders orders(*dm, prompter);
    CustomerConditions conditions(*dm, prompter);
    Tfrmmentes save(*dm, prompter, orders);
    showActive(&save);
    EXPECT_TRUE(save.DBGrid->isVisible());
    EXPECT_FALSE(save.BtnSaveAs->isEnabled());
    save.DBGrid->selectRow(save.model()->find("Vevokod", "35"));
    QTest::mouseClick(save.BtnSave, Qt::LeftButton);
    EXPECT_FALSE(save.isVisible());
    ASSERT_EQ(orders.headers().size(), 1);
    const int n = orders.headers().first().rszam;
    EXPECT_EQ(prompter.messages().last(), QString("A rendelés száma: %1").arg(n));

    // Browsing from the main menu cannot open or delete.
    TFrmmegnyit open(*dm, prompter, orders, conditions, presenter);
    open.setBrowseOnly(true);
    showActive(&open);
    EXPECT_EQ(open.CbCustomer->currentData().toString().trimmed(), "35") << "starts on the customer just saved for";
    EXPECT_FALSE(open.BtnOpen->isEnabled());
    EXPECT_FALSE(open.BtnDelete->isEnabled());
    // Browse-only lasts for one showing: closing the window lifts it, so the open button works the
    // next time.
    open.reject();
    EXPECT_TRUE(open.BtnOpen->isEnabled());

    showActive(&open);
    ASSERT_EQ(open.model()->rowCount(), 1);
    EXPECT_EQ(selected(open.DBGrid, 1), "Körte Bt.");
    QTest::mouseClick(open.BtnOpen, Qt::LeftButton);
    EXPECT_TRUE(open.opened());
    EXPECT_EQ(read("reszosszesit"), (Lines{{"ABCDEFGH", 2}, {"B", 1}}));

    showActive(&save);
    EXPECT_FALSE(save.DBGrid->isVisible()) << "the reopened order is saved over itself";
    EXPECT_TRUE(save.BtnSaveAs->isEnabled());
    EXPECT_EQ(save.lszam->text(), QString::number(n));
    EXPECT_EQ(save.Lvevo->text(), "Körte Bt.");
    // Saving under a new number drops the tie to the reopened order, so the customer list comes
    // back for a fresh choice.
    QTest::mouseClick(save.BtnSaveAs, Qt::LeftButton);
    EXPECT_TRUE(save.DBGrid->isVisible());
    EXPECT_FALSE(orders.reopened());
}

} // namespace
