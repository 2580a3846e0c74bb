/*
 * Drives the catalogue windows with simulated mouse and keyboard input and checks both what the
 * widgets show and what reaches the store. A test fills arlista through the fixture, opens a
 * window over dm(), acts on it and reads the rows back with article() or store().findFirst().
 * Questions are answered ahead of time with prompter.push(), so a push has to come before the
 * click that asks. What the windows said is read from prompter.messages(), which is cleared before
 * a step whose messages matter.
 */
#include "../masterdata/CatalogueFixture.h"

#include "masterdata/gui/CatalogueModel.h"
#include "masterdata/gui/CataloguePage.h"
#include "masterdata/gui/TFrmfix.h"
#include "masterdata/gui/TFrmimport.h"
#include "masterdata/gui/Tfrmfrisscont.h"
#include "masterdata/gui/ValueTableModel.h"
#include "support/GuiApplication.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace hv;
using namespace hvtest;

namespace {

class CatalogueWindows : public CatalogueTest {
protected:
    // Qt needs the application object before the first widget is constructed, so it is made once
    // for the suite.
    static void SetUpTestSuite() { ensureGuiApplication(); }
};

TEST_F(CatalogueWindows, UpdateDialogPreviewsThenRefreshes) {
    addArticle("2100001", 1.0, 4);
    addArticle("2100002", 1.0, 12);
    // The list covers three outcomes at once: 2100001 rises from 1.0 to 3.0, NEW1 is unknown to
    // the catalogue, and 2100002 is missing from the list. They are the 1 changed, 1 new and 1 no
    // longer listed in the closing message.
    writeStaged({Staged{"2100001", 3.0, 4}, Staged{"NEW1", 2.0, 4}});
    Tfrmfrisscont dlg(dm());
    ASSERT_TRUE(dlg.prepare(RefreshTrigger::Menu, preis()));
    EXPECT_TRUE(dlg.Abrechen->isEnabled());
    EXPECT_FALSE(dlg.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)) << "no close box";
    // "Fix Preis" goes with "Preis".
    dlg.show();
    // isVisible() is true only for children of a shown window, hence the show() before this.
    // Clearing cbPreis has to untick the dependent box as well as hide it, or a hidden choice
    // would stay in force.
    dlg.cbFixPreis->setChecked(true);
    dlg.cbPreis->setChecked(false);
    EXPECT_FALSE(dlg.cbFixPreis->isChecked());
    EXPECT_FALSE(dlg.cbFixPreis->isVisible());
    dlg.cbPreis->setChecked(true);
    EXPECT_TRUE(dlg.cbFixPreis->isVisible());

    // OKBtn only builds the preview and turns to page 1; the store keeps the old price until
    // btnApply is clicked.
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.pages->currentIndex(), 1);
    EXPECT_EQ(dlg.preview().priceUp.size(), 1);
    EXPECT_EQ(dlg.preview().added.size(), 1);
    EXPECT_TRUE(dlg.lblSummary->text().contains("Neue Artikel: 1"));
    EXPECT_DOUBLE_EQ(article("2100001").value("PREIS").toDouble(), 1.0); // nothing written yet

    prompter.clear();
    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
    EXPECT_TRUE(dlg.completed());
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_EQ(prompter.messages().last(),
              "Die Preisliste ist übernommen.\n1 Artikel geändert, 1 neu, 1 nicht mehr in der Liste.");
    EXPECT_DOUBLE_EQ(article("2100001").value("PREIS").toDouble(), 3.0);
    // An article missing from the list is not deleted. It stays in arlista and its group moves
    // from 12 to 112.
    EXPECT_EQ(article("2100002").value("Grupp").toInt(), 112);
    EXPECT_TRUE(store().findFirst("arlista", "BSNR", "NEW1"));
}

TEST_F(CatalogueWindows, UpdateDialogCancelledRunAndAutomaticTrigger) {
    addArticle("2100001", 1.0, 4);
    writeStaged({Staged{"2100001", 3.0, 4}});
    Tfrmfrisscont dlg(dm());
    ASSERT_TRUE(dlg.prepare(RefreshTrigger::Startup, preis()));
    dlg.show();
    // The trigger decides whether the run can be declined: Menu enabled this button above, Startup
    // disables it. Escape needs its own check because a QDialog closes on that key by default.
    EXPECT_FALSE(dlg.Abrechen->isEnabled());
    QTest::keyClick(&dlg, Qt::Key_Escape); // cannot decline the automatic refresh
    EXPECT_TRUE(dlg.isVisible());
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    // The cancel button is pressed while the run reports its progress.
    QTimer::singleShot(0, dlg.btnCancelRun, [&] { QTest::mouseClick(dlg.btnCancelRun, Qt::LeftButton); });
    // This click returns only when the run is over, so the cancel click had to be queued
    // beforehand. The zero timer fires once the run lets events through.
    QTest::mouseClick(dlg.btnApply, Qt::LeftButton);
    EXPECT_FALSE(dlg.completed());
    EXPECT_TRUE(dlg.lastRun().prices.cancelled);
    EXPECT_DOUBLE_EQ(article("2100001").value("PREIS").toDouble(), 1.0);

    // A refused list never shows the dialog.
    writeParadox("Arlista.db", stagedFields(), {stagedValues(Staged{"A"}), stagedValues(Staged{"A"})});
    prompter.clear();
    // Both staged rows carry the number A, so the repeat is reported as row 2 and runFor() gives
    // up with false.
    EXPECT_FALSE(dlg.runFor(RefreshTrigger::Menu, preis()));
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().contains("Zeile 2"));
}

