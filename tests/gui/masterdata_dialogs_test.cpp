// The maintenance dialog and its small dialogs on a small master data set.
#include "../masterdata/MasterFixture.h"

#include "masterdata/MasterMaintenance.h"
#include "masterdata/gui/MasterGridModel.h"
#include "masterdata/gui/MasterModulesPage.h"
#include "masterdata/gui/MasterNamesPage.h"
#include "masterdata/gui/MasterSetsPage.h"
#include "masterdata/gui/MasterTypesPage.h"
#include "masterdata/gui/TFrmRendezes.h"
#include "masterdata/gui/TFrmgarnitur.h"
#include "masterdata/gui/TPDlkarbantart.h"
#include "masterdata/gui/TPasswordDlg.h"
#include "masterdata/gui/Tfrmmodulnyomtat.h"
#include "support/GuiApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace hv::test {
namespace {

// Every test starts with the maintenance dialog already open on the base fixture's data plus three
// more set rows. dm and prompter come from MasterTest, so a test can drive a page and then look in
// the store, or at the scripted prompter, for the result.
struct MasterDialogs : MasterTest {
    std::unique_ptr<TPDlkarbantart> dlg;

    void SetUp() override {
        // Widgets need a QApplication, so it has to exist before the dialog is built.
        hvtest::ensureGuiApplication();
        MasterTest::SetUp();
        // Set 101 gets two rows and set 4001 one. The grid lists the rows of 101 in this order, M2
        // before M1, and the test of the boxes counts on it.
        load("garnitura", "Garkod,Modulkod,Meretkod,Darab,Getriebe\n101,M2,0,1,7\n101,M1,1,1,2\n4001,M1,2,1,1\n", true);
        dlg = std::make_unique<TPDlkarbantart>(*dm, prompter);
        dlg->show();
    }
    // The dialog was built on *dm and prompter, so it goes first, while both still exist.
    void TearDown() override { dlg.reset(); }

    // The titles come from left to right with their & marks, so one comparison covers order,
    // wording and shortcut letters.
    QStringList tabTexts() const {
        QStringList out;
        for (int i = 0; i < dlg->Pages->count(); ++i)
            out << dlg->Pages->tabText(i);
        return out;
    }
};

// The dialog opens with the keyboard in the sets page's type box; the
// password dialog in front of it has no system buttons; the navigators show
// icons with tool tips instead of glyphs.
TEST_F(MasterDialogs, OpensWithTheFocusOnTheTypeBoxBehindAPlainPasswordDialog) {
    // QApplication::focusWidget() is null while no window of the program is active, so the window
    // must be active before the focus is read.
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), dlg->SetsPage->TypeBox);

    TPasswordDlg password(prompter);
    EXPECT_EQ(password.windowTitle(), "Kennwort");
    // The mask joins the button hints with |, so the check fails as soon as a single one of them
    // is set.
    EXPECT_FALSE(password.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));

    for (QToolButton* b : dlg->findChildren<QToolButton*>()) {
        if (!b->objectName().startsWith("nav"))
            continue;
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
    }
}

TEST_F(MasterDialogs, OpensOnTheSetsPageWithRoomForTheOtherPages) {
    EXPECT_EQ(dlg->windowTitle(), "Karbantartás");
    EXPECT_EQ(tabTexts(), (QStringList{"Típus", "&Garnitur", "&Modul", "Modul&név"}));
    EXPECT_EQ(dlg->Pages->currentWidget(), dlg->SetsPage);
    // A set code is type + 100 * hinge index + 1000 * material index; type 1 with both other boxes
    // at 0 gives 1.
    EXPECT_EQ(dlg->SetCode(), 1);
    EXPECT_EQ(dlg->SetsPage->model()->rowCount(), 2);
    EXPECT_EQ(dlg->StatusPanels[1]->text(), "  Record szám: 4");
    // Index 3 pushes "Modul&név" from place 3 to 4. There are five tabs after that, so index 5
    // puts the next page at the end.
    dlg->insertPage(3, new QWidget, "&Törzsadat");
    dlg->insertPage(5, new QWidget, "Profil");
    EXPECT_EQ(tabTexts(), (QStringList{"Típus", "&Garnitur", "&Modul", "&Törzsadat", "Modul&név", "Profil"}));
}

