// Captions, items and forcings of the variant, material and opening groups,
// per type, after the dialog opens with the given registry values.
#include "SelectionFixture.h"

using namespace hv;
using namespace hv::test;

namespace {

// Opens the configurator dialog with given start values and compares the captions, items, indexes
// and enabled states its rules produce. Most tests are tables: each row opens a Dialog of its own,
// so nothing remembered from one type reaches the next. The others work on the fixture's single
// model, opening it again or sending it clicks, because they are about what one refresh or one
// opening leaves for the next. The expected texts are compared exactly, including their unusual
// spellings and trailing blanks.
const QStringList kMaterial{"KF", "Holc", "Alu"};
const QStringList kScheme3{"A Séma", "C Séma", "D Séma"};
// Items 3 and 4 exist only in this list, which type 23 uses. The other scheme types have the three
// items above, so an index of 3 or 4 is out of range for them.
const QStringList kScheme5{"A Séma", "C Séma", "D Séma", "E Séma", "L Séma"};
const QStringList kArvo{"ARVO LIFT 68", "ARVO LIFT 78", "Kalder 300"};
const QStringList kTip{"Normal", "Hv-Line", "Lumbra"};
const QStringList kVeltraAf{"Veltra AF", "Hv-Line", "Lumbra"};
const QStringList kStandard{"Standard", "Barrierefrei", "Q17 R-25mm"};
const QStringList kVeltra{"T*--", "Veltra", "--"};

// start holds what the dialog is opened with, the remaining fields what it must show once the
// rules have run. The two can differ: type 86 started with material 2 and variant 2 ends with
// material 0 and variant 1.
struct CaptionCase {
    Start start;
    const char* variantCaption;
    QStringList variantItems;
    int variant;
    // A disabled group still has a definite selection. Type 24 started with variant 0 shows item
    // 1, and the user cannot change it.
    bool variantEnabled;
    // The material group serves two purposes: for the lift-and-slide types it is captioned "Séma"
    // and its index selects a scheme, for the others it selects the material.
    const char* materialCaption;
    QStringList materialItems;
    int material;
    bool materialEnabled;
    bool cornerVisible;
};

} // namespace

