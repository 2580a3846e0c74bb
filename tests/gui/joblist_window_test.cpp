// The job list window over the demo data set: a check, a merge, a cancel.
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "orders/OrderCollection.h"
#include "orders/gui/JobResultModel.h"
#include "orders/gui/TFrmfensterliste.h"
#include "platform/ScriptedPrompter.h"
#include "session/AppContext.h"
#include "support/GuiApplication.h"
#include "support/TempDataSet.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// Holds everything the window works on. The window is the last member and is also reset in
// TearDown(), so it goes while the context, the orders and the data set behind it still exist.
struct JobListWindow : ::testing::Test {
    hvtest::TempDataSet data;
    hvtest::TempConfig& config = data.config();
    ScriptedPrompter prompter;
    TDM* dm = nullptr;
    std::unique_ptr<OrderCollection> orders;
    AppContext ctx;
    std::unique_ptr<TFrmfensterliste> w;

    void SetUp() override {
        hvtest::ensureGuiApplication();
        // A failed ASSERT inside open() would only leave open() itself; this wrapper ends SetUp()
        // too, before dm() is used.
        ASSERT_NO_FATAL_FAILURE(data.open(prompter, true));
        dm = &data.dm();
        orders = std::make_unique<OrderCollection>(*dm, prompter, data.folders().utvonal);
        // Starts from an empty order list, so that orderLines() counts nothing but what the test
        // merges.
        dm->store().emptyTable("osszesit");
        ctx.dm = dm;
        ctx.prompter = &prompter;
        ctx.orders = orders.get();
        ctx.folders = data.folders();
        w = std::make_unique<TFrmfensterliste>(ctx);
        w->show();
    }
    void TearDown() override { w.reset(); }

    QString listFile() {
        const QString path = config.file("liste.csv");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Fenster;Typ;Breite;Höhe;Menge\nK1;1;800;1200;2\nK2;1;5000;1200;1\nK3;40;600;500;1\nK4;1;700;1000;1\n");
        return path;
    }
    int orderLines() { return dm->store().count("osszesit"); }
};

} // namespace

TEST_F(JobListWindow, CheckThenMergeShowsARowPerWindow) {
    EXPECT_EQ(w->windowTitle(), "Fensterliste einlesen");
    // No file: a message, nothing runs.
    QTest::mouseClick(w->BtnPruefen, Qt::LeftButton);
    // One message and no result rows: the missing file is noticed before a run begins.
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(w->results()->rowCount(), 0);

    w->EDatei->setText(listFile());
    QTest::mouseClick(w->BtnPruefen, Qt::LeftButton);
    ASSERT_EQ(w->results()->rowCount(), 4);
    EXPECT_EQ(w->Progress->value(), 4);
    EXPECT_EQ(orderLines(), 0) << "a check keeps nothing";
    const auto verdict = [&](int row) { return w->results()->index(row, JobResultModel::Verdict).data().toString(); };
    EXPECT_TRUE(verdict(0).startsWith("angenommen"));
    // The refusal has to name the limit that was broken, 1600 for the width, and not just say no.
    EXPECT_TRUE(verdict(1).startsWith("abgelehnt") && verdict(1).contains("1600")) << verdict(1).toStdString();
    EXPECT_EQ(w->results()->index(1, JobResultModel::Line).data().toInt(), 3);
    EXPECT_TRUE(w->results()->index(0, JobResultModel::Window).data().toString().startsWith("K1"));
    EXPECT_TRUE(w->LErgebnis->text().contains("3 Fenster zulässig")) << w->LErgebnis->text().toStdString();

    // All or nothing with a refused row keeps nothing; without it the three are merged.
    w->CbAllesOderNichts->setChecked(true);
    // K2 alone is enough to hold back the three good windows while the box is ticked.
    QTest::mouseClick(w->BtnEinlesen, Qt::LeftButton);
    EXPECT_EQ(orderLines(), 0);
    EXPECT_FALSE(w->lastRun().merged);
    w->CbAllesOderNichts->setChecked(false);
    QTest::mouseClick(w->BtnEinlesen, Qt::LeftButton);
    EXPECT_TRUE(w->lastRun().merged);
    // A window expands into several order lines, so the test asks only for more than none.
    EXPECT_GT(orderLines(), 0);
    EXPECT_TRUE(w->LErgebnis->text().contains("3 Fenster in die Bestellliste")) << w->LErgebnis->text().toStdString();
    EXPECT_TRUE(w->BtnEinlesen->isEnabled());
    EXPECT_FALSE(w->BtnAbbrechen->isEnabled());
}

TEST_F(JobListWindow, CancelKeepsNothingAndEscapeCancelsFirst) {
    w->EDatei->setText(listFile());
    // While it runs only "Abbrechen" is enabled; Escape cancels instead of closing.
    w->afterRow = [&](int done) {
        // The callback runs inside runJobList() after each row, which makes it the one place where
        // the state of a running job can be seen.
        EXPECT_TRUE(w->running());
        EXPECT_TRUE(w->BtnAbbrechen->isEnabled());
        EXPECT_FALSE(w->BtnEinlesen->isEnabled());
        // Escape arrives after the second of four rows, so the run stops with exactly two results.
        // The same key would close the window when no run is active.
        if (done == 2)
            QTest::keyClick(w.get(), Qt::Key_Escape);
    };
    // The call returns only after the run has ended, so the checks below see its final state.
    // False reports that it did not complete.
    EXPECT_FALSE(w->runJobList(true));
    EXPECT_TRUE(w->lastRun().cancelled);
    EXPECT_EQ(w->results()->rowCount(), 2);
    EXPECT_EQ(orderLines(), 0);
    EXPECT_TRUE(w->isVisible()) << "Escape during the run did not close the window";
    EXPECT_TRUE(w->LErgebnis->text().startsWith("Abgebrochen"));
}
