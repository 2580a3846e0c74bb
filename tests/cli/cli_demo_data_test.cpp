// The demo data set opens every window: condition workbooks of two customers,
// a price list waiting in "preis", stock, profile data sheets and a manual
// list, all read by the program's own readers; and its master tables go
// through the program's own import checks.
#include "support/CliTool.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using hvtest::CliRun;

struct CliDemoData : ::testing::Test {
    hvtest::TempConfig config;
    QString root;

    CliRun cli(const QStringList& args) { return hvtest::runCliWithDemo(config.path(), args); }
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(hvtest::cliTool()).isExecutable());
        root = config.file("root");
        const CliRun init = cli({"init", root, "--demo"});
        ASSERT_EQ(init.code, 0) << init.err.toStdString();
    }
};

TEST_F(CliDemoData, FilesBesideTheTablesAreWritten) {
    for (const char* f : {"rabat/1001.xlsx", "rabat/1001f.xlsx", "rabat/1003.xlsx", "rabat/1003f.xlsx",
                          "preis/Arlista.db", "preis/rabat.db", "text/manual.xlsx"})
        EXPECT_TRUE(QFileInfo(root + "/" + f).isFile()) << f;
    // Without the marker the first start does not run the refresh unasked.
    EXPECT_FALSE(QFileInfo::exists(root + "/preis/friss.txt"));
}

// Both customers have discounts and fixed prices the conditions window reads.
TEST_F(CliDemoData, CustomersWithSavedConditions) {
    for (const char* customer : {"1001", "1003"}) {
        SCOPED_TRACE(customer);
        const CliRun load = cli({"conditions", "load", customer});
        ASSERT_EQ(load.code, 0) << load.err.toStdString();
        EXPECT_FALSE(load.err.contains("noch keinen gespeicherten Rabatt")) << load.err.toStdString();
        EXPECT_FALSE(load.err.contains("keinen Fis-Preis")) << load.err.toStdString();
        EXPECT_FALSE(load.err.contains("Fehler")) << load.err.toStdString();
        const QJsonArray fixed = cli({"conditions", "show", "--json"}).json().value("fixed").toArray();
        EXPECT_FALSE(fixed.isEmpty());
    }
}

// The waiting price list reads, and its preview shows what the refresh would do.
TEST_F(CliDemoData, APriceListWaitsInPreis) {
    const CliRun preview = cli({"price-list", "refresh", "--dry-run", "--json"});
    ASSERT_EQ(preview.code, 0) << preview.err.toStdString();
    const QJsonObject p = preview.json().value("preview").toObject();
    EXPECT_EQ(p.value("added").toArray().size(), 2);
    EXPECT_EQ(p.value("removed").toArray().size(), 2);
    EXPECT_FALSE(p.value("priceUp").toArray().isEmpty());
    EXPECT_EQ(p.value("groupsAdded").toArray().size(), 1);
}

TEST_F(CliDemoData, StockProfilesAndManualList) {
    const CliRun stock = cli({"stock", "list", "--json"});
    ASSERT_EQ(stock.code, 0) << stock.err.toStdString();
    EXPECT_NE(stock.out.indexOf("Darab"), -1);
    const CliRun profile = cli({"profile", "show", "3"});
    EXPECT_EQ(profile.code, 0) << profile.err.toStdString();
    // The manual list: a shortened number is rewritten, an unknown one marked.
    const CliRun check = cli({"manual", "check"});
    ASSERT_EQ(check.code, 0) << check.err.toStdString();
    EXPECT_TRUE((check.out + check.err).contains("XQ99999")) << check.out.toStdString();
}

// What the demo exports, its own master import takes back without a refused row.
TEST_F(CliDemoData, MasterTablesGoBackThroughTheImport) {
    const QString book = config.file("tablak.xlsx");
    const CliRun exported = cli({"export-master", book});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    const QJsonObject before = cli({"tables", "--json"}).json();
    for (const char* table : {"tipus", "modulnev", "garnitura", "modul"}) {
        SCOPED_TRACE(table);
        const CliRun r = cli({"master", "import", table, book, "--password", "kqv", "--json"});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.json().value("refused").toArray().isEmpty()) << r.out.toStdString();
        EXPECT_EQ(r.json().value("table").toString(), table);
    }
    EXPECT_EQ(cli({"tables", "--json"}).json(), before);
}

} // namespace