// Where a type appears with a start variant that its rules do not allow, the row pins the
// replacement: type 5 started with variant 2 has only two items and ends on 1, type 13 is set back
// to 0 and locked.
TEST_F(SelectionTest, CaptionsPerType) {
    const CaptionCase cases[] = {
        // lift-and-slide (scheme) types
        {{3, 1, 0},
         "Kivitel",
         {"ARVO LIFT 78", "ARVO LIFT 92", "Kalder 300"},
         0,
         true,
         "Séma",
         kScheme3,
         1,
         true,
         false},
        {{23, 0, 1}, "Ausführng", kArvo, 1, true, "Séma", kScheme5, 0, true, false},
        {{24, 0, 0}, "Ausführng", kArvo, 1, false, "Séma", kScheme3, 0, true, false},
        {{61, 2, 0}, "Ausführng", {"ARVO LIFT 68", "ARVO LIFT 78"}, 1, false, "Séma", kScheme3, 0, false, false},
        {{69, 0, 2}, "Ausführng", {"ARVO LIFT 68", "ARVO LIFT 78"}, 1, false, "Séma", kScheme3, 0, false, false},
        {{48, 0, 0}, "Ausführng", kStandard, 0, true, "Séma", kScheme3, 0, true, false},
        {{60, 1, 2}, "Ausführng", kStandard, 2, true, "Séma", kScheme3, 1, true, false},
        {{77, 0, 1}, "Ausführng", kStandard, 1, true, "Séma", kScheme3, 0, true, false},
        {{49, 1, 1}, "Ausführng", kStandard, 1, true, "Séma", kScheme3, 1, true, false},
        {{76, 0, 0}, "Ausführng", kStandard, 0, true, "Séma", kScheme3, 0, true, false},
        // aluminium Ferma
        {{1, 2, 0}, "Kivitel", {"Ferma 42", "Ferma 22", "Lumbra"}, 0, true, "Material", kMaterial, 2, true, false},
        {{8, 2, 1}, "Kivitel", {"Ferma 42", "Ferma 22", "Lumbra"}, 1, true, "Material", kMaterial, 2, true, false},
        {{2, 2, 2}, "Kivitel", {"Ferma 42", "Ferma 22", "Lumbra"}, 2, true, "Material", kMaterial, 2, true, false},
        {{4, 2, 1}, "Kivitel", {"Ferma 42", "Ferma 22"}, 0, false, "Material", kMaterial, 2, true, false},
        // plain types
        {{5, 0, 2}, "Tip", {"Normal", "Hv-Line"}, 1, true, "Material", kMaterial, 0, true, true},
        {{13, 0, 2}, "Tip", kTip, 0, false, "Material", kMaterial, 0, true, true},
        {{28, 0, 0}, "Tip", kTip, 1, true, "Material", kMaterial, 0, true, true},
        {{70, 0, 2}, "Tip", kTip, 1, true, "Material", kMaterial, 0, true, true},
        // doors
        {{15, 0, 1}, "Ausführung", {"Normal", "Barrierefrei"}, 1, true, "Material", kMaterial, 0, true, false},
        {{22, 0, 2}, "Ausführung", {"Normal", "Barrierefrei"}, 1, true, "Material", kMaterial, 0, true, false},
        // tilt and Dorado
        {{35, 0, 1}, "Tip", kVeltraAf, 0, false, "Material", kMaterial, 0, true, true},
        {{40, 0, 0}, "Tip", kVeltraAf, 0, true, "Material", kMaterial, 0, true, true},
        {{41, 0, 2}, "Tip", kVeltraAf, 2, true, "Material", kMaterial, 0, true, true},
        {{42, 0, 0}, "Tip", {"Normal", "Dorado S-ES", "Dorado S-RS"}, 0, true, "Material", kMaterial, 0, true, false},
        {{43, 0, 2}, "Tip", kVeltraAf, 0, false, "Material", kMaterial, 0, true, true},
        {{45, 0, 1}, "Tip", kTip, 0, false, "Material", kMaterial, 0, true, true},
        {{47, 1, 2}, "Tip", {"Normal", "Dorado S-ES", "Dorado S-RS"}, 2, true, "Material", kMaterial, 1, true, false},
        // PSK
        {{71, 0, 0},
         "Tip",
         {"PSK 160 Serena", "PSK 100 Serena", "PSK 160 Serena +"},
         0,
         true,
         "Material",
         kMaterial,
         0,
         true,
         false},
        {{73, 1, 1},
         "Tip",
         {"PSK 160 Serena", "PSK 100 Serena", "PSK 160 Serena +"},
         1,
         true,
         "Material",
         kMaterial,
         1,
         true,
         false},
        {{72, 2, 2},
         "Tip",
         {"PSK 160 Dorado", "PSK Serena 2.0", "PSK Serena"},
         2,
         true,
         "Material",
         kMaterial,
         2,
         true,
         false},
        // Veltra and Vexa
        {{80, 0, 0}, "Tip", kVeltra, 1, true, "Material", kMaterial, 0, true, true},
        {{82, 0, 2}, "Tip", kVeltra, 1, true, "Material", kMaterial, 0, true, true},
        {{83, 0, 0}, "Tip", {"Hv-Line", "Vexa", "Lumbra"}, 0, true, "Material", kMaterial, 0, true, true},
        {{86, 0, 0}, "Tip", {"Vexa-HV", "Vexa", "Lumbra"}, 1, true, "Material", kMaterial, 0, true, true},
        {{86, 2, 2}, "Tip", {"Vexa-HV", "Vexa", "Lumbra"}, 1, true, "Material", kMaterial, 0, true, true},
        {{90, 0, 2}, "Tip", kVeltra, 1, true, "Material", kMaterial, 0, true, true},
        {{92, 1, 0}, "Tip", kVeltra, 1, true, "Material", kMaterial, 1, true, true},
        {{99, 0, 1}, "Tip", {"Hv-Line", "Vexa", "Lumbra"}, 1, true, "Material", kMaterial, 0, true, true},
    };
    for (const auto& c : cases) {
        // Names the start values in a failure report, since the checks below are the same lines
        // for all rows.
        SCOPED_TRACE(testing::Message() << "type " << c.start.type << " material " << c.start.material << " variant "
                                        << c.start.variant);
        Dialog d;
        d.open(c.start);
        EXPECT_EQ(d.ctl(Control::Variant).caption, QString::fromUtf8(c.variantCaption));
        EXPECT_EQ(d.ctl(Control::Variant).items, c.variantItems);
        EXPECT_EQ(d.model.variantIndex(), c.variant);
        EXPECT_EQ(d.ctl(Control::Variant).enabled, c.variantEnabled);
        EXPECT_EQ(d.ctl(Control::Material).caption, QString::fromUtf8(c.materialCaption));
        EXPECT_EQ(d.ctl(Control::Material).items, c.materialItems);
        EXPECT_EQ(d.model.materialIndex(), c.material);
        EXPECT_EQ(d.ctl(Control::Material).enabled, c.materialEnabled);
        EXPECT_EQ(d.ctl(Control::Eckband).visible, c.cornerVisible);
        // The opening group has the same caption and items for all types in the table; only its
        // index and enabled state depend on the type, which the opening rule test covers.
        EXPECT_EQ(d.ctl(Control::Opening).caption, "Öffnungsseit");
        EXPECT_EQ(d.ctl(Control::Opening).items, QStringList({"Rechts", "Links"}));
    }
}

