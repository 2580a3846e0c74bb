// The data-set choice and the texts of the companion programs.
#include "ToolRun.h"

#include "data/ProgramRoot.h"
#include "platform/Aliases.h"
#include "platform/CompanionTexts.h"
#include "platform/DataSets.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace hv;

// The cases run in sequence against one configuration, so each starts from the data set the one
// before it left. Adat10 is taken first, so a refused choice has to leave "adat10" standing, a
// value that differs from the "adatok" folder the root began with.
TEST(DataSets, SwitchOnlyToAFolderThatHoldsData) {
    hvtest::TempConfig config;
    ASSERT_TRUE(createProgramRoot(config.file("root"), false).ok);
    // A second data set with a store, a third folder without one.
    ASSERT_TRUE(QDir().mkpath(config.file("root/adat10")));
    ASSERT_TRUE(QFile::copy(config.file("root/adatok/tables.sqlite"), config.file("root/adat10/tables.sqlite")));
    ASSERT_TRUE(QDir().mkpath(config.file("root/adat20")));
    // Kept for comparison in the loop: a switch may change the subfolder but has to leave the root
    // alone.
    const QString root = currentDataSet()->root;

    struct Case {
        const char* name;
        UseResult expected;
        const char* subfolderAfter;
    };
    // adat20 exists without a store and adat30 was not created, and both have to end in NoData.
    for (const Case& c : {Case{"Adat10", UseResult::Switched, "adat10"}, Case{"adat20", UseResult::NoData, "adat10"},
                          Case{"ADAT30", UseResult::NoData, "adat10"}, Case{"Alap (Default)", UseResult::Switched, "adatok"}}) {
        SCOPED_TRACE(c.name);
        QString message;
        // The names come in mixed case. A failed lookup would pass on -1 and give Failed instead
        // of NoData, so the expected result checks the lookup too.
        EXPECT_EQ(useDataSet(findDataSetChoice(c.name), &message), c.expected);
        if (c.expected == UseResult::NoData)
            EXPECT_EQ(message, "Ez a könyvtár nem létezik vagy nem tartalmaz adatokat!");
        EXPECT_EQ(currentDataSet()->subfolder, c.subfolderAfter);
        EXPECT_EQ(currentDataSet()->root, root);
    }
    // An unknown name gives -1, and the next line hands that same value to useDataSet, which has
    // to answer Failed.
    EXPECT_EQ(findDataSetChoice("adat40"), -1);
    EXPECT_EQ(useDataSet(-1), UseResult::Failed);

    // The same without a window.
    QProcess p;
    // The loop ended on "adatok", so finding "adat10" at the end proves that the child process
    // wrote to the configuration this process reads.
    p.setProcessEnvironment(hvtest::toolEnvironment(config.path()));
    p.start(hvtest::builtProgram("datapick"), {"--use", "adat10"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(deriveProgramFolders()->DataSubfolder, "adat10");
}

TEST(CompanionTexts, EditionsLanguagesAndProgramToStart) {
    struct Edition {
        const char* program;
        const char* edition;
    };
    // Case and an .EXE ending make no difference, and a name that is not known falls back to
    // Viradadoz.
    for (const Edition& e : {Edition{"DUZUDID.EXE", "Duzudid"}, Edition{"duzudid", "Duzudid"}, Edition{"Dadav.exe", "Dadav"},
                             Edition{"viradadoz", "Viradadoz"}, Edition{"something", "Viradadoz"}})
        EXPECT_EQ(editionOfProgram(e.program), e.edition) << e.program;

    EXPECT_EQ(closedBalloon("Duzudid", 0).title, " Duzudid program frissítése. Az alkalmazás bezáródik!");
    // An index without a text has to give an empty title.
    EXPECT_EQ(closedBalloon("Duzudid", 7).title, "");
    EXPECT_EQ(closedBalloon("Dadav", 0).title, " Ažuriranje hardverskog programa. Aplikacija se zatvara!");
    EXPECT_EQ(waitingBalloon(1, 0).text, "Aktualisierung....");
    EXPECT_EQ(waitingBalloon(0, 1).title, "");

    struct Lang {
        std::optional<int> nyelv;
        const char* button;
        const char* program;
    };
    // A missing language behaves like 0. Languages 1 and 4 share the button text "Update" but
    // start different programs, so button and program have to be checked separately.
    for (const Lang& l : {Lang{0, "Frissit", "duzudid"}, Lang{1, "Update", "viradadoz"}, Lang{2, "Actualizare", "duzudid"},
                          Lang{4, "Update", "duzudid"}, Lang{std::nullopt, "Frissit", "duzudid"}}) {
        EXPECT_EQ(filepullTexts(l.nyelv).button, l.button);
        EXPECT_EQ(filepullMainProgram(l.nyelv), l.program);
        EXPECT_FALSE(filepullTexts(l.nyelv).success.isEmpty()); // never an empty message
    }
}
