// The windows of the manual list, the price list search and the group
// selection, driven through their controls on the demo data.
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/gui/TFrmkigyujt.h"
#include "platform/ScriptedPrompter.h"
#include "sales/gui/SelectionResultModel.h"
#include "sales/gui/TFrmkeres.h"
#include "sales/gui/TFrmmanual.h"
#include "sales/gui/TFrmsql.h"
#include "session/AppContext.h"
#include "shell/Startup.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"
#include "support/GuiApplication.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// The whole program on the demo data, with every window wired.
struct Program {
    // Destroyed in reverse order: the main window first, then the startup object, the context and
    // the prompter, and the folder and configuration last.
    hvtest::TempConfig cfg;
    QTemporaryDir root;
    ScriptedPrompter prompter;
    AppContext ctx;
    std::unique_ptr<Startup> startup;
    std::unique_ptr<TFrmdovudivov> main;

    // The steps build on each other: the demo folder is named in the environment before the
    // program root is created, the folders are derived before the main window exists, and the
    // other windows are created last because they need all of it. On false the program is only
    // partly built.
    bool open() {
        hvtest::ensureGuiApplication();
        qputenv("VIRADADOZ_DEMO", HV_DEMO_DIR);
        if (!createProgramRoot(root.path(), true).ok)
            return false;
        // Questions without a scripted answer count as confirmed; tests push an answer where a
        // particular one matters.
        prompter.setDefaultAnswer(true);
        ctx.prompter = &prompter;
        startup = std::make_unique<Startup>(ctx, prompter);
        if (!startup->deriveFolders())
            return false;
        main = std::make_unique<TFrmdovudivov>(ctx, *startup);
        StartupEnvironment env{ctx, *startup, *main, prompter};
        if (!createProgramWindows(env))
            return false;
        return true;
    }
    // Usable only after open() has succeeded, since it goes through ctx.dm.
    Store& store() { return ctx.dm->store(); }
};

// Pictures of the windows for a look by eye, when HV_SCREENSHOTS names a folder.
void shoot(QWidget* w, const char* name) {
    // An unset variable reads as an empty string, and then nothing is saved.
    const QString dir = qEnvironmentVariable("HV_SCREENSHOTS");
    if (!dir.isEmpty() && w)
        w->grab().save(dir + '/' + name + ".png");
}

template <class W> W* modal() {
    // Null when no modal window is open or when it is of another class, so callers check the
    // result first.
    return qobject_cast<W*>(QApplication::activeModalWidget());
}

QString currentBsnr(TFrmkeres* w) {
    const QModelIndex i = w->Grid->currentIndex();
    // Column 0 of the selected row holds the BSNR; without a selection the result is empty.
    return i.isValid() ? w->Grid->model()->index(i.row(), 0).data().toString() : QString();
}

} // namespace

TEST(ManualSearchWindows, PriceListSearchesWhileTyping) {
    Program p;
    ASSERT_TRUE(p.open());
    QAction* entry = p.main->action("actEinzelPreis");
    ASSERT_TRUE(entry && entry->isEnabled());
    // Set at the end of the timer's code. A fatal check leaves only that lambda, so the flag tells
    // the test whether it ran through.
    bool checked = false;
    // Queued before trigger(), which blocks while the search window is open; the code then runs in
    // that window's event loop.
    QTimer::singleShot(0, [&] {
        auto* w = modal<TFrmkeres>();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "Suchen\\Preis");
        EXPECT_FALSE(w->RbBsnr2->isEnabled()); // "Einfügen" has nothing to insert into
        w->EBsnr->setFocus();
        w->EBsnr->clear();
        QTest::keyClicks(w->EBsnr, "2100003");
        EXPECT_EQ(w->EBsnr->text(), "2100003");
        EXPECT_EQ(currentBsnr(w), "2100003");
        EXPECT_EQ(w->detail("BSNR")->text(), "2100003");
        EXPECT_TRUE(w->panel(1)->text().startsWith(" Rekordok száma: "));
        EXPECT_TRUE(w->panel(2)->text().startsWith(" Aktuális rekord: "));
        w->EBezeichnung->setFocus();
        QTest::keyClicks(w->EBezeichnung, "kippband");
        w->CbContains->setChecked(true);
        // Without this an empty result would pass, because the loop below would check nothing.
        ASSERT_GT(w->Grid->model()->rowCount(), 0);
        for (int r = 0; r < w->Grid->model()->rowCount(); ++r)
            EXPECT_TRUE(w->Grid->model()->index(r, 2).data().toString().contains("kippband", Qt::CaseInsensitive));
        // Tab walks the fields top to bottom, whichever field the search mode starts in.
        for (auto mode : {ArticleSearchModel::Mode::Description, ArticleSearchModel::Mode::Artikel}) {
            w->modeClick(mode);
            w->EBsnr->setFocus();
            for (QWidget* next : {static_cast<QWidget*>(w->EArtikel), static_cast<QWidget*>(w->EBezeichnung),
                                  static_cast<QWidget*>(w->CbContains), static_cast<QWidget*>(w->Grid)}) {
                // The key goes to whichever field has the focus, so the walk follows the real
                // chain: BSNR, Artikel, Bezeichnung, the check box, the grid.
                QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(w->focusWidget(), next) << next->metaObject()->className();
            }
        }
        checked = true;
        shoot(w, "price-list");
        // Something has to close the window here, or trigger() would not return.
        w->BtnJa->click(); // prices only: just closes
    });
    entry->trigger();
    EXPECT_TRUE(checked);
}