// The order of the rules within a refresh is what counts here. If the opening rule ran before the
// variant rule, the variant would already be 1 after opening.
TEST_F(SelectionTest, RailBoxForcesVariantOnlyOnceItIsChecked) {
    // The rail box is checked for type 1 by the opening rule, which runs after
    // the variant rule: "Normal" survives the first refresh and not the next.
    open(Start{1, 0, 0, 0, 0, false, false});
    EXPECT_EQ(model.variantIndex(), 0);
    EXPECT_TRUE(ctl(Control::Rail).checked);
    // The click matters only for the refresh it causes: now the variant rule finds the rail box
    // checked and moves the variant from 0 to 1.
    ASSERT_TRUE(model.clickItem(Control::Opening, 1));
    EXPECT_EQ(model.variantIndex(), 1);

    // Started with the rail box already checked, the variant is forced in the first refresh, and
    // no click is needed.
    open(Start{1, 0, 0, 0, 0, false, true});
    EXPECT_EQ(model.variantIndex(), 1);
    open(Start{50, 0, 0, 0, 0, false, true});
    EXPECT_EQ(model.variantIndex(), 1);
    // Aluminium is outside the rail forcing.
    open(Start{1, 2, 0, 0, 0, false, true});
    EXPECT_EQ(model.variantIndex(), 0);
}

// Types 83 and 99 take their variant from LastPant, not from the current selection or the start
// values. For the other types opening works the other way round: type 1 with variant 2 sets
// LastPant to 2.
TEST_F(SelectionTest, VariantReplacedByLastPantForTypes83And99) {
    open(Start{1, 0, 2});
    EXPECT_EQ(model.lastPant(), 2);
    model.setLastPant(0); // the main window's value
    // The group stood on variant 2 before this call, so a result of 0 can only come from LastPant.
    ASSERT_TRUE(model.chooseType(83));
    EXPECT_EQ(model.variantIndex(), 0);
    // At activation the variant rule of the captions still sees the previous LastPant.
    model.setLastPant(1);
    // The same model is opened again, so the LastPant set just before is still there when the
    // rules run. It wins over the start variant of 2, and both the variant and LastPant end at 1.
    open(Start{99, 0, 2});
    EXPECT_EQ(model.variantIndex(), 1);
    EXPECT_EQ(model.lastPant(), 1);
    model.setLastPant(2);
    open(Start{99, 0, 2});
    EXPECT_EQ(model.variantIndex(), 2);
}

