// The whole program on the demo data: the main menu opens the customer and
// discount windows, the order window saves its list under a customer and
// opens it again with the customer's conditions.
#include "WholeProgram.h"
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/gui/TFrmkigyujt.h"
#include "platform/ScriptedPrompter.h"
#include "platform/SettingsKey.h"
#include "sales/CustomerConditions.h"
#include "sales/gui/SalesRowModel.h"
#include "sales/gui/TFrmmegnyit.h"
#include "sales/gui/TFrmrabat.h"
#include "sales/gui/TFrmvevok.h"
#include "sales/gui/Tfrmmentes.h"
#include "session/AppContext.h"
#include "shell/Startup.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"
#include "support/GuiApplication.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// qobject_cast gives null when no dialog, or one of another class, is on top, so each caller
// checks the result before using it.
template <class W> W* modal() {
    return qobject_cast<W*>(QApplication::activeModalWidget());
}

} // namespace

TEST(SalesFlow, MenusOpenTheWindowsAndAnOrderComesBackWithItsConditions) {
    hvtest::WholeProgram program;
    // A failed assertion inside start leaves only start itself. The check here ends the test
    // before the window pointer is used.
    ASSERT_NO_FATAL_FAILURE(program.start());
    TFrmdovudivov& main = *program.main;
    AppContext& ctx = program.ctx;
    ScriptedPrompter& prompter = program.prompter;
    main.show();
    QApplication::processEvents();
    Store& store = ctx.dm->store();

    for (const char* entry : {"actKunden", "actRabatt", "actAuftragExport"})
        EXPECT_TRUE(main.action(entry)->isEnabled()) << entry;

    bool seen = false;
    // Triggering the action runs the dialog and returns only once it is closed, so the checks are
    // queued first and run inside the dialog's own event loop. They have to close the dialog, or
    // the trigger below would not come back. The later dialogs are handled in the same way.
    QTimer::singleShot(0, [&] {
        auto* w = modal<TFrmvevok>();
        ASSERT_TRUE(w);
        seen = w->model()->rowCount() == store.count("vevo");
        w->reject();
    });
    main.action("actKunden")->trigger();
    EXPECT_TRUE(seen) << "\"Kunden\" lists every customer";

    seen = false;
    QTimer::singleShot(0, [&] {
        auto* w = modal<TFrmmegnyit>();
        ASSERT_TRUE(w);
        // Opened from the main menu, the list offers neither opening nor deleting; reached from
        // the order window further down, the same dialog has its open button enabled.
        seen = !w->BtnOpen->isEnabled() && !w->BtnDelete->isEnabled();
        w->reject();
    });
    main.action("actAuftragExport")->trigger();
    EXPECT_TRUE(seen) << "\"Auftrag.db\" is for browsing";

    // A customer with saved conditions; the order list saved under that customer.
    const auto customer = store.select("vevo").first();
    const QString code = customer.value("Vevokod").toString();
    const QString name = customer.value("Vevonev").toString();
    {
        CustomerConditions c(*ctx.dm, prompter);
        ASSERT_EQ(c.save(code, name, true), CustomerConditions::SaveResult::Saved);
    }
    // One line of 4 pieces in an emptied list makes the reloaded order easy to tell: exactly this
    // article and amount must come back.
    store.emptyTable("osszesit");
    const QString bsnr = store.select("arlista").first().value("BSNR").toString();
    Row line;
    line.set("BSNR", bsnr);
    line.set("Darab", 4);
    store.insert("osszesit", line);

    auto* win = main.findChild<TFrmkigyujt*>();
    ASSERT_TRUE(win);
    win->show();
    QApplication::processEvents();
    for (const char* entry : {"actSpeichern", "actOeffnen", "actRabatt", "actRabattAnsehen"})
        EXPECT_TRUE(win->action(entry)->isEnabled()) << entry;

    const int before = store.count("rkapcs");
    QTimer::singleShot(0, [&] {
        auto* d = modal<Tfrmmentes>();
        ASSERT_TRUE(d);
        d->DBGrid->selectRow(d->model()->find("Vevokod", code));
        d->BtnSave->click();
    });
    win->action("actSpeichern")->trigger();
    ASSERT_EQ(store.count("rkapcs"), before + 1);
    // The number of the new header is needed to pick the same order in the open dialog, as the
    // table may hold others.
    const int rszam = store.select("rkapcs", {}, {}, {"Rszam"}).last().value("Rszam").toInt();

    // The target table and the name of the loaded conditions are cleared, so what is found after
    // opening can only have come from the saved order.
    store.emptyTable("reszosszesit");
    win->setDiscountName({});
    QTimer::singleShot(0, [&] {
        auto* d = modal<TFrmmegnyit>();
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->BtnOpen->isEnabled());
        d->DBGrid->selectRow(d->model()->find("Rszam", rszam));
        d->BtnOpen->click();
    });
    win->action("actOeffnen")->trigger();
    const auto partial = store.select("reszosszesit");
    ASSERT_EQ(partial.size(), 1);
    EXPECT_EQ(partial.first().value("BSNR").toString(), bsnr);
    EXPECT_EQ(partial.first().value("Darab").toInt(), 4);
    // Opening an order also brings in the conditions saved for its customer above; the name goes
    // to the label and to the settings entry rabnev.
    EXPECT_EQ(win->Lrabat->text(), name) << "the order window shows whose conditions are loaded";
    EXPECT_EQ(SettingsKey::open(false)->readString("rabnev"), name);

    seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = modal<TFrmrabat>();
        ASSERT_TRUE(d);
        seen = d->LName->text() == name;
        d->reject();
    });
    win->action("actRabatt")->trigger();
    EXPECT_TRUE(seen) << "the discount window names the loaded customer";
    win->hide();
}