TEST(ManualSearchWindows, OrderWindowChoosesALinesArticle) {
    Program p;
    ASSERT_TRUE(p.open());
    // Emptied first, so that a line found afterwards can only come from this insertion.
    p.store().emptyTable("reszosszesit");
    auto* orders = p.main->findChild<TFrmkigyujt*>();
    ASSERT_TRUE(orders && orders->onArticleSearch && orders->onManualList);
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* w = modal<TFrmkeres>();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->RbBsnr2->isEnabled());
        w->modeClick(ArticleSearchModel::Mode::Bsnr);
        QTest::keyClicks(w->EBsnr, "2100002");
        QTest::keyClick(w->EBsnr, Qt::Key_Return); // "Ja" is the default button
        chosen = true;
    });
    orders->insertClick(OrderGrid::Partial);
    EXPECT_TRUE(chosen);
    // Choosing an article in the search creates a line in the partial summary with a quantity of
    // 1.
    const auto line = p.store().findFirst("reszosszesit", "BSNR", "2100002");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->value("Darab").toInt(), 1);
}

TEST(ManualSearchWindows, ManualListCopiesIntoThePartialSummary) {
    Program p;
    ASSERT_TRUE(p.open());
    p.store().emptyTable("reszosszesit");
    p.store().emptyTable("manual");
    TFrmmanual w(*p.ctx.dm, p.prompter);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Aru  bevétel");
    EXPECT_TRUE(w.RbKod->isChecked());
    EXPECT_TRUE(w.RbPlus->isChecked());
    EXPECT_TRUE(w.CbPG->isEnabled());
    EXPECT_FALSE(w.CbWG->isEnabled());
    // A new line typed into the last row.
    QAbstractItemModel* m = w.Grid->model();
    // The last row of the grid is the one for new input. The quantity alone does not complete the
    // line; the valid order number does, and a new empty row then follows. That is why rowCount()
    // is asked again each time, and why "NOSUCH" is tried on the new row and leaves the count at
    // 1.
    ASSERT_TRUE(m->setData(m->index(m->rowCount() - 1, 1), "7"));
    ASSERT_TRUE(m->setData(m->index(m->rowCount() - 1, 0), "2100001"));
    EXPECT_FALSE(m->setData(m->index(m->rowCount() - 1, 0), "NOSUCH"));
    QApplication::processEvents();
    EXPECT_EQ(w.panel(1)->text(), "Recordok száma: 1");
    EXPECT_EQ(p.prompter.messages().last(), "Hibás kód!");

    w.RbWG->setChecked(true);
    EXPECT_TRUE(w.CbWG->isEnabled());
    EXPECT_FALSE(w.CbPG->isEnabled());
    w.RbPG->setChecked(true);
    w.RbMinus->setChecked(true);
    // With "minus" chosen, each copy subtracts the quantity of 7. The second copy is added to the
    // line the first one made, giving 0 - 7 - 7 = -14.
    w.BtnMasolas->click();
    w.BtnMasolas->click();
    const auto line = p.store().findFirst("reszosszesit", "BSNR", "2100001");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->value("Darab").toInt(), -14);

    shoot(&w, "manual-list");
    // The answer must be waiting before the click, because the question is asked during it.
    p.prompter.push(true);
    w.BtnTorol->click();
    EXPECT_EQ(w.panel(1)->text(), "Recordok száma: 0");
}