// Type 45 allows only variant 0, so the start value of 1 is replaced. Clicking the rail box there
// clears the corner box as a side effect.
TEST_F(SelectionTest, RailClickOnARestrictedTypeUnchecksTheCornerBox) {
    open(Start{45, 0, 1, 0, 0, true, false});
    EXPECT_EQ(model.variantIndex(), 0);
    EXPECT_TRUE(ctl(Control::Eckband).checked); // restored from the memory by the picture step
    ASSERT_TRUE(model.toggle(Control::Rail));
    EXPECT_FALSE(ctl(Control::Eckband).checked);
    EXPECT_FALSE(ctl(Control::Variant).enabled);
    // The remembered value is separate from the box: the click clears the box but not the memory
    // from which the picture step restores it.
    EXPECT_TRUE(model.eckbandMemory());
}

// All rows start with opening 1, "Links". An expected 0 therefore means that the rule has set it
// to "Rechts", and in this table that goes together with a disabled group.
TEST_F(SelectionTest, OpeningRule) {
    struct Case {
        Start start;
        bool enabled;
        int opening;
    };
    // For some types a second value decides. Type 6 leaves the choice open with variant 2 but not
    // with 1, types 30 and 81 with material 1 but not with 0, and type 23 with variant 1 but not
    // with 2.
    const Case cases[] = {
        {{5, 0, 1, 0, 1}, false, 0},  {{6, 0, 2, 0, 1}, true, 1},   {{6, 0, 1, 0, 1}, false, 0},
        {{10, 0, 1, 0, 1}, false, 0}, {{11, 0, 1, 0, 1}, false, 0}, {{12, 0, 1, 0, 1}, false, 0},
        {{24, 0, 1, 0, 1}, false, 0}, {{75, 0, 1, 0, 1}, false, 0}, {{83, 0, 1, 0, 1}, false, 0},
        {{89, 0, 1, 0, 1}, false, 0}, {{16, 0, 1, 0, 1}, false, 0}, {{18, 0, 1, 0, 1}, true, 1},
        {{30, 0, 1, 0, 1}, false, 0}, {{30, 1, 1, 0, 1}, true, 1},  {{81, 0, 1, 0, 1}, false, 0},
        {{81, 1, 1, 0, 1}, true, 1},  {{33, 0, 1, 0, 1}, true, 1},  {{23, 0, 2, 0, 1}, false, 0},
        {{3, 1, 2, 0, 1}, false, 0},  {{23, 0, 1, 0, 1}, true, 1},  {{61, 0, 1, 0, 1}, true, 1},
        {{1, 0, 1, 0, 1}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.start.type << " material " << c.start.material << " variant "
                                        << c.start.variant);
        // A new dialog for each row, since an opening forced to 0 by one row would otherwise be a
        // possible starting point for the next.
        Dialog d;
        d.open(c.start);
        EXPECT_EQ(d.ctl(Control::Opening).enabled, c.enabled);
        EXPECT_EQ(d.model.openingIndex(), c.opening);
    }
}

// In the rows where the box is hidden it ends up checked although it started unchecked. Where it
// is visible it keeps its start value.
TEST_F(SelectionTest, RailBoxCaptionAndVisibility) {
    struct Case {
        Start start;
        bool visible;
        // A null caption marks a hidden box whose text is not compared. The trailing blank in the
        // other captions is part of the expected text.
        const char* caption;
        bool checked;
    };
    const Case cases[] = {
        {{3, 0, 0, 0, 0, false, false}, true, "Laufschiene 15 mm ", false},
        {{23, 0, 1, 0, 0, false, true}, true, "Laufschiene 15 mm ", true},
        {{42, 0, 0, 0, 0, false, false}, true, "Abdeckk. Style/Soft ", false},
        {{45, 0, 1, 0, 0, false, false}, true, "Abdeckk. Style/Soft ", false},
        {{72, 0, 1, 0, 0, false, false}, true, "Abdeckk. Style/Soft ", false},
        {{1, 0, 1, 0, 0, false, false}, false, nullptr, true},
        {{43, 0, 1, 0, 0, false, false}, false, nullptr, true},
        {{24, 0, 1, 0, 0, false, false}, false, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.start.type);
        Dialog d;
        d.open(c.start);
        EXPECT_EQ(d.ctl(Control::Rail).visible, c.visible);
        if (c.caption)
            EXPECT_EQ(d.ctl(Control::Rail).caption, c.caption);
        EXPECT_EQ(d.ctl(Control::Rail).checked, c.checked);
    }
    // Variant 2 of types 3 and 23 leaves the box as it was.
    open(Start{1});
    // Type 1 leaves the rail box checked. The change to type 23 makes it visible and keeps the
    // check.
    ASSERT_TRUE(model.chooseType(23));
    EXPECT_TRUE(ctl(Control::Rail).visible);
    EXPECT_TRUE(ctl(Control::Rail).checked);
    // Unchecks the box first, so that the variant click is tested against a state that differs
    // from the one type 1 set. Visibility, check and caption must all outlast the click.
    ASSERT_TRUE(model.toggle(Control::Rail));
    ASSERT_TRUE(model.clickItem(Control::Variant, 2));
    EXPECT_TRUE(ctl(Control::Rail).visible);
    EXPECT_FALSE(ctl(Control::Rail).checked);
    EXPECT_EQ(ctl(Control::Rail).caption, "Laufschiene 15 mm ");
}

