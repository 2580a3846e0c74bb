/*
 * Creates a program root in a temporary folder, derives the program folders, opens the data module
 * on them and runs the line calculation over the rows of tblkigyujt.
 */
#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "platform/ScriptedPrompter.h"
#include "support/TempDir.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hv;

// The delivered demo data set must load completely and price every order line.
TEST(DemoData, LoadsAndPricesTheOrderList) {
    hvtest::TempConfig cfg;
    QTemporaryDir root;
    qputenv("VIRADADOZ_DEMO", HV_DEMO_DIR);
    const InitResult r = createProgramRoot(root.path(), true);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QString error;
    const auto folders = deriveProgramFolders(&error);
    ASSERT_TRUE(folders) << error.toStdString();
    EXPECT_EQ(folders->DataSubfolder, "adatok");
    ScriptedPrompter p;
    TDM dm(*folders, p);
    // Price list and types have lower bounds only, so the data may grow, but tarolo must hold
    // exactly one row.
    EXPECT_GE(dm.store().count("arlista"), 500);
    EXPECT_GE(dm.store().count("tipus"), 30);
    EXPECT_EQ(dm.store().count("tarolo"), 1);
    for (const Row& line : dm.rows("tblkigyujt"))
        EXPECT_TRUE(dm.calcLine("tblkigyujt", line)) << line.value("BSNR").toString().toStdString();
    EXPECT_TRUE(p.messages().isEmpty());
}
