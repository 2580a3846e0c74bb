// The "System", "Profildatenblätter" and "Beenden" entries of the main window.
#include "data/ProgramRoot.h"
#include "data/Store.h"
#include "data/TDM.h"
#include "platform/ScriptedPrompter.h"
#include "shell/HandOver.h"
#include "shell/Startup.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"
#include "shell/gui/WireSystem.h"
#include "support/GuiApplication.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// Builds a program root in a temporary folder and takes the program's start steps in order:
// folders, data module, main window, then the wiring of the menu entries. The tests trigger the
// actions by name and look at files, tables, recorded addresses and the window's visibility.
struct SystemMenuTest : ::testing::Test {
    hvtest::TempConfig config;
    QTemporaryDir tmp;
    QString root = tmp.filePath("dovudivov");
    AppContext ctx;
    ScriptedPrompter prompter;
    std::unique_ptr<Startup> startup;
    std::unique_ptr<TFrmdovudivov> w;
    QList<QUrl> opened;

    void SetUp() override {
        hvtest::ensureGuiApplication();
        ASSERT_TRUE(createProgramRoot(root, false).ok);
        {
            // The inner scope ends the use of this store before openDataModule opens the data for
            // the program.
            auto store = Store::open(root + "/adatok");
            Row t = Store::newRow(*findTable("tarolo"));
            // MRL1 to MRL5, Pant and IP are required fields without a default, so the settings row
            // needs explicit values for them.
            for (const char* f : {"Grupp5", "MRL1", "MRL2", "MRL3", "MRL4", "MRL5", "Pant", "IP"})
                t.set(f, 0.0);
            store->insert("tarolo", t);
            Row v = Store::newRow(*findTable("vevo"));
            v.set("Vevokod", "7001");
            v.set("Vevonev", "Probe Fenster GmbH");
            store->insert("vevo", v);
            Row f = Store::newRow(*findTable("filenev"));
            f.set("filenev", "vevo.db");
            store->insert("filenev", f);
        }
        ctx.prompter = &prompter;
        // Keeps the backup inside the temporary folder, at the place where backupFile() looks for
        // it.
        ctx.LocalBackupFolder = tmp.filePath("local");
        startup = std::make_unique<Startup>(ctx, prompter);
        ASSERT_TRUE(startup->deriveFolders());
        ASSERT_TRUE(startup->openDataModule());
        ctx.dm = startup->dataModule();
        w = std::make_unique<TFrmdovudivov>(ctx, *startup);
        // Records the address instead of starting a browser, and reports success to the caller.
        w->openUrl = [this](const QUrl& u) {
            opened << u;
            return true;
        };
        // env is a local of SetUp. The actions run later, when it is gone, so their handlers must
        // not refer to env itself, only to the objects it names.
        StartupEnvironment env{ctx, *startup, *w, prompter};
        wireSystem(env);
    }
    // The window goes first because its openUrl handler writes to opened, which is declared after
    // w and would otherwise be destroyed before it.
    void TearDown() override { w.reset(); }
    QString backupFile() const { return tmp.filePath("local/HV-RUVO/mentes.sqlite"); }
};

} // namespace

TEST_F(SystemMenuTest, EntriesAreAttached) {
    for (const char* name : {"actSpeichern", "actKundeAuftrage", "actZustandeTable", "actTableStandard",
                             "actTablesExport", "actUpdateInternet", "actDatenAlias", "actInterneAktualisierung",
                             "actPvc", "actHolz", "actEingangstueren", "actInternetVerbindung"})
        EXPECT_TRUE(w->action(name)->isEnabled()) << name;
}

TEST_F(SystemMenuTest, SpeichernAsksAndBeendenBacksUpWithoutAsking) {
    // Queues the answer "no" to the question of Speichern, so no backup may appear.
    prompter.push(false);
    w->action("actSpeichern")->trigger();
    EXPECT_FALSE(QFileInfo::exists(backupFile()));

    // Drops the question recorded so far; the check below must see only what Beenden asks.
    prompter.clear();
    w->show();
    w->action("actBeenden")->trigger();
    EXPECT_TRUE(prompter.questions().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(backupFile()));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(SystemMenuTest, RestoreBringsBackTheCustomers) {
    // The first "yes" lets Speichern write the backup, and the second one, pushed after the table
    // is emptied, confirms the restore. The count of 1 is the single customer from SetUp.
    prompter.push(true);
    w->action("actSpeichern")->trigger();
    ctx.dm->store().emptyTable("vevo");
    prompter.push(true);
    w->action("actKundeAuftrage")->trigger();
    EXPECT_EQ(ctx.dm->store().count("vevo"), 1) << prompter.messages().join('|').toStdString();
}

TEST_F(SystemMenuTest, HandOverOpensTheConfiguredPagesAndCloses) {
    w->show();
    w->action("actPvc")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), webAddress(WebAddress::ProfilePvc));
    EXPECT_TRUE(w->isVisible()); // the profile pages do not end the program

    w->action("actUpdateInternet")->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), webAddress(WebAddress::UpdateProgram));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(SystemMenuTest, TableStandardDeletesTheLayoutsAndEnds) {
    // An empty file is enough, as the test looks only at whether the entry deletes it.
    QFile f(root + "/Nracso.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    w->show();
    w->action("actTableStandard")->trigger();
    EXPECT_FALSE(f.exists());
    EXPECT_FALSE(w->isVisible());
}