TEST_F(CatalogueWindows, PageSearchColoursFilterAndGroupDeletion) {
    addArticle("2100001", 1.0, 4, {{"ARTIKEL", "BBB"}});
    addArticle("2100002", 1.0, -5, {{"ARTIKEL", "AAA"}});
    addArticle("3100001", 1.0, 44, {{"ARTIKEL", "CCC"}});
    addArticle("3100002", 1.0, 7);
    // Gives group 44 the alias KLN, which the kod column and the edAcs search rely on further
    // down. The row handed to update() holds just the rowid to find the record and the one field
    // to change.
    store().update("rabat", [&] {
        Row g = *store().findFirst("rabat", "PG", 44);
        Row c;
        c.rowid = g.rowid;
        c.set("alias", "KLN");
        return c;
    }());
    CataloguePage page(dm());
    page.show();
    CatalogueModel& m = *page.model();
    EXPECT_EQ(page.lblRecordCount->text(), "  Record szám: 4");

    // Typing moves the current row of the grid: "31" fits 3100001 and 3100002 and lands on the
    // first.
    QTest::keyClicks(page.edBsnr, "31");
    EXPECT_EQ(m.articleAt(page.grid->currentIndex().row())->bsnr(), "3100001");
    // The typed "b" is turned into "B" and finds the article whose ARTIKEL is BBB.
    QTest::keyClicks(page.edArtikel, "b");
    EXPECT_EQ(page.edArtikel->text(), "B");
    EXPECT_EQ(m.articleAt(page.grid->currentIndex().row())->bsnr(), "2100001");

    // Row numbers depend on the sort order, so the order is fixed first and each row is then
    // looked up by its rowid.
    m.setOrder(Art::BSNR);
    const int red = m.rowOf(store().findFirst("arlista", "BSNR", "2100002")->rowid);
    // The article in group -5 has red text in its first column, while its price cell returns no
    // colour of its own.
    EXPECT_EQ(m.data(m.index(red, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m.data(m.index(red, CatalogueModel::columnOf("PREIS")), Qt::ForegroundRole).isValid());
    const int blue = m.rowOf(store().findFirst("arlista", "BSNR", "3100001")->rowid);
    EXPECT_EQ(m.data(m.index(blue, 3), Qt::BackgroundRole).value<QColor>(), QColor(187, 204, 217));
    EXPECT_EQ(m.data(m.index(blue, CatalogueModel::columnOf("kod"))).toString(), "KLN");

    // "Ács" KLN gives group 44; its box narrows the grid to that group.
    page.edAcs->setText("KLN");
    // The click goes to the left end, where the box itself is drawn. The middle of a wide check
    // box can lie beyond its label, where Qt ignores the click.
    QTest::mouseClick(page.cbSzuresAcs, Qt::LeftButton, {}, QPoint(6, page.cbSzuresAcs->height() / 2));
    EXPECT_EQ(page.edPG->text(), "44");
    EXPECT_EQ(page.lblRecordCount->text(), "  Record szám: 1");
    // Leaving the page has to drop the group filter, so the count returns from 1 to all 4
    // articles.
    page.leavePage();
    EXPECT_FALSE(page.cbSzuresAcs->isChecked());
    EXPECT_EQ(m.rowCount(), 4);

    // "Törés" on group 7 with the per-article question switched off.
    page.edPG->setText("7");
    // With this box off a single pushed answer is enough for the whole group. It ticks itself
    // again after the deletion, so switching the question off lasts for one run.
    page.cbTorlesKerdez->setChecked(false);
    prompter.push(true);
    QTest::mouseClick(page.btnTores, Qt::LeftButton);
    EXPECT_FALSE(store().findFirst("arlista", "BSNR", "3100002"));
    EXPECT_TRUE(page.cbTorlesKerdez->isChecked());
    EXPECT_EQ(page.lblRecordCount->text(), "  Record szám: 3");
    EXPECT_FALSE(page.btnArvaltoztatas->isEnabled());
}

TEST_F(CatalogueWindows, PageEditsGoThroughTheCatalogueRules) {
    addArticle("2100001", 1.0, 4);
    addArticle("2100002", 1.0, 4);
    CataloguePage page(dm());
    CatalogueModel& m = *page.model();
    const int row = m.rowOf(store().findFirst("arlista", "BSNR", "2100001")->rowid);
    // An accepted cell edit is written to the store at once. Text that is no number, or an article
    // number that is already taken, makes setData() return false.
    EXPECT_TRUE(m.setData(m.index(row, CatalogueModel::columnOf("PREIS")), "2.5"));
    EXPECT_DOUBLE_EQ(article("2100001").value("PREIS").toDouble(), 2.5);
    EXPECT_FALSE(m.setData(m.index(row, CatalogueModel::columnOf("PE")), "egy"));
    prompter.clear();
    EXPECT_FALSE(m.setData(m.index(row, CatalogueModel::columnOf("BSNR")), "2100002"));
    EXPECT_EQ(prompter.messages().value(0), "Tblarlista Diese artikel ist schon!");
    EXPECT_FALSE(m.flags(m.index(row, CatalogueModel::columnOf("wg"))) & Qt::ItemIsEditable);

    // The insert button asks for the article number. The answer is stored in capitals, and the new
    // article starts with a fixed price of 0.
    prompter.push(QString("neu1"));
    QTest::mouseClick(page.navigator.insert, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(article("NEU1").value("Fpreis").toDouble(), 0.0);
}

TEST_F(CatalogueWindows, ForeignArticleWindowEntersAndMerges) {
    addArticle("F1", 1.0, 4);
    TFrmimport w(dm());
    w.show();
    w.activateWindow();
    // Keyboard focus exists only in an active window, and the hasFocus() check below depends on
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.status->text(), "Alkatrész törzsadat inportálása");
    QTest::mouseClick(w.navigator.insert, Qt::LeftButton);
    QTest::keyClicks(w.edit("Bsnr"), "f1");
    EXPECT_EQ(w.edit("Bsnr")->text(), "F1");
    QTest::keyClick(w.edit("Bsnr"), Qt::Key_Return);
    EXPECT_TRUE(w.edit("artikel")->hasFocus());
    w.edit("bsnr2")->setText("F1K");
    // A decimal comma is accepted here: "4,5" arrives in the catalogue as 4.5.
    w.edit("preis")->setText("4,5");
    w.edit("rabatt")->setText("12");
    w.edit("pe")->setText("1");
    w.edit("kpe")->setText("1");
    prompter.clear();
    ASSERT_FALSE(w.post()); // the Serbian description is required
    EXPECT_EQ(prompter.messages().value(0), " Bitte füllen Sie diese field aus!");
    w.edit("Szerb")->setText("Strani");
    ASSERT_TRUE(w.post());
    EXPECT_EQ(w.rowCount(), 1);
    // F1 is already in the catalogue, so merging overwrites it: the price goes from 1.0 to 4.5 and
    // the group from 4 to the entered rabatt 12.
    QTest::mouseClick(w.btnEinfugen, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(article("F1").value("PREIS").toDouble(), 4.5);
    EXPECT_EQ(article("F1").value("Grupp").toInt(), 12);
}

TEST_F(CatalogueWindows, FixedPriceWindowListsAndEdits) {
    addArticle("FP1", 10.0, 4, {{"Fpreis", 7.5}});
    addArticle("FP2", 10.0, 4);
    TFrmfix w(dm());
    w.show();
    // FP2 has no fixed price set, so only FP1 is listed.
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.model()->rowValues(0).value(0).toString(), "FP1");
    // Column 2 is the fixed price. Setting it to 0 is stored immediately, but the row leaves the
    // list only when FormActivate() filters again.
    EXPECT_TRUE(w.model()->setData(w.model()->index(0, 2), "0"));
    EXPECT_EQ(w.model()->rowCount(), 1); // until filtered again
    EXPECT_DOUBLE_EQ(article("FP1").value("Fpreis").toDouble(), 0.0);
    w.FormActivate();
    EXPECT_EQ(w.model()->rowCount(), 0);

    // insertArticle() returns the row of the new article, or -1 when it is refused, here for the
    // empty second number. The list is empty at this point, so the accepted one gets row 0.
    EXPECT_EQ(w.insertArticle("fp3", "", 3.0), -1);
    EXPECT_EQ(w.insertArticle("fp3", "fp3k", 3.0), 0);
    EXPECT_DOUBLE_EQ(article("FP3").value("Fpreis").toDouble(), 3.0);
    prompter.push(true);
    // Deleting a row here removes the article itself from arlista, not just its fixed price, and
    // asks first.
    EXPECT_TRUE(w.deleteRow(0));
    EXPECT_FALSE(store().findFirst("arlista", "BSNR", "FP3"));
}

} // namespace
