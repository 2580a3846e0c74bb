// The windows of the field rewriter and the data-set selector.
#include "atiras/TFrmatir.h"
#include "datapick/TForm1.h"

#include "data/ProgramRoot.h"
#include "data/Store.h"
#include "platform/Aliases.h"
#include "platform/DataSetLock.h"
#include "platform/DataSets.h"
#include "support/GuiApplication.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// The root is created before the window, because the window is built on its data folder. Replacing
// the report callback collects messages in a list, where an "error: " prefix tells a refusal from
// a plain count.
struct AtirasWindow : ::testing::Test {
    hvtest::TempConfig config;
    QString dataFolder;
    std::unique_ptr<TFrmatir> w;
    QStringList shown;

    void SetUp() override {
        // Qt needs the application object to exist before the first widget is constructed.
        hvtest::ensureGuiApplication();
        ASSERT_TRUE(createProgramRoot(config.file("root"), true).ok);
        dataFolder = deriveProgramFolders()->dataFolder();
        w = std::make_unique<TFrmatir>(dataFolder);
        w->report = [this](const QString& text, bool error) { shown << (error ? "error: " : "") + text; };
    }
    // Making the item current is enough for the window to open the table and fill its field list.
    // A failed ASSERT here leaves this helper but not the calling test, which goes on with the
    // failure recorded.
    void choose(const QString& table) {
        const auto items = w->tables()->findItems(table, Qt::MatchFixedString);
        ASSERT_EQ(items.size(), 1);
        w->tables()->setCurrentItem(items.first());
    }
    // Opens the store anew for each count, so the number comes from what the database holds and
    // not from anything the window remembers.
    int count(const QString& bsnr) {
        auto store = Store::open(dataFolder);
        SQLite::Statement st(store->db(), "SELECT count(*) FROM modul WHERE BSNR = ?");
        st.bind(1, bsnr.toStdString());
        // A count(*) without grouping yields exactly one row, even when nothing matches, so the
        // result of the step needs no check.
        st.executeStep();
        return st.getColumn(0).getInt();
    }
};

} // namespace

TEST_F(AtirasWindow, CountThenReplace) {
    w->CsereClick(); // no table open: nothing happens
    EXPECT_TRUE(shown.isEmpty());

    choose("modul.DB");
    ASSERT_GT(w->fields()->count(), 0);
    const auto bsnrItem = w->fields()->findItems("BSNR", Qt::MatchFixedString);
    ASSERT_EQ(bsnrItem.size(), 1);
    // Emits the list's signal directly, so the window need not be visible or receive a mouse
    // event.
    w->fields()->itemClicked(bsnrItem.first());
    EXPECT_EQ(w->mezo()->text(), "BSNR");

    const int before = count("2100001");
    // With no matching row, the comparisons below would hold as 0 = 0 and prove nothing.
    ASSERT_GT(before, 0);
    w->mit()->setText("2100001");
    w->mire()->setText("ZZ100");
    // The check-only box starts ticked, so the first click reports the number of matches and
    // leaves the rows as they are.
    EXPECT_TRUE(w->csakEllenorzes()->isChecked());
    w->CsereClick();
    EXPECT_EQ(shown, QStringList{QString::number(before)});
    EXPECT_EQ(count("2100001"), before);

    shown.clear();
    // The same click now writes. It reports the same number as before, since the rows that matched
    // are the rows rewritten.
    w->csakEllenorzes()->setChecked(false);
    w->CsereClick();
    EXPECT_EQ(shown, QStringList{QString::number(before)});
    EXPECT_EQ(count("2100001"), 0);
    // Holds because no row carries ZZ100 beforehand; otherwise the total would be larger than the
    // number moved.
    EXPECT_EQ(count("ZZ100"), before);
}

TEST_F(AtirasWindow, MitIsUpperCasedWhenLeftAndARunningProgramBlocksWriting) {
    choose("modul.DB");
    w->mezo()->setText("BSNR");
    w->show();
    w->activateWindow();
    // Keyboard focus moves between widgets only in an active window, and the upper-casing below
    // depends on a real loss of focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->mit()->setFocus();
    QTest::keyClicks(w->mit(), "abc");
    // Leaving the field triggers the change from "abc" to "ABC"; typing alone is not what is
    // tested.
    w->mire()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->mit()->text(), "ABC");

    // The test holds the lock as a running program would. It lasts until the end of the scope, so
    // it still covers the click below.
    DataSetLock lock(dataFolder);
    ASSERT_EQ(lock.tryLock(), DataSetLock::Result::Acquired);
    // Unticked so that the click asks for a write, the operation that the held lock has to block.
    w->csakEllenorzes()->setChecked(false);
    w->CsereClick();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("error: ")) << shown.first().toStdString();
}

