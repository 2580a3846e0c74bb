#include "data/ProgramRoot.h"
#include "data/TDM.h"
#include "platform/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hv;

// Reading every lookup of a table in one statement must give, row by row and
// in every description language, what the data module gives for one row:
// same values, same types, blanks where the key finds nothing. On both engines.
struct LookupColumns : ::testing::TestWithParam<hvtest::Engine> {};

TEST_P(LookupColumns, MatchTheRowByRowValuesOnTheDemoData) {
    hvtest::TempConfig cfg;
    QTemporaryDir root;
    qputenv("VIRADADOZ_DEMO", HV_DEMO_DIR);
    ASSERT_TRUE(createProgramRoot(root.path(), true).ok);
    auto folders = deriveProgramFolders();
    ASSERT_TRUE(folders);
    std::optional<hvtest::TempServerDatabase> server;
    if (GetParam() == hvtest::Engine::Server)
        hvtest::moveToTestServer(*folders, server.emplace());
    ScriptedPrompter p;
    TDM dm(*folders, p);
    // Edge rows: an article the catalogue lacks, and an article whose group has no discount row.
    Row unknown;
    unknown.set("BSNR", "ZZ-NOT-LISTED");
    unknown.set("Darab", 1);
    dm.store().insert("reszosszesit", unknown);
    Row orphan = dm.store().select("arlista").first();
    orphan.rowid = 0;
    orphan.set("BSNR", "ZZ-NO-GROUP");
    orphan.set("Grupp", 987);
    dm.store().insert("arlista", orphan);
    Row line;
    line.set("BSNR", "ZZ-NO-GROUP");
    line.set("Darab", 2);
    dm.store().insert("reszosszesit", line);

    int compared = 0;
    for (int language : {0, 1, 2}) {
        dm.setLanguage(language);
        for (const DatasetDef& ds : datasetCatalog()) {
            if (ds.lookups.isEmpty() || !ds.tableDef())
                continue;
            QStringList names;
            for (const LookupDef& l : ds.lookups)
                names << l.name;
            const auto cols = dm.lookupColumns(ds, names);
            ASSERT_TRUE(cols) << ds.name.toStdString();
            const QList<Row> rows = dm.store().select(*ds.tableDef());
            ASSERT_EQ(cols->rowOf.size(), rows.size()) << ds.name.toStdString();
            for (const Row& r : rows) {
                const int at = cols->rowOf.value(r.rowid, -1);
                ASSERT_GE(at, 0);
                for (int i = 0; i < names.size(); ++i) {
                    const QVariant want = dm.value(ds, r, names[i]);
                    const QVariant got = cols->at(at, i);
                    EXPECT_EQ(got.typeId(), want.typeId()) << ds.name.toStdString() << "." << names[i].toStdString();
                    EXPECT_EQ(got, want) << ds.name.toStdString() << "." << names[i].toStdString() << " of "
                                         << r.value("BSNR").toString().toStdString();
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_TRUE(p.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupColumns, ::testing::Values(hvtest::Engine::Embedded, hvtest::Engine::Server),
                         hvtest::engineName);
