/*
 * Checks how a profile's sheet is loaded into the converter, both through the settings model's
 * apply and by calling the load directly. Sheet rows and converter positions are walked side by
 * side, and each Bsnr goes into the ACTUAL of the position it meets. The result counts the
 * positions written and the mismatches, and the message set passed in decides the wording of what
 * the user sees.
 */
#include "SettingsFixture.h"

#include "session/ProfileLoad.h"

#include <SQLiteCpp/SQLiteCpp.h>

using namespace hv;
using hvtest::SettingsFixture;

namespace {

// Positions start with R1 to R3, Veka's sheet has V1 to V3 and KBE's K1, * and K3, so each value
// in the converter tells where it came from.
struct ProfileLoad : SettingsFixture {
    int veka = 0, kbe = 0;
    void SetUp() override {
        SettingsFixture::SetUp();
        veka = profile("Veka");
        kbe = profile("KBE");
        for (int i = 1; i <= 3; ++i) {
            position(i, QStringLiteral("R%1").arg(i), QStringLiteral("R%1").arg(i));
            sheetRow(veka, i, QStringLiteral("V%1").arg(i));
            sheetRow(kbe, i, i == 2 ? QStringLiteral("*") : QStringLiteral("K%1").arg(i));
        }
    }
};

const QString kMismatch = QStringLiteral("Az profil adatlap betöltés sorszám\negyenlőségi hiba lépett fel!!");

} // namespace

TEST_F(ProfileLoad, ApplyCopiesTheChosenProfilesSheetIntoTheConverter) {
    model->chooseProfile(kbe);
    EXPECT_TRUE(model->apply().profileLoaded);
    EXPECT_EQ(actuals(), (QStringList{"K1", "*", "K3"}));
    model->chooseProfile(veka);
    model->apply();
    EXPECT_EQ(actuals(), (QStringList{"V1", "V2", "V3"}));
    EXPECT_EQ(model->profileName(), "Veka");
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ProfileLoad, MismatchedPositionsAreReportedAndStillCopied) {
    // KBE's sheet lost its second row: rows 1 and 3 meet positions 1 and 2.
    dm->store().db().exec("DELETE FROM profil WHERE Ind = " + std::to_string(kbe) + " AND Sorsz = 2");
    // Row 1 meets position 1 and fits; row 3 meets position 2, which counts as one mismatch, yet
    // K3 is written there. No row is left for position 3, so it keeps R3.
    const ProfileLoadResult r = loadProfileIntoConverter(*dm, kbe, ProfileLoadMessages::settings());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.positions, 2);
    EXPECT_EQ(r.mismatches, 1);
    EXPECT_EQ(prompter.messages(), QStringList{kMismatch});
    EXPECT_EQ(actuals(), (QStringList{"K1", "K3", "R3"}));
}

TEST_F(ProfileLoad, SheetRowsBeyondTheLastPositionAreReportedNotWritten) {
    // A fourth row for three positions: it counts as a mismatch, while the first three are copied
    // as usual.
    sheetRow(veka, 4, "V4");
    const ProfileLoadResult r = loadProfileIntoConverter(*dm, veka, ProfileLoadMessages::startup());
    EXPECT_EQ(r.mismatches, 1);
    EXPECT_EQ(prompter.messages(), QStringList{"Fehler!!"});
    EXPECT_EQ(actuals(), (QStringList{"V1", "V2", "V3"}));
}

TEST_F(ProfileLoad, NoProfileOrAnEmptySheetChangesNothing) {
    // 0 means no profile, 99 is a profile without sheet rows. Both count as success with no
    // positions and no message.
    for (int p : {0, 99}) {
        const ProfileLoadResult r = loadProfileIntoConverter(*dm, p, ProfileLoadMessages::settings());
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.positions, 0);
    }
    EXPECT_EQ(actuals(), (QStringList{"R1", "R2", "R3"}));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ProfileLoad, AStoreErrorEndsTheLoadAndLeavesTheConverterWhole) {
    // A value the converter cannot hold, slipped in past the checks.
    dm->store().db().exec("UPDATE profil SET Bsnr = 'ABCDEFGHIJKLMNOPQRST' WHERE Ind = " + std::to_string(veka) +
                          " AND Sorsz = 3");
    struct Case {
        ProfileLoadMessages messages;
        const char* shown;
    } cases[] = {{ProfileLoadMessages::settings(), "Hiba az adatlap betőltésnél!!"},
                 {ProfileLoadMessages::dataSheet(), "Hiba a profil betöltésnél!!"},
                 {ProfileLoadMessages::startup(), "Fehler!!"}};
    for (const Case& c : cases) {
        prompter.clear();
        const ProfileLoadResult r = loadProfileIntoConverter(*dm, veka, c.messages);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(prompter.messages(), QStringList{QString::fromUtf8(c.shown)});
        // Rows 1 and 2 hold valid values, yet R1 and R2 are still there: one failing row undoes
        // the whole load.
        EXPECT_EQ(actuals(), (QStringList{"R1", "R2", "R3"}));
    }
    // Sets the profile directly in the settings row, so apply loads the broken sheet without a
    // choice made on the model.
    dm->postTarolo({{"Profil", veka}});
    prompter.clear();
    EXPECT_FALSE(model->apply().profileLoaded);
    EXPECT_EQ(prompter.messages(), QStringList{"Hiba az adatlap betőltésnél!!"});
}