// Choosing scheme 3 or 4 forces variant 2 and opening "Links", and locks the opening. This differs
// from the normal rule for type 23, where variant 2 forces "Rechts", so the scheme has to take
// precedence.
TEST_F(SelectionTest, SchemeEAndLOfType23) {
    open(23);
    ASSERT_EQ(ctl(Control::Material).items, kScheme5);
    for (int scheme : {3, 4}) {
        ASSERT_TRUE(model.clickItem(Control::Material, scheme));
        EXPECT_EQ(model.variantIndex(), 2);
        EXPECT_EQ(model.openingIndex(), 1);
        EXPECT_EQ(model.selectedItem(Control::Opening), "Links");
        EXPECT_FALSE(ctl(Control::Opening).enabled);
        // The limit shown for the third size depends on the scheme, as does the picture, whose
        // file name ends in the scheme index.
        EXPECT_EQ(ctl(Control::ThirdRangeLabel).caption, scheme == 3 ? "=< 10000" : "=< 19872");
        EXPECT_EQ(model.picturePath(), scheme == 3 ? "/prog/icon/2313.bmp" : "/prog/icon/2314.bmp");
    }
    // Other types drop the two extra schemes.
    ASSERT_TRUE(model.clickItem(Control::Material, 0));
    // The scheme was put back to 0 first, so this is a plain change of type with an index that is
    // valid in both lists. Leaving from scheme 3 or 4 is tested separately below.
    ASSERT_TRUE(model.chooseType(3));
    EXPECT_EQ(ctl(Control::Material).items, kScheme3);
    // Going back must bring the five items again, so the shortened list must not stick to the
    // group.
    ASSERT_TRUE(model.chooseType(23));
    EXPECT_EQ(ctl(Control::Material).items, kScheme5);
}

// Leaving type 23 while "E Séma" or "L Séma" is chosen: the extra schemes go,
// the material starts again at the first item (not "Alu", which would hide
// most types), and the type chosen stays shown in the type list.
TEST(SelectionSchemes, LeavingType23FromAnExtraSchemeKeepsTheNewTypeShown) {
    for (int scheme : {3, 4}) {
        for (int next : {50, 1, 5, 3}) {
            SCOPED_TRACE(testing::Message() << "scheme " << scheme << ", then type " << next);
            Dialog d;
            d.open(23);
            ASSERT_TRUE(d.model.clickItem(Control::Material, scheme));
            ASSERT_TRUE(d.model.chooseType(next));
            EXPECT_EQ(d.model.materialIndex(), 0);
            EXPECT_EQ(d.ctl(Control::Material).items.size(), 3);
            const ControlState& list = d.ctl(Control::TypeList);
            // Stops here if no row is selected. With an index of -1 the lookup below would return
            // a default value and report a wrong type instead of an empty selection.
            ASSERT_GE(list.index, 0) << "the type list shows nothing";
            // The row number in the list is not the type code, so it is translated through the
            // codes of the rows currently listed. Row, text and model must all name the same type.
            EXPECT_EQ(d.model.typeListCodes().value(list.index), next);
            EXPECT_EQ(list.text, d.model.typeName());
            EXPECT_EQ(d.model.typeCode(), next);
        }
    }
}
