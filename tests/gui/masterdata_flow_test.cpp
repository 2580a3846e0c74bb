// "Stammdaten" → "Beschlag..." in the whole program on the demo data: the
// password, a change of a set row, and the next set selection following it.
#include "WholeProgram.h"
#include "configurator/SelectionModel.h"
#include "configurator/gui/Tfrmkival.h"
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "masterdata/gui/MasterGridModel.h"
#include "masterdata/gui/MasterSetsPage.h"
#include "masterdata/gui/TPDlkarbantart.h"
#include "masterdata/gui/TPasswordDlg.h"
#include "orders/gui/TFrmkigyujt.h"
#include "platform/ScriptedPrompter.h"
#include "session/AppContext.h"
#include "shell/Startup.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"
#include "support/GuiApplication.h"
#include "support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// The dialogs here run their own event loops, so the tests reach them from timers through the
// active modal widget. The result is null when another kind of window, or none, is in front.
template <class W> W* modal() {
    return qobject_cast<W*>(QApplication::activeModalWidget());
}

// Article number to quantity for the whole partial summary; if a number came twice, the later row
// would replace the earlier one.
QMap<QString, int> partial(TDM& dm) {
    QMap<QString, int> out;
    for (const Row& r : dm.store().select("reszosszesit"))
        out.insert(r.value("BSNR").toString(), r.value("Darab").toInt());
    return out;
}

} // namespace

TEST(MasterdataFlow, PasswordMaintenanceAndTheNextSetSelection) {
    hvtest::WholeProgram program;
    // A fatal failure inside start() would end just that function; the macro ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(program.start());
    TFrmdovudivov& main = *program.main;
    AppContext& ctx = program.ctx;
    ScriptedPrompter& prompter = program.prompter;
    main.show();
    QApplication::processEvents();
    for (const char* name : {"actBeschlag", "actModulDrucken", "actGarniturDrucken"})
        EXPECT_TRUE(main.action(name)->isEnabled()) << name;

    // One window through the set selection; the partial summary holds its articles.
    auto describe = [&] {
        // The timer is set before the action is triggered, because trigger() does not return until
        // the dialog closes. It fires inside the loop of the dialog.
        QTimer::singleShot(0, [&] {
            auto* dlg = modal<Tfrmkival>();
            ASSERT_TRUE(dlg);
            SelectionModel& m = dlg->model();
            ASSERT_TRUE(m.chooseType(1));
            m.typeText(Control::Width, "800");
            m.typeText(Control::Height, "1200");
            m.typeText(Control::Quantity, "1");
            // The choices went straight into the model, so the widgets are brought into line
            // before the button is used.
            dlg->syncFromModel();
            // BtnkivalasztClick opens the next window, so the step that closes it is queued
            // beforehand. dlg is captured by value, as it is a local of the outer lambda.
            QTimer::singleShot(0, [dlg] {
                if (auto* win = modal<TFrmkigyujt>())
                    win->BtnZurueck->click();
                QTimer::singleShot(0, [dlg] { dlg->reject(); });
            });
            dlg->BtnkivalasztClick();
        });
        main.action("actGarnitur")->trigger();
        return partial(*ctx.dm);
    };
    const QMap<QString, int> before = describe();
    ASSERT_FALSE(before.isEmpty());
    const int setKey = ctx.dm->tarolo().value("Vezkod").toInt();

    // A wrong password first, then the right one; in the dialog the first row of
    // the set just used gets 5 pieces.
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto* pwd = modal<TPasswordDlg>();
        ASSERT_TRUE(pwd);
        pwd->Password->setText("KQV");
        pwd->OKBtn->click();
        // The password dialog stays open after a wrong entry, so pwd can be used again below. The
        // first entry differs from the second in case alone.
        EXPECT_EQ(prompter.messages().value(0), "Kennwort fehler!");
        QTimer::singleShot(0, [&] {
            auto* dlg = modal<TPDlkarbantart>();
            ASSERT_TRUE(dlg);
            MasterSetsPage& p = *dlg->SetsPage;
            EXPECT_EQ(dlg->Pages->currentWidget(), &p);
            // The key is taken apart the way SetCode puts it together: 4101 would give type 1,
            // hinge index 1 and material index 4.
            p.TypeBox->setCurrentIndex(p.TypeBox->findData(setKey % 100));
            // setCurrentIndex does not emit activated, which stands for a choice by the user.
            Q_EMIT p.TypeBox->activated(p.TypeBox->currentIndex());
            p.HingeBox->setCurrentIndex((setKey % 1000) / 100);
            p.MaterialBox->setCurrentIndex(setKey / 1000);
            EXPECT_EQ(dlg->SetCode(), setKey);
            ASSERT_GT(p.model()->rowCount(), 0);
            p.Grid->setCurrentIndex(p.model()->index(0, 0));
            p.quantityEdited("5");
            EXPECT_TRUE(p.postCurrent());
            edited = true;
            // Closing the dialog lets the trigger() call below return.
            p.Bezar->click();
        });
        pwd->Password->setText("kqv");
        pwd->OKBtn->click();
    });
    main.action("actBeschlag")->trigger();
    // An ASSERT that fails in a timer lambda leaves just that lambda, so this flag stops the test
    // when the edit was not reached.
    ASSERT_TRUE(edited);
    EXPECT_EQ(prompter.messages(), QStringList{"Kennwort fehler!"});

    const QMap<QString, int> after = describe();
    // Totals are compared because the test does not know which articles the edited row brings in.
    int sumBefore = 0, sumAfter = 0;
    for (int v : before)
        sumBefore += v;
    for (int v : after)
        sumAfter += v;
    EXPECT_GT(sumAfter, sumBefore) << "the set row's five pieces reach the partial summary";
}
