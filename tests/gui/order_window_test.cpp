// The order collection window, offscreen: what it shows and what its buttons do.
#include "OrderWindowFixture.h"

#include "orders/gui/OrderGridModel.h"
#include "orders/gui/TFrmkigyujt.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

using namespace hv;

namespace {

// Drives a real order window over two catalogue articles, A at 2.5 and B at 1000, so that expected
// totals can be worked out by hand. Tests fill the partial list (upper grid, table reszosszesit)
// and the order list (DBGrido, table osszesit) either straight through the store or by typing into
// the grids. When the store changes behind an open window, they call refreshView() before reading
// grids, buttons or status panels. Each test calls open() before it touches w.
struct OrderWindow : test::OrderWindowTest {

    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            // QApplication keeps a reference to argc and the argv pointer for its whole life, so
            // these must be static and not locals. The instance check lets several suites share
            // one application, since Qt allows only one per process.
            static int argc = 1;
            static char name[] = "test_gui";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override {
        OrderTest::SetUp();
        article("A", 1, 1, 2.5);
        article("B", 1, 1, 1000);
        setUpWindowContext();
    }

    // Drops the previous window before building the next, so a test can call it again to check
    // what a reopened window reads back. The wait for activation matters because typing later goes
    // to QApplication::focusWidget(), which is null while no window of the application is active.
    // The assertion leaves only this helper, not the test that called it.
    void open() {
        w.reset();
        w = std::make_unique<TFrmkigyujt>(ctx);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    // Walks the header by visual position and maps each to its logical column, so the result is
    // the order a user sees after dragging columns. Hidden columns are skipped. Asking the model
    // alone would give the built-in order and list the hidden columns too.
    QStringList titles(QTableView* v) {
        QStringList out;
        const QHeaderView* h = v->horizontalHeader();
        for (int visual = 0; visual < h->count(); ++visual) {
            const int logical = h->logicalIndex(visual);
            if (!v->isColumnHidden(logical))
                out << v->model()->headerData(logical, Qt::Horizontal).toString();
        }
        return out;
    }

    // Looks the column up by its title, so callers do not depend on column numbers. Hidden columns
    // are searched too. An unknown title gives an empty string, the same as an empty cell, so
    // compare the result only with text that is not empty.
    QString cell(QTableView* v, int row, const QString& title) {
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (v->model()->headerData(c, Qt::Horizontal).toString() == title)
                return v->model()->index(row, c).data().toString();
        return {};
    }

    // Types into the cell editor that has the focus and commits with Enter.
    void typeIntoEditor(const QString& text) {
        // Lets queued events run first, so that an editor requested by the previous step has
        // opened and taken the focus before it is looked up.
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor)) << "no cell editor open";
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Two rounds, because handling the commit can queue events that queue more. Callers type
        // the order number and then the quantity in consecutive calls, so the next editor must be
        // ready by then.
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

TEST_F(OrderWindow, CaptionsColumnsAndMenus) {
    open();
    EXPECT_EQ(w->windowTitle(), "Hv-Information System NL-HU");
    // Print format 0 shows BSNR and hides the carton number.
    for (QTableView* v : {w->DBGridr, w->DBGrido})
        EXPECT_EQ(titles(v), (QStringList{"Bezeichnung", "BSNR", "PE", "Stc.", "Preis €"}));
    EXPECT_EQ(w->DBGridr->columnWidth(0), 205);
    EXPECT_EQ(w->panel(0)->text(), "Garnitur preis:");
    EXPECT_EQ(w->panel(0)->width(), 130);
    EXPECT_EQ(w->LrabatCaption->text(), "Kunde Rab:");

    // The tag is what a button hands to its handler: clicking the order list's preview button, tag
    // 4, makes onPrint receive 4 at the end of this test. Changing a tag therefore changes what
    // the print hook is told.
    struct Btn {
        QPushButton* b;
        const char* text;
        int tag;
    } buttons[] = {
        {w->partialButtons.print, "D&rucken", 1},  {w->partialButtons.preview, "&Druckseite", 2},
        {w->partialButtons.clear, "&Löschen", 0},  {w->partialButtons.exchange, "&Profiländerung", 1},
        {w->orderButtons.print, "D&rucken", 3},    {w->orderButtons.preview, "Druc&kseite", 4},
        {w->orderButtons.clear, "&Löschen", 0},    {w->orderButtons.exchange, "Profiländerun&g", 2},
        {w->partialButtons.insert, "Einf.", 1},    {w->orderButtons.insert, "Einf.", 1},
        {w->partialButtons.change, "Änderung", 0}, {w->orderButtons.remove, "Lösch.", 0},
        {w->BtnZusammen, "&Zusammen", 0},          {w->BtnZurueck, "Z&urück", 0},
    };
    for (const Btn& b : buttons) {
        // The captions contain umlauts held as char literals, so they are decoded as UTF-8 before
        // the comparison.
        EXPECT_EQ(b.b->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(b.b->property("tag").toInt(), b.tag) << b.text;
    }
    EXPECT_EQ(w->BtnZusammen->toolTip(), "Alkatrész összesítés");
    EXPECT_EQ(w->BtnZurueck->toolTip(), "Új garnitúra");
    EXPECT_EQ(w->partialButtons.exchange->toolTip(), "Alkatrész cserék más profilra");

    QStringList menus;
    for (QAction* a : w->MenuBar->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Auftrag", "Einstellungen", "Lager", "Schließen"}));
    EXPECT_EQ(w->action("actSchliessen")->data().toInt(), 3);

    // Entries whose windows are attached later stay disabled until their hook is set.
    for (const char* name : {"actOeffnen", "actSpeichern", "actExportOber", "actExportUnter", "actMailOber",
                             "actMailUnter", "actJournal", "actRabattAnsehen", "actStandart", "actRabatt", "actDrucker",
                             "actKommission", "actVereinnahmen", "actBestand", "actWareEinnahmen"})
        EXPECT_FALSE(w->action(name)->isEnabled()) << name;
    for (const char* name : {"actKopiren", "actEinlesen", "actUmtausch", "actErgaenzung", "actTableStandard"})
        EXPECT_TRUE(w->action(name)->isEnabled()) << name;
    struct Tagged {
        const char* name;
        const char* text;
        int tag;
    } tagged[] = {{"actKopiren", "Kopiren (floppy)", 1}, {"actExportOber", "Ober table", 1},
                  {"actExportUnter", "Unter table", 0},  {"actMailOber", "Ober table", 2},
                  {"actMailUnter", "Unter table", 3},    {"actKommission", "Kommission", 0},
                  {"actVereinnahmen", "Vereinnahmen", 1}};
    for (const Tagged& t : tagged) {
        EXPECT_EQ(w->action(t.name)->text(), t.text);
        EXPECT_EQ(w->action(t.name)->data().toInt(), t.tag) << t.name;
    }

    // Starts at 0, which is none of the print and preview tags 1 to 4, so a hook that is not
    // called cannot pass the check below.
    int printed = 0;
    w->onPrint = [&](int tag) { printed = tag; };
    w->onStockBooking = [](int) {};
    partial({{"A", 1}});
    // The hooks and the new line reach the enabled states through this call. actKommission was
    // disabled above and becomes available once onStockBooking is set.
    w->refreshView();
    EXPECT_TRUE(w->action("actKommission")->isEnabled());
    ASSERT_TRUE(w->orderButtons.preview->isEnabled());
    w->orderButtons.preview->click();
    EXPECT_EQ(printed, 4);
}

TEST_F(OrderWindow, EnabledStatesFollowTheLists) {
    open();
    EXPECT_FALSE(w->BtnZusammen->isEnabled());
    EXPECT_FALSE(w->partialButtons.change->isEnabled());
    EXPECT_FALSE(w->orderButtons.clear->isEnabled());
    EXPECT_TRUE(w->partialButtons.insert->isEnabled());
    // The two totals differ when empty: the partial list's panel stays blank, while the order
    // list's panel shows a zero amount.
    EXPECT_TRUE(w->panel(1)->text().isEmpty());
    EXPECT_EQ(w->panel(4)->text(), " Pr: 0 EUR");

    partial({{"A", 2}});
    order({{"B", 1234}});
    w->refreshView();
    EXPECT_TRUE(w->BtnZusammen->isEnabled());
    EXPECT_TRUE(w->partialButtons.change->isEnabled());
    EXPECT_TRUE(w->orderButtons.clear->isEnabled());
    EXPECT_FALSE(w->partialButtons.exchange->isEnabled()) << "no converter attached";
    // Two pieces of A at 2.5 give 5, and 1234 pieces of B at 1000 give 1 234 000. The panel groups
    // the thousands, but the grid cell below shows the same amount ungrouped and with two
    // decimals.
    EXPECT_EQ(w->panel(1)->text(), " Pr: 5 EUR");
    EXPECT_EQ(w->panel(4)->text(), " Pr: 1 234 000 EUR");
    EXPECT_EQ(cell(w->DBGrido, 0, "Bezeichnung"), "Artikel B");
    EXPECT_EQ(cell(w->DBGrido, 0, "Preis €"), "1234000,00");
    // The description column is narrow: its whole text is the cell's tip; other cells have none.
    const QModelIndex description = w->DBGrido->model()->index(0, 0);
    EXPECT_EQ(description.data(Qt::ToolTipRole).toString(), "Artikel B");
    EXPECT_FALSE(description.siblingAtColumn(2).data(Qt::ToolTipRole).isValid());
    // Totals wider than their panel are not cut off.
    store().emptyTable("osszesit");
    // The list was emptied first, so this one line makes the whole total: 123456789 x 1000 =
    // 123456789000, long enough to outgrow the panel's usual width.
    order({{"B", 123456789}});
    w->refreshView();
    EXPECT_EQ(w->panel(4)->text(), " Pr: 123456 789 000 EUR");
    // The wider panel gets its geometry through queued layout events, so they must run before the
    // width is measured.
    QApplication::processEvents();
    EXPECT_GE(w->panel(4)->width(), w->panel(4)->sizeHint().width());
    store().emptyTable("osszesit");
    order({{"B", 1234}});
    w->refreshView();

    // An empty optional means that no profile was exchanged. The test needs the hook only to be
    // present, as that is what enables the exchange button at the next refresh.
    w->onProfileExchange = [](int, int) { return std::optional<QString>(); };
    w->refreshView();
    EXPECT_TRUE(w->partialButtons.exchange->isEnabled());

    // Moving in the upper grid asks for the totals after the next post.
    dm->TotalsOnPost = false;
    w->DBGridr->setFocus();
    // The flag was cleared above, so finding it true afterwards must come from focusing the grid
    // and pressing the key.
    QTest::keyClick(w->DBGridr, Qt::Key_Down);
    EXPECT_TRUE(dm->TotalsOnPost);
}

TEST_F(OrderWindow, ProfileFieldWithTheAutomaticExchange) {
    Row p;
    p.set("Nev", "Geneo");
    const qint64 id = store().insert("profilnev", p);
    // The chosen profile is stored by its row id, and the window turns it back into the name
    // "Geneo" for its field.
    setTarolo("Profil", int(id));
    converter({{"A", "B"}});
    partial({{"A", 2}});
    settings->setAutoExchange(true);
    settings->apply();
    // Cleared before opening, so the window does not get an order object from the context. The
    // next steps reach it through w->orders() instead.
    ctx.orders = nullptr;
    open();
    w->orders().startFromConfigurator();
    // Activation runs the automatic exchange: the converter maps A to B, so the line of 2 A
    // becomes 2 B with its quantity kept. It also decides whether the profile field is shown.
    w->FormActivate();
    EXPECT_TRUE(w->Eprofil->isVisible());
    EXPECT_EQ(w->Eprofil->text(), "Geneo");
    EXPECT_EQ(partial(), (test::Lines{{"B", 2}}));
    EXPECT_FALSE(w->partialButtons.exchange->isEnabled()) << "exchanged automatically";

    // There is no apply() here: the next activation picks up the changed setting by itself.
    settings->setAutoExchange(false);
    w->FormActivate();
    EXPECT_FALSE(w->Eprofil->isVisible());
}

TEST_F(OrderWindow, AddingALineByTyping) {
    open();
    QTest::mouseClick(w->partialButtons.insert, Qt::LeftButton);
    // The text must be absent from the catalogue. The new row then disappears from the grid and
    // nothing reaches the table.
    typeIntoEditor("nope");
    EXPECT_TRUE(prompter.messages().last().contains("nicht im Katalog")) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(store().count("reszosszesit"), 0);
    EXPECT_EQ(w->DBGridr->model()->rowCount(), 0) << "an unknown number cancels the new line";

    QTest::mouseClick(w->partialButtons.insert, Qt::LeftButton);
    typeIntoEditor("a"); // the order number ...
    typeIntoEditor("x"); // ... a quantity that is not a whole number ...
    EXPECT_TRUE(prompter.messages().last().startsWith("Die Menge muss eine ganze Zahl sein"));
    EXPECT_EQ(store().count("reszosszesit"), 0);
    // The rejected quantity leaves the line unsaved but still in the grid, so its current cell is
    // edited again. The editor is cleared first, or the 3 would be added to the text already
    // there.
    w->DBGridr->edit(w->DBGridr->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    qobject_cast<QLineEdit*>(editor)->clear();
    typeIntoEditor("3"); // ... and a whole one
    // The typed "a" was matched to article A regardless of case, and the line is saved only now
    // that both values are valid. 3 x 2.5 gives the 7,5 in the panel.
    EXPECT_EQ(partial(), (test::Lines{{"A", 3}}));
    EXPECT_EQ(w->DBGridr->model()->rowCount(), 1);
    EXPECT_TRUE(w->BtnZusammen->isEnabled());
    EXPECT_EQ(w->panel(1)->text(), " Pr: 7,5 EUR");

    // A number the list holds already: the message, and the new line is cancelled in both grids.
    for (OrderGrid g : {OrderGrid::Partial, OrderGrid::Order}) {
        if (g == OrderGrid::Order) {
            order({{"B", 1}});
            w->refreshView();
        }
        QTableView* v = g == OrderGrid::Partial ? w->DBGridr : w->DBGrido;
        const int rows = v->model()->rowCount();
        // The message count is taken before the attempt, so a message from an earlier step cannot
        // pass for the duplicate warning.
        const int shown = int(prompter.messages().size());
        QTest::mouseClick((g == OrderGrid::Partial ? w->partialButtons : w->orderButtons).insert, Qt::LeftButton);
        // The pending line is already a row of the model although it is not stored, so the count
        // rises by one here and must fall back after the duplicate is refused.
        EXPECT_EQ(v->model()->rowCount(), rows + 1);
        typeIntoEditor(g == OrderGrid::Partial ? "a" : "b");
        typeIntoEditor("5");
        ASSERT_GT(prompter.messages().size(), shown);
        EXPECT_TRUE(prompter.messages().last().contains("schon")) << prompter.messages().join('|').toStdString();
        EXPECT_EQ(v->model()->rowCount(), rows) << "the unsaved line is cancelled";
    }
    EXPECT_EQ(partial(), (test::Lines{{"A", 3}}));
    EXPECT_EQ(order(), (test::Lines{{"B", 1}}));

    // Änderung edits the current line's quantity in the order list.
    w->DBGrido->setFocus();
    // The change applies to the current line, so a current index is set before the call.
    // selectAll() further down makes the typed 4 replace the old quantity instead of extending it.
    w->DBGrido->setCurrentIndex(w->DBGrido->model()->index(0, 0));
    w->changeClick(OrderGrid::Order);
    editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    qobject_cast<QLineEdit*>(editor)->selectAll();
    typeIntoEditor("4");
    EXPECT_EQ(order(), (test::Lines{{"B", 4}}));
}

TEST_F(OrderWindow, MergeButton) {
    open();
    partial({{"A", 2}, {"B", 1}});
    order({{"B", 1}});
    w->refreshView();
    ASSERT_TRUE(w->BtnZusammen->isEnabled());
    QTest::mouseClick(w->BtnZusammen, Qt::LeftButton);
    // Lines with the same number are added together and others are carried over: B is 1 + 1 = 2
    // and A comes across as 2. The total is 2 x 2.5 + 2 x 1000 = 2005.
    EXPECT_EQ(order(), (test::Lines{{"A", 2}, {"B", 2}}));
    EXPECT_TRUE(partial().isEmpty());
    EXPECT_EQ(w->DBGridr->model()->rowCount(), 0);
    EXPECT_EQ(w->DBGrido->model()->rowCount(), 2);
    EXPECT_FALSE(w->BtnZusammen->isEnabled());
    EXPECT_EQ(w->panel(4)->text(), " Pr: 2 005 EUR");
    EXPECT_FALSE(w->ProgressPanel->isVisible());
    EXPECT_EQ(store().count("naplo"), 0) << "opened without the set selection dialog";
}

TEST_F(OrderWindow, LayoutsFollowTheGridAndTheSettings) {
    open();
    QHeaderView* h = w->DBGrido->horizontalHeader();
    // moveSection() takes visual positions, so the logical column 4 is translated first. It is 4
    // although "Stc." is the fourth visible title, because the hidden carton number column also
    // counts.
    h->moveSection(h->visualIndex(4), 0); // "Stc." to the front: saved at once
    auto saved = loadLayoutFile(oc->layoutPath("Nracso.txt"));
    ASSERT_TRUE(saved);
    for (const GridColumnLayout& c : *saved)
        if (c.field == "Darab")
            EXPECT_EQ(c.position, 0);
    w->DBGridr->setColumnWidth(0, 300);
    // The new width is read from the file only after closing, unlike the column move, which had to
    // be on disk while the window was still open.
    w->close();
    saved = loadLayoutFile(oc->layoutPath("Nracsr.txt"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->first().width, 300);

    // Reopened: the saved layout, with the settings' article number and language.
    settings->setPrintFormat(1);
    settings->setLanguageIndex(0);
    settings->apply();
    open();
    EXPECT_EQ(w->DBGridr->columnWidth(0), 300);
    // The moved column still comes first, while print format 1 swaps BSNR for BSNR2: the saved
    // order and the settings are combined, and neither replaces the other.
    EXPECT_EQ(titles(w->DBGrido), (QStringList{"Stc.", "Bezeichnung", "BSNR2", "PE", "Preis €"}));
    EXPECT_EQ(w->model(OrderGrid::Partial)->columns().first().field, "Megnevezes");

    // Resets more than the columns: the print format returns to 0 and the language index to 1, so
    // the settings go back together with the layout.
    w->tableStandardClick();
    EXPECT_EQ(titles(w->DBGrido), (QStringList{"Bezeichnung", "BSNR", "PE", "Stc.", "Preis €"}));
    EXPECT_EQ(settings->printFormat(), 0);
    EXPECT_EQ(settings->languageIndex(), 1);
    EXPECT_EQ(settings->articleNumberField(), "BSNR") << "the order report's number field";
    // The next reload of the layouts (after a merge) keeps BSNR.
    partial({{"A", 1}});
    w->refreshView();
    w->mergeClick();
    EXPECT_EQ(titles(w->DBGrido), (QStringList{"Bezeichnung", "BSNR", "PE", "Stc.", "Preis €"}));

    // A layout file without a single field of the list leaves the built-in columns.
    w.reset();
    // The old window is destroyed before the file is written, so nothing it does while closing can
    // overwrite this content.
    ASSERT_TRUE(saveLayoutFile(oc->layoutPath("Nracsr.txt"), {{"Unbekannt", "X", 50, true, 0}}));
    open();
    EXPECT_EQ(titles(w->DBGridr), (QStringList{"Bezeichnung", "BSNR", "PE", "Stc.", "Preis €"}));
}

} // namespace