// One Escape while a new line is being typed drops that line; the window
// closes only on an Escape with nothing pending.
TEST(ManualSearchWindows, EscapeInTheNewLineCancelsOnlyTheLine) {
    Program p;
    ASSERT_TRUE(p.open());
    p.store().emptyTable("manual");
    TFrmmanual w(*p.ctx.dm, p.prompter);
    w.show();
    // The keyboard focus used below needs a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QAbstractItemModel* m = w.Grid->model();
    // Stays valid for the whole test, because no line is ever completed and the row count does not
    // change.
    const int fresh = m->rowCount() - 1;
    auto escape = [&] {
        // While a cell is edited its editor has the focus and must get the key; the grid is used
        // when nothing has it.
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : w.Grid;
        QTest::keyClick(at, Qt::Key_Escape);
    };

    // The quantity is in, the order number is being typed.
    ASSERT_TRUE(m->setData(m->index(fresh, 1), "7"));
    w.Grid->setFocus();
    w.Grid->setCurrentIndex(m->index(fresh, 0));
    w.Grid->edit(m->index(fresh, 0));
    // Makes sure the cell editor inside the grid is open, otherwise the typed digits would go
    // elsewhere.
    ASSERT_TRUE(QApplication::focusWidget() && w.Grid->viewport()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), "21000");
    escape();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(p.store().count("manual"), 0);
    EXPECT_EQ(m->index(fresh, 1).data().toString(), "") << "the typed quantity went with the line";

    // Only the quantity typed, the grid has the keyboard.
    ASSERT_TRUE(m->setData(m->index(fresh, 1), "3"));
    w.Grid->setFocus();
    escape();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(m->index(fresh, 1).data().toString(), "");

    escape(); // nothing pending: the window closes as usual
    EXPECT_FALSE(w.isVisible());
}

TEST(ManualSearchWindows, GroupSelectionSelectsAndPrints) {
    Program p;
    ASSERT_TRUE(p.open());
    QAction* entry = p.main->action("actArtikelGrupp");
    ASSERT_TRUE(entry && entry->isEnabled());
    auto* w = p.main->findChild<TFrmsql*>();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->BtnDrucken->isEnabled());
    TFrmsql::ConditionRow& r = w->rows[0];
    r.field->setCurrentText("BSNR cod (Kurz)");
    r.op->setCurrentText("Like");
    // The percent sign matches any ending, so this selects each code beginning with 210000.
    r.value->setText("210000%");
    w->rows[1].field->setCurrentText("Artikel Nr.(Lang)");
    w->rows[1].op->setCurrentText("=");
    // The value is full of SQL syntax but has to be compared as plain text. No article number
    // equals it, so joining it with AND leaves no rows.
    w->rows[1].value->setText("' OR 1=1 --");
    w->logic[0]->setCurrentText("AND");
    w->BtnSelect->click();
    EXPECT_EQ(w->result()->rowCount(), 0);
    // "-" switches the second condition off although its fields stay filled in, and the first one
    // alone finds 9 rows.
    w->logic[0]->setCurrentText("-");
    w->BtnSelect->click();
    EXPECT_EQ(w->result()->rowCount(), 9);
    EXPECT_EQ(w->panel(1)->text(), "Auswählen record menge: 9");
    EXPECT_TRUE(w->BtnDrucken->isEnabled());
    w->show();
    shoot(w, "group-selection");

    int printed = 0;
    // Takes the place of the printer: it counts the reports and checks that each holds the 9
    // selected rows.
    w->output = [&](const PreparedReport& report, bool preview) {
        EXPECT_FALSE(preview);
        EXPECT_EQ(report.data.rowCount(), 9);
        ++printed;
        return true;
    };
    // Refusing to replace the partial summary cancels the print. The button then stays disabled
    // until a new selection, which is why BtnSelect is clicked again before the second attempt.
    p.prompter.push(false); // the partial summary stays
    w->BtnDrucken->click();
    EXPECT_EQ(printed, 0);
    EXPECT_FALSE(w->BtnDrucken->isEnabled()); // until the next selection
    w->BtnSelect->click();
    p.prompter.push(true);
    w->BtnDrucken->click();
    EXPECT_EQ(printed, 1);
    // After consent the summary holds exactly the selected rows.
    EXPECT_EQ(p.store().count("reszosszesit"), 9);
    EXPECT_TRUE(w->BtnAbrechen->isEnabled());
}