// Each pass builds a new window on the same configuration, so the second starts from what the
// first saved. The folder adat20 is not created here, so choosing it has to warn and leave adatok
// in use.
TEST(DatapickWindow, OkSwitchesStartsAndKeepsTheNote) {
    hvtest::ensureGuiApplication();
    hvtest::TempConfig config;
    ASSERT_TRUE(createProgramRoot(config.file("root"), false).ok);
    QDir().mkpath(config.file("root/adat30"));
    QFile::copy(config.file("root/adatok/tables.sqlite"), config.file("root/adat30/tables.sqlite"));

    struct Case {
        const char* choice;
        bool warned;
        const char* subfolderAfter;
    };
    for (const Case& c : {Case{"Adat20", true, "adatok"}, Case{"Adat30", false, "adat30"}}) {
        SCOPED_TRACE(c.choice);
        TForm1 w;
        int started = 0;
        QStringList warnings;
        // The comma counts the call first and then returns true, so the window sees a successful
        // start without a real process.
        w.startMainProgram = [&] { return ++started, true; };
        w.warn = [&](const QString& t) { warnings << t; };
        EXPECT_EQ(w.pathLabel()->text(), Aliases::path("diploma").value());
        w.note()->setPlainText(QStringLiteral("note before %1").arg(c.choice));
        w.choice()->setCurrentIndex(w.choice()->findText(c.choice));
        w.Button1Click();
        EXPECT_EQ(started, 1); // in every case
        EXPECT_EQ(!warnings.isEmpty(), c.warned);
        EXPECT_EQ(currentDataSet()->subfolder, c.subfolderAfter);
    }
    // A fresh window has to show what the last pass stored, which means that note and choice went
    // through the settings and not through a shared object.
    TForm1 again;
    EXPECT_EQ(again.note()->toPlainText(), "note before Adat30");
    EXPECT_EQ(again.choice()->currentText(), "Adat30");
}

// A server address is tried before the alias takes it: a refused one changes nothing.
TEST(DatapickWindow, AServerAddressIsCheckedBeforeItIsUsed) {
    hvtest::ensureGuiApplication();
    hvtest::TempConfig config;
    ASSERT_TRUE(createProgramRoot(config.file("root"), false).ok);
    hvtest::TempServerDatabase empty, holding;
    {
        SilentPrompter quiet;
        // Fills the second database from the data folder and leaves the first without a data set,
        // so a reachable server can be tested both ways. The opened store is a temporary that
        // lives until the call returns.
        moveToServer(*Store::open(config.file("root/adatok")), holding.uri(), quiet);
    }
    struct Case {
        const char* what;
        QString address;
        const char* warning; // empty: taken
    } cases[] = {
        {"no server there", "postgresql://hvtest@/x?host=/nonexistent", "nicht erreichbar"},
        {"password in the address", "postgresql://hvtest:geheim@/x?host=/tmp", "Passwort"},
        {"database without a data set", empty.uri(), "keinen Datenbestand"},
        {"a server data set", holding.uri(), ""},
        {"back to the data folder", "", ""},
    };
    // The order matters: the server accepted in the fourth case is the state from which the last
    // one returns to the data folder with an empty address.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = Aliases::server("diploma");
        TForm1 w;
        int started = 0;
        QStringList warnings;
        w.startMainProgram = [&] { return ++started, true; };
        w.warn = [&](const QString& t) { warnings << t; };
        // Answers a password question with nothing, so no dialog can hold up the test.
        w.askPassword = [](const QString&) { return std::nullopt; };
        w.server()->setText(c.address);
        w.Button1Click();
        // Tests the first character: an empty warning text marks a case whose address has to be
        // taken.
        if (*c.warning) {
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_TRUE(warnings.first().contains(c.warning)) << warnings.first().toStdString();
            // The warning may say that the address holds a password but must not repeat it.
            EXPECT_FALSE(warnings.first().contains("geheim"));
            // A refused address stops the start, unlike a refused folder in the test above, where
            // the main program starts despite the warning.
            EXPECT_EQ(started, 0);
            EXPECT_EQ(Aliases::server("diploma"), before);
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
            EXPECT_EQ(started, 1);
            EXPECT_EQ(Aliases::server("diploma"), c.address);
        }
    }
}
