// The stock booking, warehouse and profile data sheet windows, offscreen:
// what their controls show and do.
#include "orders/OrderFixture.h"

#include "masterdata/ProfileSheets.h"
#include "masterdata/gui/ConverterPage.h"
#include "masterdata/gui/TFrmprofil.h"
#include "masterdata/gui/TFrmprofilneve.h"
#include "masterdata/gui/Tfrmconvertal.h"
#include "orders/StockCheck.h"
#include "orders/gui/OrderGridModel.h"
#include "orders/gui/TFrmkigyujt.h"
#include "orders/gui/TFrmraktar.h"
#include "orders/gui/Tfrmkeszlet.h"
#include "platform/StoredPassword.h"
#include "session/AppContext.h"
#include "support/GuiApplication.h"
#include "ui/GridNavigator.h"
#include "ui/ListTableModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace hv;

namespace {

// Opens each window directly on a test database, works its controls and then compares the list
// model with the stored data. The helpers put stock rows in, read one back and turn a model column
// into strings, so a filter or a booking can be checked as a short list. Window switches such as
// mode, read-only state and hooks are set before show(). Questions a user would answer come from
// the scripted prompter or from a replaced callback, so no test waits for input.
struct Windows : test::OrderTest {
    static void SetUpTestSuite() { hvtest::ensureGuiApplication(); }
    // Inserts one row for each number and does not look for an existing one, so calling it twice
    // with the same number leaves two rows.
    void stock(const test::Lines& l) {
        for (auto it = l.begin(); it != l.end(); ++it) {
            Row r;
            r.set("Bsnr", it.key());
            r.set("Darab", it.value());
            store().insert("keszlet", r);
        }
    }
    // The result of the lookup is dereferenced at once, so the number must have a stock row. A
    // quantity of zero is still a row.
    int stockOf(const QString& bsnr) { return store().findFirst("keszlet", "Bsnr", bsnr)->value("Darab").toInt(); }
    static QStringList column(const ListTableModel* m, int c) {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->cell(r, c).toString();
        return out;
    }
};

TEST_F(Windows, StockBookingWindowDeductsOnceAndFilters) {
    article("A");
    article("B");
    order({{"A", 4}, {"B", 9}});
    // A has 10 for 4 ordered, so it is available. B has 2 for 9 ordered, so it is short. Each
    // filter below must therefore keep exactly one of them.
    stock({{"A", 10}, {"B", 2}});
    Tfrmkeszlet w(*dm, prompter);
    w.setMode(StockMode::Receive);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Lager bestand");
    EXPECT_EQ(column(w.model(), 0), (QStringList{"A", "B"}));
    EXPECT_TRUE(w.BtnAbrechn->isEnabled());

    w.Rgartikel->button(2)->click(); // "Fehlen"
    EXPECT_EQ(column(w.model(), 0), QStringList{"B"});
    w.Rgartikel->button(1)->click(); // "Ver fügbar"
    EXPECT_EQ(column(w.model(), 0), QStringList{"A"});

    // Clicked while the filter shows only A, yet B is booked as well: the deduction covers the
    // whole order and not the visible rows. A becomes 10 - 4 = 6, and B stops at 0 instead of
    // going to 2 - 9 = -7. The button then switches itself off, so the same order is not deducted
    // twice.
    QTest::mouseClick(w.BtnAbrechn, Qt::LeftButton);
    EXPECT_FALSE(w.BtnAbrechn->isEnabled());
    EXPECT_TRUE(w.BtnVermehr->isEnabled());
    EXPECT_EQ(stockOf("A"), 6);
    EXPECT_EQ(stockOf("B"), 0);
    // Back to all lines, so that column 5 shows the new stock of both articles.
    w.Rgartikel->button(0)->click();
    EXPECT_EQ(column(w.model(), 5), (QStringList{"6", "0"}));
}

TEST_F(Windows, WarehouseWindowFiltersAndGuardsTheWholeStock) {
    article("A");
    // Only A is in the catalogue. B and C have just a stock row and must still be listed.
    stock({{"A", 10}, {"B", 0}, {"C", 3}});
    TFrmraktar w(*dm, prompter);
    w.show();
    EXPECT_EQ(column(w.model(), 0), (QStringList{"A", "B", "C"}));

    // The bound edits take digits only; other keys beep.
    w.Enagyobb->clear();
    QTest::keyClicks(w.Enagyobb, "4x");
    EXPECT_EQ(w.Enagyobb->text(), "4");
    EXPECT_EQ(prompter.beeps(), 1);
    // The limit is exclusive in name and is tested with 10, 0 and 3 against 4, so only A remains.
    w.Rgartikel->button(1)->click(); // "Mehr als" 4
    EXPECT_EQ(column(w.model(), 0), QStringList{"A"});

    w.Rgartikel->button(0)->click();
    // Searching moves the current row and filters nothing, so the list is first set back to all
    // rows, where B stands at index 1.
    QTest::keyClicks(w.Suchen, "B");
    EXPECT_EQ(w.Grid->currentIndex().row(), 1);

    StoredPassword::reset(StoredPassword::Kind::Warehouse);
    // This answer differs from the accepted one further down only in letter case, so the
    // comparison must be case-sensitive. After the refusal all three rows are still stored.
    w.askPassword = [] { return std::optional<QString>("FENZOL"); };
    w.gesamtBestandClick();
    EXPECT_EQ(prompter.messages().last(), "A jelszó hibás");
    EXPECT_EQ(store().count("keszlet"), 3);
    // The callback still gives the wrong answer here, yet the row with quantity zero goes: only
    // clearing the whole stock depends on the password.
    w.nullWertClick();
    EXPECT_EQ(column(w.model(), 0), (QStringList{"A", "C"}));
    w.askPassword = [] { return std::optional<QString>("fenzol"); };
    w.gesamtBestandClick();
    EXPECT_EQ(w.model()->rowCount(), 0);
}

TEST_F(Windows, DataSheetWindowModes) {
    ProfileSheets sheets(*dm, prompter);
    ASSERT_TRUE(sheets.addPosition("A"));
    ASSERT_TRUE(sheets.addPosition("B"));
    ASSERT_TRUE(sheets.createProfile("Erstes"));
    TFrmprofil w(sheets, prompter);
    // Attached before the checks, so that a missing hook cannot be the reason why BtnNamen is
    // disabled in read-only mode.
    w.onProfileNames = [] {};

    w.setReadOnly(true);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Profil datenblatt");
    // A new profile has one row for each position, and "*" stands in every row that has no article
    // number yet.
    EXPECT_EQ(column(w.model(), 1), (QStringList{"*", "*"}));
    for (QPushButton* b : {w.BtnEinfuegen, w.BtnZustande, w.BtnNamen, w.BtnKopiren})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(w.model()->flags(w.model()->index(0, 1)) & Qt::ItemIsEditable);
    w.hide();

    w.setReadOnly(false);
    w.show();
    EXPECT_TRUE(w.BtnKopiren->isEnabled());
    EXPECT_FALSE(w.BtnZustande->isEnabled()); // until a name is typed
    QTest::keyClicks(w.ProfilName, "Zweites");
    ASSERT_TRUE(w.BtnZustande->isEnabled());
    QTest::mouseClick(w.BtnZustande, Qt::LeftButton);
    EXPECT_EQ(w.Profil->currentText(), "Zweites");
    // The new profile gets a row for both existing positions, becomes the selected one and empties
    // the name field, which is ready for the next name.
    EXPECT_EQ(w.model()->rowCount(), 2);
    EXPECT_TRUE(w.ProfilName->text().isEmpty());

    // While a panel is open the list and the other buttons rest.
    QTest::mouseClick(w.BtnKopiren, Qt::LeftButton);
    EXPECT_TRUE(w.CopyPanel->isVisible());
    EXPECT_FALSE(w.Profil->isEnabled());
    EXPECT_FALSE(w.BtnDrucken->isEnabled());
    QTest::mouseClick(w.BtnMegse, Qt::LeftButton);
    EXPECT_FALSE(w.CopyPanel->isVisible());
    EXPECT_TRUE(w.Profil->isEnabled());
}

// Enter in "Suchen:" only searches; the data sheet changes through "Einfügen"
// or the navigator's edit and post, and cancel drops what was typed.
TEST_F(Windows, DataSheetSearchNeverWritesOnEnter) {
    ProfileSheets sheets(*dm, prompter);
    ASSERT_TRUE(sheets.addPosition("A"));
    ASSERT_TRUE(sheets.createProfile("Erstes"));
    Row a;
    a.set("BSNR", "NEU1");
    a.set("ARTIKEL", "ALT77");
    a.set("PE", 1);
    // Inserted by hand so that ARTIKEL and BSNR differ. Finding NEU1 by typing "alt77" then proves
    // that the search looks at ARTIKEL and ignores case.
    store().insert("arlista", a);
    article("NEU2");
    TFrmprofil w(sheets, prompter);
    w.onProfileNames = [] {};
    w.setReadOnly(false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Reads the model anew at each call, so it shows the value after the latest step.
    auto bsnr = [&] { return w.model()->cell(0, 1).toString(); };
    ASSERT_EQ(bsnr(), "*");

    w.Suchen->setFocus();
    QTest::keyClicks(w.Suchen, "alt77");
    QTest::keyClick(w.Suchen, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.FoundBsnr->text(), "NEU1");
    EXPECT_EQ(bsnr(), "*") << "Enter wrote into the data sheet";
    QTest::mouseClick(w.BtnEinfuegen, Qt::LeftButton);
    EXPECT_EQ(bsnr(), "NEU1");

    ASSERT_NE(w.Navigator->edit, nullptr);
    struct Case {
        QToolButton* finish;
        // The order of the cases matters. Cancel runs first and must leave NEU1, then post writes
        // NEU2. The other way round, cancel would find NEU2 already there and the check could not
        // tell a dropped edit from a saved one.
        const char* expected;
    } cases[] = {{w.Navigator->cancel, "NEU1"}, {w.Navigator->post, "NEU2"}};
    for (const Case& c : cases) {
        w.Grid->setCurrentIndex(w.model()->index(0, 0));
        QTest::mouseClick(w.Navigator->edit, Qt::LeftButton);
        QWidget* editor = QApplication::focusWidget();
        // The search field is a line edit too, so the focused widget must also lie inside the grid
        // before the test types into it.
        ASSERT_TRUE(editor && w.Grid->viewport()->isAncestorOf(editor));
        auto* line = qobject_cast<QLineEdit*>(editor);
        ASSERT_TRUE(line);
        line->selectAll();
        QTest::keyClicks(line, "NEU2");
        QTest::mouseClick(c.finish, Qt::LeftButton);
        EXPECT_EQ(bsnr(), c.expected);
    }

    w.hide();
    w.setReadOnly(true);
    w.show();
    EXPECT_FALSE(w.Navigator->edit->isVisible());
}

TEST_F(Windows, ExchangeDialogExchangesForTheChosenProfile) {
    for (const char* n : {"Alpha", "Beta"}) {
        Row p;
        p.set("Nev", n);
        store().insert("profilnev", p);
    }
    converter({{"R1", ""}});
    // The row links profile 2 and position 1 to P1. R1 is the first converter position, so
    // exchanging for the second profile turns R1 into P1.
    Row s;
    s.set("Ind", 2);
    s.set("Sorsz", 1);
    s.set("Bsnr", "P1");
    store().insert("profil", s);
    article("R1");
    article("P1");
    order({{"R1", 4}});
    setTarolo("Profil", 1);

    Tfrmconvertal w(*oc);
    EXPECT_EQ(w.windowTitle(), "Profil einstellung");
    w.choice().prepare(2, {});
    w.fillList();
    EXPECT_EQ(w.Profil->currentText(), "Alpha");
    // Leaving through this button must not store the choice, so the profile stays at 1. The choice
    // is then prepared again for the second attempt.
    w.BtnAbrechen->click();
    EXPECT_EQ(dm->tarolo().value("Profil").toInt(), 1);

    w.choice().prepare(2, {});
    w.fillList();
    const int beta = w.Profil->findText("Beta");
    w.Profil->setCurrentIndex(beta);
    // QComboBox emits activated() only for a user's choice and not for setCurrentIndex(), so the
    // signal is sent by hand.
    Q_EMIT w.Profil->activated(beta);
    w.BtnTauschen->click();
    EXPECT_EQ(order(), (test::Lines{{"P1", 4}}));
    EXPECT_EQ(dm->tarolo().value("Profil").toInt(), 2);
    EXPECT_FALSE(taroloFlag("Konv"));
}

TEST_F(Windows, ConverterPageAndProfileNames) {
    ProfileSheets sheets(*dm, prompter);
    ASSERT_TRUE(sheets.addPosition("A"));
    const auto alpha = sheets.createProfile("Alpha");
    const auto beta = sheets.createProfile("Beta");
    ASSERT_TRUE(alpha && beta);

    ConverterPage page(sheets);
    page.show();
    QTest::mouseClick(page.BtnUj, Qt::LeftButton);
    ASSERT_EQ(page.model()->rowCount(), 2);
    EXPECT_EQ(sheets.sheet(*beta).size(), 2); // every profile got a row for it
    // The page stores the typed text in capitals: "b2" comes back as "B2" from the positions.
    ASSERT_TRUE(page.model()->setData(page.model()->index(1, 1), "b2"));
    EXPECT_EQ(sheets.positions().last().rehau, "B2");
    page.Grid->setCurrentIndex(page.model()->index(0, 0));
    // Removing a position also removes its row from the profiles' sheets: two rows become one, and
    // B2 moves up to the first place.
    QTest::mouseClick(page.BtnTorles, Qt::LeftButton);
    EXPECT_EQ(column(page.model(), 1), QStringList{"B2"});
    EXPECT_EQ(sheets.sheet(*alpha).size(), 1);

    TFrmprofilneve names(sheets);
    names.show();
    EXPECT_EQ(column(names.model(), 1), (QStringList{"Alpha", "Beta"}));
    ASSERT_TRUE(names.model()->setData(names.model()->index(0, 1), "Aurora"));
    EXPECT_EQ(sheets.profile(*alpha)->nev, "Aurora");
    names.Grid->setCurrentIndex(names.model()->index(1, 0));
    // The answer must be queued before the click, because the deletion asks for confirmation while
    // the click is being handled.
    prompter.push(true);
    QTest::mouseClick(names.BtnLoeschen, Qt::LeftButton);
    EXPECT_FALSE(names.isVisible());
    EXPECT_FALSE(sheets.profile(*beta));
}

TEST_F(Windows, OrderWindowMarksLinesShortInStock) {
    article("A");
    article("B");
    order({{"A", 4}, {"B", 1}});
    stock({{"A", 1}, {"B", 5}});
    AppContext ctx;
    ctx.dm = dm;
    ctx.prompter = &prompter;
    ctx.folders = dm->folders();
    ctx.orders = oc.get();
    TFrmkigyujt w(ctx);
    // The hook returns a tip for each article number that needs a mark, and lines absent from the
    // map stay plain. A needs 4 and has 1, so its tip is 3. B needs 1 and has 5, so it gets
    // neither colour nor tip.
    w.lineMarks = [this](OrderGrid g) {
        QHash<QString, QString> tips;
        for (const StockShortage& s : stockShortages(*dm, g))
            tips.insert(s.bsnr, QString::number(s.missing()));
        return tips;
    };
    w.show();
    w.refreshView();
    OrderGridModel* m = w.model(OrderGrid::Order);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_TRUE(m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ToolTipRole).toString(), "3");
    EXPECT_FALSE(m->data(m->index(1, 0), Qt::BackgroundRole).isValid());
}

} // namespace