TEST_F(MasterDialogs, TheBoxesChooseTheSetAndShowItsRow) {
    MasterSetsPage& p = *dlg->SetsPage;
    // Hinge index 1 adds 100, so the code goes from 1 to 101 and the grid switches to the rows of
    // that set.
    p.HingeBox->setCurrentIndex(1); // "Hv-Line"
    EXPECT_EQ(dlg->SetCode(), 101);
    ASSERT_EQ(p.model()->rowCount(), 2);
    p.Grid->setCurrentIndex(p.model()->index(0, 0));
    // Making a row current fills the boxes from it: gear 7 appears with two digits and its text,
    // size 0 as "Független". Gear 2 in the next row has no text, so just "02" is shown.
    EXPECT_EQ(p.GearBox->currentText(), "07  23/15-7");
    EXPECT_EQ(p.SizeBox->currentText(), "Független");
    EXPECT_EQ(p.ModuleBox->currentText(), "Olló");
    p.Grid->setCurrentIndex(p.model()->index(1, 0));
    EXPECT_EQ(p.GearBox->currentText(), "02");
    EXPECT_EQ(p.SizeBox->currentText(), "Szélesség");
    // The hinge goes back to 0 first; otherwise material index 4 would give 4101 instead of 1 + 4
    // * 1000 = 4001.
    p.HingeBox->setCurrentIndex(0);
    p.MaterialBox->setCurrentIndex(4); // "L séma"
    EXPECT_EQ(dlg->SetCode(), 4001);
    EXPECT_EQ(p.model()->rowCount(), 1);
}

TEST_F(MasterDialogs, AddingASetRowThroughTheBoxes) {
    MasterSetsPage& p = *dlg->SetsPage;
    // addRow comes first because the four calls after it fill the current row; postCurrent then
    // writes that row to the store.
    p.addRow();
    // The module is looked up by its code in the item data, as the box shows names such as "Olló".
    p.moduleChosen(p.ModuleBox->findData("M3"));
    p.sizeChosen(3);
    p.gearChosen("09  3/15");
    p.quantityEdited("2");
    ASSERT_TRUE(p.postCurrent()) << prompter.messages().join('\n').toStdString();
    // The fields are set, module, size, quantity and gear. The gear is stored as the number 9,
    // taken from the front of "09  3/15".
    EXPECT_EQ(dump("garnitura", "\"Garkod\" = ?", {1}).last(), "1|M3|3|2|9");
    EXPECT_EQ(p.model()->rowCount(), 3);
    // A gear text that is no number is refused and the row keeps its gear.
    p.gearChosen("xx");
    EXPECT_EQ(p.GearBox->currentText(), "09  3/15");
    EXPECT_FALSE(prompter.messages().isEmpty());
}

TEST_F(MasterDialogs, KeyRuleOfTheModulePage) {
    // A field on a hidden tab cannot hold the keyboard focus, so the page is brought to the front
    // first.
    dlg->Pages->setCurrentWidget(dlg->ModulesPage);
    QLineEdit* min = dlg->ModulesPage->Min;
    min->setFocus();
    min->clear();
    // Six keys give five characters and one beep: the small "a" is refused, while digits, "B" and
    // "-" pass.
    QTest::keyClicks(min, "12a5B-");
    EXPECT_EQ(min->text(), "125B-");
    EXPECT_EQ(prompter.beeps(), 1);
    QTest::keyClick(min, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), min);
}

TEST_F(MasterDialogs, ModulePageEditsAndCopiesOrderNumbers) {
    MasterModulesPage& p = *dlg->ModulesPage;
    // Choosing a module also moves the tarolo record to it, so code that reads the current module
    // from there follows the page.
    p.moduleChosen("M1");
    EXPECT_EQ(dm->tarolo().value("Modulkod").toString(), "M1");
    ASSERT_EQ(p.model()->rowCount(), 2);
    EXPECT_EQ(p.OldNumber->text(), "OLD-A1");
    // The text searched for is an old number; the result is the article that carries it, here A3.
    p.articleSearch("OLD-A3", true);
    EXPECT_EQ(p.foundArticle(), "A3");
    EXPECT_EQ(p.FoundDescription->text(), "Drei");
    // The scripted answer must be waiting before copyFound asks its question.
    prompter.push(true); // "Felül írja?"
    p.copyFound(false);
    EXPECT_EQ(prompter.questions(), QStringList{"Felül írja?"});
    // copyFound changes the row on the page, and the check of the store comes after postCurrent
    // has written it.
    ASSERT_TRUE(p.postCurrent());
    EXPECT_EQ(dump("modul", "\"Modulkod\" = ?", {"M1"}).first(), "M1|A3|280|1000|0|0|1|");
    // A part row with an article the catalogue lacks is refused.
    p.addRow();
    p.Bsnr->setText("NOPE");
    // setText does not emit textEdited, so the signal is sent by hand to make the page treat the
    // text as typed.
    Q_EMIT p.Bsnr->textEdited("NOPE");
    EXPECT_FALSE(p.postCurrent());
    EXPECT_EQ(store().count("modul"), 3);
}

