// What the expansion takes from the settings and from the set selection dialog.
#include "configurator/Expansion.h"
#include "configurator/SelectionModel.h"
#include "data/Filters.h"
#include "platform/ScriptedPrompter.h"
#include "platform/SettingsKey.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace hv;

// Checks the two sources of an expansion's input: the handle choice stored in the settings key,
// and the state of the set selection dialog. The first test writes combinations of three stored
// values and reads them back through HandleSettings. The second drives a SelectionModel over a
// small fake environment, then compares ExpansionInput with the model it was taken from.
TEST(ExpansionInput, HandleChoiceFromTheSettingsKey) {
    struct Case {
        // An empty optional means that the value is not written at all, which is different from a
        // stored false.
        std::optional<bool> hebel, rb1, rb2;
        bool ticked;
        HandleLine line;
    };
    const std::nullopt_t none = std::nullopt;
    // With nothing stored the line is HoppeTokyo. A stored rb1 is applied before rb2, so true and
    // true gives HvLine first and then HoppeTokyo, while false and false leaves None.
    const Case cases[] = {
        {none, none, none, false, HandleLine::HoppeTokyo}, // as the settings window starts
        {true, none, none, true, HandleLine::HoppeTokyo},  {true, true, false, true, HandleLine::HvLine},
        {true, false, true, true, HandleLine::HoppeTokyo}, {false, true, false, false, HandleLine::HvLine},
        {true, false, false, true, HandleLine::None},     // clearing the selected button leaves none
        {true, true, true, true, HandleLine::HoppeTokyo}, // the later value wins
    };
    for (const Case& c : cases) {
        // A new configuration per case keeps values written by an earlier case from standing in
        // for missing ones.
        hvtest::TempConfig cfg;
        // The key is opened for writing only if there is something to write, so the first case
        // reads settings that were never stored.
        if (c.hebel || c.rb1 || c.rb2) {
            auto key = SettingsKey::open(true);
            ASSERT_TRUE(key);
            if (c.hebel)
                key->writeBool("hebel", *c.hebel);
            if (c.rb1)
                key->writeBool("rb1", *c.rb1);
            if (c.rb2)
                key->writeBool("rb2", *c.rb2);
            key->sync();
        }
        const HandleSettings h = HandleSettings::fromSettingsKey();
        EXPECT_EQ(h.ticked, c.ticked);
        EXPECT_EQ(h.line, c.line) << c.hebel.value_or(-1) << c.rb1.value_or(-1) << c.rb2.value_or(-1);
    }
}

namespace {

// Offers a single type whose limits, 300 to 1600 wide and 300 to 2400 high, admit the 800 x 1200
// typed below. No picture loads, so nothing depends on files.
struct FakeEnvironment : SelectionEnvironment {
    int kod = 1;
    QList<TypeRow> typeRows() override {
        TypeRow r;
        r.sorsz = 1;
        r.tipuskod = 1;
        r.megnevezes = r.nemet = r.szerb = QStringLiteral("Dreh-Kipp");
        r.szmin = 300;
        r.szmax = 1600;
        r.mmin = 300;
        r.mmax = 2400;
        r.rudzar = 3;
        return {r};
    }
    int workingTypeCode() override { return kod; }
    void setWorkingTypeCode(int code) override { kod = code; }
    void editWorkingRecord() override {}
    void postWorkingRecord() override {}
    void linkSetTable() override {}
    QString programRoot() override { return QStringLiteral("/nonexistent/"); }
    std::optional<QSize> probePicture(const QString&) override { return std::nullopt; }
};

} // namespace

TEST(ExpansionInput, TakenFromTheSelectionDialog) {
    FakeEnvironment env;
    ScriptedPrompter p;
    SelectionModel m(env, p);
    m.activate();
    ASSERT_TRUE(m.chooseType(1));
    ASSERT_TRUE(m.typeText(Control::Width, "800"));
    ASSERT_TRUE(m.typeText(Control::Height, "1200"));
    ASSERT_TRUE(m.typeText(Control::Quantity, "4"));
    m.clickItem(Control::Colour, 1);
    m.clickItem(Control::Opening, 1);

    const ExpansionInput in = ExpansionInput::fromSelection(m, {true, HandleLine::HvLine});
    EXPECT_EQ(in.kod, 1);
    EXPECT_EQ(in.width, 800);
    EXPECT_EQ(in.height, 1200);
    EXPECT_EQ(in.widthText, "800");
    EXPECT_EQ(in.heightText, "1200");
    EXPECT_EQ(in.thirdText, m.control(Control::Third).text);
    EXPECT_EQ(in.quantityText, "4");
    // The expected values come from the model itself, so this checks that they are carried over,
    // not which index a click selects.
    EXPECT_EQ(in.colour, m.colourIndex());
    EXPECT_EQ(in.opening, m.openingIndex());
    EXPECT_EQ(in.variant, m.variantIndex());
    EXPECT_EQ(in.material, m.materialIndex());
    // The key packs three numbers into one: type 1 with variant 1 and material 0 would give 101,
    // and material 1 would make it 1101.
    EXPECT_EQ(in.setKey(), 1 + 100 * m.variantIndex() + 1000 * m.materialIndex());
    EXPECT_EQ(in.railChecked, m.control(Control::Rail).checked);
    EXPECT_EQ(in.railVisible, m.control(Control::Rail).visible);
    EXPECT_EQ(in.cornerChecked, m.control(Control::Eckband).checked);
    EXPECT_EQ(in.firstOptionTicked, m.control(Control::Cb).checked);
    EXPECT_EQ(in.gearMask, buildGearMask(m.control(Control::Cb).checked, m.control(Control::Cbr).checked));
    EXPECT_TRUE(in.handle.ticked);
    EXPECT_EQ(in.handle.line, HandleLine::HvLine);
    // Type 1 keeps the rail box hidden: its articles never come in.
    EXPECT_FALSE(in.railActive());
}
