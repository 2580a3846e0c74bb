// The whole program on the demo data: a user describes three windows in the
// set selection dialog, goes on to the order window each time and merges.
#include "WholeProgram.h"
#include "configurator/SelectionModel.h"
#include "configurator/gui/Tfrmkival.h"
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "masterdata/gui/TPDlkarbantart.h"
#include "orders/gui/TFrmkigyujt.h"
#include "platform/ScriptedPrompter.h"
#include "platform/SettingsKey.h"
#include "sales/gui/TFrmrabat.h"
#include "session/AppContext.h"
#include "shell/Startup.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// Runs the assembled program through its modal dialogs and checks the tables they leave behind. A
// modal call blocks until its window closes, so each step inside one is queued with a zero timer
// before the window is opened and fires in that window's own event loop. The timers nest in the
// same way: selection dialog first, order window inside it. This helper finds the window on top
// and gives null when none is open or it is of another class. A second test looks at the
// maintenance pages and the discount window without opening them.
template <class W> W* modal() {
    return qobject_cast<W*>(QApplication::activeModalWidget());
}

// Does nothing unless the environment variable names a directory, so normal runs write no images.
// A failed save is ignored and does not affect the test.
void shoot(QWidget* w, const char* name) {
    const QString dir = qEnvironmentVariable("HV_SCREENSHOTS");
    if (!dir.isEmpty() && w)
        w->grab().save(dir + '/' + name + ".png");
}

struct Window {
    int type, width, height, qty;
};

} // namespace

TEST(ProgramFlow, ThreeWindowsDescribedAndMerged) {
    hvtest::WholeProgram program;
    ASSERT_NO_FATAL_FAILURE(program.start([] {
        SettingsKey::open(true)->writeBool("naplo", true); // the journal records each window
        SettingsKey::open(true)->writeBool("kalk", true);  // "Preis  zaigen": totals in the status bar
    }));
    TFrmdovudivov& main = *program.main;
    AppContext& ctx = program.ctx;
    ScriptedPrompter& prompter = program.prompter;
    main.show();
    QApplication::processEvents();
    // The demo data may bring order lines with it. Emptying the table makes the lines counted at
    // the end the result of the merges.
    ctx.dm->store().emptyTable("osszesit");

    const Window windows[] = {{1, 800, 1200, 2}, {2, 700, 1000, 1}, {1, 800, 1200, 1}};
    int n = 0;
    for (const Window& w : windows) {
        bool merged = false;
        // The lambda captures locals by reference. That works because trigger() below returns only
        // after the dialog has closed, so they are still alive when it runs.
        QTimer::singleShot(0, [&] {
            auto* dlg = modal<Tfrmkival>();
            ASSERT_TRUE(dlg);
            SelectionModel& m = dlg->model();
            ASSERT_TRUE(m.chooseType(w.type));
            m.typeText(Control::Width, QString::number(w.width));
            m.typeText(Control::Height, QString::number(w.height));
            m.typeText(Control::Quantity, QString::number(w.qty));
            // The values went into the model and not through the controls, so the dialog has to be
            // told to show them.
            dlg->syncFromModel();
            shoot(dlg, qPrintable(QStringLiteral("dialog%1").arg(n)));
            // Queued before BtnkivalasztClick(), which opens the order window and blocks there.
            QTimer::singleShot(0, [&] {
                auto* win = modal<TFrmkigyujt>();
                ASSERT_TRUE(win);
                shoot(win, qPrintable(QStringLiteral("orders%1-before").arg(n)));
                EXPECT_TRUE(win->panel(1)->text().startsWith(" Pr: ")) << "partial summary totals";
                win->BtnZusammen->click();
                merged = true;
                EXPECT_TRUE(win->panel(1)->text().isEmpty());
                EXPECT_TRUE(win->panel(4)->text().startsWith(" Pr: ")) << "order list totals";
                EXPECT_TRUE(win->panel(4)->text().endsWith(" EUR"));
                EXPECT_TRUE(win->panel(5)->text().endsWith(" .."));
                shoot(win, qPrintable(QStringLiteral("orders%1-after").arg(n)));
                win->BtnZurueck->click();
                // Deferred, so that the order window can close and return to the dialog before the
                // dialog itself is ended.
                QTimer::singleShot(0, [dlg] { dlg->reject(); });
            });
            dlg->BtnkivalasztClick();
        });
        main.action("actGarnitur")->trigger();
        // Catches a run in which the nested steps never got as far as the merge, since their own
        // checks would then not have run at all.
        EXPECT_TRUE(merged) << "window " << n;
        ++n;
    }
    // Each merge empties the partial list into the order list, while the journal keeps one row for
    // each window: three in all.
    EXPECT_EQ(ctx.dm->store().count("reszosszesit"), 0);
    EXPECT_GT(ctx.dm->store().count("osszesit"), 0);
    EXPECT_EQ(ctx.dm->store().count("naplo"), 3);
    // The first and third windows are the same set: its articles come three times.
    const auto journal = ctx.dm->store().select("naplo");
    EXPECT_EQ(journal[0].value("Darab").toInt(), 2);
    EXPECT_EQ(journal[1].value("Szel").toInt(), 700);
    // No message is expected in the whole run, so each one is reported as a failure with its text.
    for (const QString& msg : prompter.messages())
        ADD_FAILURE() << msg.toStdString();
}

TEST(ProgramFlow, MaintenancePagesStandInOrderAndFixedPricesAreReachable) {
    hvtest::WholeProgram program;
    ASSERT_NO_FATAL_FAILURE(program.start());
    TFrmdovudivov& main = *program.main;

    // The dialogs are children of the main window from the start, so they are found without a menu
    // click.
    auto* dlg = main.findChild<TPDlkarbantart*>();
    ASSERT_TRUE(dlg);
    QStringList pages;
    for (int i = 0; i < dlg->Pages->count(); ++i)
        pages << dlg->Pages->tabText(i);
    EXPECT_EQ(pages, (QStringList{QString::fromUtf8("Típus"), "&Garnitur", "&Modul", QString::fromUtf8("&Törzsadat"),
                                  QString::fromUtf8("Modul&név"), "Profil"}));
    auto* rabat = main.findChild<TFrmrabat*>();
    ASSERT_TRUE(rabat);
    // Tests only that the hook is set; it is not called.
    EXPECT_TRUE(rabat->onFixedPrices) << "the discount window reaches the fixed prices";
}