TEST_F(MasterDialogs, TypeGridRefusesLimitsUpsideDown) {
    MasterGridModel& m = *dlg->TypesPage->model();
    const int szmin = 4; // "Szél.min"
    // 5000 lies above the upper limit of the row, so setData returns false and the cell keeps 280.
    EXPECT_FALSE(m.setData(m.index(0, szmin), "5000"));
    EXPECT_EQ(m.data(m.index(0, szmin)).toString(), "280");
    // An accepted value is in the store as soon as setData returns; no separate post is needed.
    EXPECT_TRUE(m.setData(m.index(0, szmin), "300"));
    EXPECT_EQ(store().findFirst("tipus", "Tipuskod", 1)->value("Szmin").toInt(), 300);
}

TEST_F(MasterDialogs, RenumberingDialog) {
    const QList<int> codes = dlg->TypesPage->listedTypeCodes();
    {
        TFrmRendezes r(*dm, prompter, codes);
        EXPECT_EQ(r.windowTitle(), "Rendezés");
        r.Edit1->setText("7");
        // Button2 leaves without renumbering: type 5 still has number 2 although a 7 was entered
        // as the start.
        r.Button2->click();
        EXPECT_EQ(store().findFirst("tipus", "Tipuskod", 5)->value("Sorsz").toInt(), 2);
    }
    TFrmRendezes r(*dm, prompter, codes);
    r.show();
    r.Edit1->setFocus();
    r.Edit1->clear();
    QTest::keyClicks(r.Edit1, "1x0");
    EXPECT_EQ(r.Edit1->text(), "10");
    r.Edit2->setText("0");
    r.Button1Click();
    // Numbering starts at the value of Edit1 and goes up by one along the listed types, so type 1
    // gets 10 and type 5 gets 11.
    EXPECT_EQ(store().findFirst("tipus", "Tipuskod", 1)->value("Sorsz").toInt(), 10);
    EXPECT_EQ(store().findFirst("tipus", "Tipuskod", 5)->value("Sorsz").toInt(), 11);
}

TEST_F(MasterDialogs, PrintingDialogsChooseTheirRows) {
    TFrmgarnitur g(*dm, prompter);
    g.show();
    EXPECT_EQ(g.Tip->currentText(), "Dreh-Kipp");
    g.Material->setCurrentIndex(1);  // "Holz"
    g.Bandseite->setCurrentIndex(1); // "Hv-Line"
    // Type 1, hinge index 1 and material index 1 give 1 + 100 + 1000 = 1101. chooseSet returns the
    // code and also leaves it in tarolo as Vezkod.
    EXPECT_EQ(g.chooseSet(), 1101);
    EXPECT_EQ(dm->tarolo().value("Vezkod").toInt(), 1101);

    // The module is posted to tarolo before the dialog is built, and the ticked filter then names
    // it. Without the tick there is no value at all, rather than an empty text.
    dm->postTarolo({{"Modulkod", "M2"}});
    Tfrmmodulnyomtat m(*dm, prompter);
    m.show();
    EXPECT_TRUE(m.Filter->isChecked());
    EXPECT_EQ(m.moduleFilter(), std::optional<QString>("M2"));
    m.Filter->setChecked(false);
    EXPECT_FALSE(m.moduleFilter().has_value());
}

TEST_F(MasterDialogs, ModuleNamesOrderByNameOrCode) {
    MasterNamesPage& p = *dlg->NamesPage;
    EXPECT_TRUE(p.ByName->isChecked());
    EXPECT_EQ(p.model()->rows().first().value("Modulkod").toString(), "M1"); // "Hajtómű"
    EXPECT_EQ(p.model()->rows().last().value("Modulkod").toString(), "M3");  // "Üres"
    // setChecked emits toggled but not clicked, so the page has to follow the state of the button
    // and not the mouse.
    p.ByCode->setChecked(true);
    EXPECT_EQ(p.model()->rows().at(1).value("Modulkod").toString(), "M2");
}

} // namespace
} // namespace hv::test
