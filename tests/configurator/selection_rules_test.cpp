// Colour and corner-hinge rules, the rod-lock boxes, the aluminium check and
// the type picture.
#include "SelectionFixture.h"

using namespace hv;
using namespace hv::test;

namespace {
// Both texts are compared whole, so the wording is part of what the tests fix. One is German and
// the other Hungarian, whatever the language of the type names.
const QString kNoBlack = QStringLiteral("Die Farbe Schwarz ist für diesen Typ nicht verfügbar!");
const QString kNoAluminium = QStringLiteral("A kiválasztott típus alumíniumra nem alkalmazható");
} // namespace

TEST_F(SelectionTest, BlackRefusedWithAMessage) {
    struct Case {
        Start start;
        bool refused;
    };
    // Most refusals here depend on the type, but type 73 also depends on its material: in variant
    // 0 black is refused in aluminium and accepted in plastic.
    const Case cases[] = {
        {{24, 0, 1}, true},  {{3, 0, 1}, true},  {{23, 1, 1}, true},  {{50, 0, 1}, true},
        {{53, 0, 1}, true},  {{60, 0, 1}, true}, {{77, 0, 1}, true},  {{73, 2, 0}, true},
        {{73, 0, 0}, false}, {{1, 0, 1}, false}, {{54, 0, 1}, false}, {{61, 0, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.start.type << " material " << c.start.material);
        Dialog d;
        d.open(c.start);
        // The click itself succeeds even when black is refused. The refusal shows only afterwards,
        // as a colour set back to index 0 and a message.
        ASSERT_TRUE(d.model.clickItem(Control::Colour, 3));
        EXPECT_EQ(d.model.colourIndex(), c.refused ? 0 : 3);
        // The whole list is compared, so a message shown twice during the refresh would fail as
        // well.
        EXPECT_EQ(d.prompter.messages(), c.refused ? QStringList{kNoBlack} : QStringList{});
    }
    // Also when a type is chosen from the list...
    {
        Dialog d;
        d.open(1);
        // Type 1 accepts black, so the message expected below can only come from the change to
        // type 24.
        ASSERT_TRUE(d.model.clickItem(Control::Colour, 3));
        ASSERT_TRUE(d.model.chooseType(24));
        EXPECT_EQ(d.model.colourIndex(), 0);
        EXPECT_EQ(d.prompter.messages(), QStringList{kNoBlack});
    }
    // ...and when the stored colour comes back at opening.
    Dialog d;
    d.open(Start{24, 0, 1, 3});
    EXPECT_EQ(d.model.selectedItem(Control::Colour), "Weiss");
    EXPECT_EQ(d.prompter.messages(), QStringList{kNoBlack});
}

// Natur is colour index 2. Where it is not offered the colour goes back to index 0 as with black,
// but without a message.
TEST_F(SelectionTest, NaturResetSilently) {
    struct Case {
        Start start;
        int colour;
    };
    // Type 83 shows the conditions one at a time: plastic in variant 0 loses Natur, while changing
    // just the variant to 1 or just the material to wood keeps it.
    const Case cases[] = {
        {{5, 0, 2, 2}, 0},  // variant 2, type outside the Natur list
        {{83, 0, 0, 2}, 0}, // variant 0
        {{83, 0, 1, 2}, 2}, // Hv-Line keeps Natur
        {{83, 1, 0, 2}, 2}, // wood keeps Natur
        {{40, 0, 0, 2}, 2}, // type in the Natur list
        {{23, 0, 2, 2}, 2}, {{81, 0, 2, 2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.start.type << " variant " << c.start.variant);
        Dialog d;
        d.open(c.start);
        EXPECT_EQ(d.model.colourIndex(), c.colour);
        EXPECT_TRUE(d.prompter.messages().isEmpty());
    }
}

TEST_F(SelectionTest, ColourGroupDisabledForVariant2OfSomeTypes) {
    struct Case {
        Start start;
        bool enabled;
    };
    // Type 6 appears in variants 1 and 2, which shows that the variant and not the type alone
    // disables the group. Types 1, 8, 47 and 60 keep it enabled in variant 2.
    const Case cases[] = {
        {{6, 0, 2}, false}, {{9, 0, 2}, false}, {{1, 0, 2}, true}, {{8, 0, 2}, true},
        {{47, 0, 2}, true}, {{60, 0, 2}, true}, {{6, 0, 1}, true},
    };
    for (const auto& c : cases) {
        Dialog d;
        d.open(c.start);
        EXPECT_EQ(d.ctl(Control::Colour).enabled, c.enabled) << "type " << c.start.type;
    }
}

TEST_F(SelectionTest, CornerRule) {
    struct Case {
        Start start;
        bool enabled;
    };
    // Type 1 allows the box in plastic with variant 1 but loses it when either the material
    // becomes wood or the variant becomes 2. Types 83 and 99 keep it in variant 2, and types 4 and
    // 89 have none even in plastic with variant 1.
    const Case cases[] = {
        {{1, 0, 1}, true},   {{1, 1, 1}, false}, {{1, 0, 2}, false}, {{4, 0, 1}, false},
        {{89, 0, 1}, false}, {{83, 0, 2}, true}, {{99, 0, 2}, true}, {{86, 2, 1}, true}, // 86 back to plastic
        {{80, 1, 1}, false}, {{23, 0, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.start.type << " material " << c.start.material << " variant "
                                        << c.start.variant);
        Dialog d;
        // Opened with the corner box stored as ticked, so a single expected value serves both
        // checks: where the box is allowed the tick comes back, elsewhere it must be cleared.
        d.open(Start{c.start.type, c.start.material, c.start.variant, 0, 0, true});
        EXPECT_EQ(d.ctl(Control::Eckband).enabled, c.enabled);
        EXPECT_EQ(d.ctl(Control::Eckband).checked, c.enabled); // remembered state where allowed
    }
}

TEST_F(SelectionTest, CornerBoxRemembersTheUsersChoiceAcrossTypes) {
    open(1);
    EXPECT_FALSE(ctl(Control::Eckband).checked);
    ASSERT_TRUE(model.toggle(Control::Eckband));
    EXPECT_FALSE(model.eckbandMemory()); // taken when the box is left
    // Choosing a type leaves the box, so its tick is stored before the rule for type 4 clears and
    // disables it. In the opposite order the cleared state would be stored and the user's choice
    // lost.
    ASSERT_TRUE(model.chooseType(4));
    EXPECT_TRUE(model.eckbandMemory());
    EXPECT_FALSE(ctl(Control::Eckband).enabled);
    EXPECT_FALSE(ctl(Control::Eckband).checked);
    // Type 2 allows the box again, and the tick returns from the memory without another click.
    ASSERT_TRUE(model.chooseType(2));
    EXPECT_TRUE(ctl(Control::Eckband).enabled);
    EXPECT_TRUE(ctl(Control::Eckband).checked);
    // Unticked by the user, it stays unticked after the next type change.
    ASSERT_TRUE(model.toggle(Control::Eckband));
    ASSERT_TRUE(model.chooseType(1));
    // The memory follows the user's unticking in the same way, so the earlier tick does not come
    // back with type 1.
    EXPECT_FALSE(model.eckbandMemory());
    EXPECT_FALSE(ctl(Control::Eckband).checked);
    EXPECT_FALSE(model.settingsToSave().eckband);
}

TEST_F(SelectionTest, AluminiumCheckOnLeavingTheMaterialGroup) {
    open(5);
    // The third edit must still be disabled after the type is replaced, even though a size has
    // been typed.
    ASSERT_TRUE(model.typeText(Control::Width, "800"));
    ASSERT_TRUE(model.clickItem(Control::Material, 2));
    EXPECT_TRUE(prompter.messages().isEmpty()); // not before the group is left
    // Entering the width leaves the material group, which triggers the check. The call reports
    // success although the focus finally lands on the type list, so the return value does not tell
    // where the focus is.
    EXPECT_TRUE(model.focus(Control::Width));
    EXPECT_EQ(prompter.messages(), QStringList{kNoAluminium});
    // Type 5 is replaced by type 1 in the working record too, and picture, list text and limits
    // must then follow the new type.
    EXPECT_EQ(env.kod, 1);
    EXPECT_EQ(model.typeCode(), 1);
    EXPECT_FALSE(ctl(Control::Third).enabled);
    EXPECT_EQ(ctl(Control::Third).colour, kGreyColour);
    EXPECT_EQ(model.picturePath(), "/prog/icon/10.bmp");
    EXPECT_EQ(model.focused(), Control::TypeList);
    EXPECT_EQ(ctl(Control::StatusBar).text, "Garnitura kiválasztása");
    EXPECT_EQ(ctl(Control::TypeList).text, "Typ 1");
    EXPECT_EQ(model.szmin(), 355); // type 1 in aluminium

    // The window hears of the moved focus once.
    Dialog d;
    d.open(73);
    // These two calls do directly what the click and the focus change did above, in the same
    // order, so the focus request stays pending for the caller to fetch.
    d.model.materialClicked(2);
    d.model.materialGroupLeft();
    EXPECT_EQ(d.model.takeFocusRequest(), Control::TypeList);
    // Fetching the request also clears it; otherwise the window would move the focus again each
    // time it asked.
    EXPECT_EQ(d.model.takeFocusRequest(), std::nullopt);

    // Types made in aluminium pass.
    for (int t : {1, 3, 9, 13, 27, 48, 60, 71, 75, 86, 95}) {
        Dialog ok;
        ok.open(t);
        ok.model.materialClicked(2);
        ok.model.materialGroupLeft();
        EXPECT_TRUE(ok.prompter.messages().isEmpty()) << t;
        EXPECT_EQ(ok.model.typeCode(), t);
    }
}

TEST_F(SelectionTest, RodLockBoxes) {
    struct Case {
        Start start;
        // The value stored for the type. In these cases type 5 shows the 15 mm box with 1 and no
        // box with 0, type 71 in variant 0 shows only the first box with 2, and type 73 shows both
        // with 3.
        int rudzar;
        const char* cbCaption;
        bool cbVisible;
        const char* cbrCaption;
        bool cbrVisible;
    };
    // The stored value is not the last word. Type 3 shows its first box with 0, type 40 loses the
    // second box in variant 2, and type 1 in aluminium shows neither with 3. Captions are expected
    // for hidden boxes as well, because they are set regardless of visibility.
    const Case cases[] = {
        {{3, 0, 1}, 0, "RX0417-02", true, "Rúdzár 15mm", false},
        {{23, 1, 1}, 1, "RX0417-02", true, "Rúdzár 15mm", false},
        {{23, 2, 1}, 0, "Getriebe 3", false, "Rúdzár 15mm", false},
        {{15, 0, 1}, 3, "Band 27/48", true, "Band 17/48", true},
        {{15, 1, 1}, 3, "Band 27/48", false, "Band 17/48", false},
        {{71, 0, 1}, 2, "Neu Schere 2.0", false, "Rúdzár 15mm", false},
        {{71, 0, 0}, 2, "Neu Schere 2.0", true, "Rúdzár 15mm", false},
        {{73, 0, 1}, 3, "Getriebe 3", true, "Rúdzár 15mm", true},
        {{40, 0, 2}, 3, "Getriebe 3", true, "waagerecht kipp", false},
        {{40, 0, 0}, 3, "Getriebe 3", true, "waagerecht kipp", true},
        {{80, 0, 1}, 3, "Getriebe 3", true, "Senkrechten kipp", true},
        {{91, 1, 1}, 3, "Getriebe 3", true, "Senkrechten kipp", false},
        {{1, 2, 1}, 3, "Getriebe 3", false, "Rúdzár 15mm", false},
        {{2, 0, 1}, 3, "Getriebe 3", true, "Rúdzár 15mm", false}, // 15 mm only with the 3 gear
        {{5, 0, 1}, 0, "Getriebe 3", false, "Rúdzár 15mm", false},
        {{5, 0, 1}, 1, "Getriebe 3", false, "Rúdzár 15mm", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.start.type << " material " << c.start.material << " variant "
                                        << c.start.variant << " rudzar " << c.rudzar);
        Dialog d;
        // Set before opening so that the refresh at opening already works with this value.
        d.env.setRudzar(c.start.type, c.rudzar);
        d.open(c.start);
        EXPECT_EQ(d.ctl(Control::Cb).caption, QString::fromUtf8(c.cbCaption));
        EXPECT_EQ(d.ctl(Control::Cb).visible, c.cbVisible);
        EXPECT_EQ(d.ctl(Control::Cbr).caption, QString::fromUtf8(c.cbrCaption));
        EXPECT_EQ(d.ctl(Control::Cbr).visible, c.cbrVisible);
    }
}

TEST_F(SelectionTest, RodLockPermissions) {
    open(Start{71, 0, 1});
    EXPECT_FALSE(model.rudzar3Allowed()); // no "3" gear for PSK 100 Serena
    EXPECT_TRUE(model.rudzar15Allowed());
    // The permission changes with the variant on the open dialog; the type need not be chosen
    // again.
    ASSERT_TRUE(model.clickItem(Control::Variant, 0));
    EXPECT_TRUE(model.rudzar3Allowed());
    // With 0 stored for type 3, the permission expected at the end can only come from the material
    // rule and not from the type's own value.
    env.setRudzar(3, 0);
    open(Start{3, 2, 1});
    EXPECT_FALSE(model.rudzar3Allowed());
    EXPECT_FALSE(model.rudzar15Allowed());
    ASSERT_TRUE(model.clickItem(Control::Material, 1));
    EXPECT_TRUE(model.rudzar3Allowed()); // types 3 and 23 in plastic or wood
}

TEST_F(SelectionTest, HiddenBoxesAreUnchecked) {
    open(1);
    ASSERT_TRUE(model.toggle(Control::Cb));
    ASSERT_TRUE(model.toggle(Control::Cbr));
    // 10 stands for both boxes ticked, the starting point for watching the mask drop as boxes
    // disappear.
    EXPECT_EQ(model.gearMask(), 10);
    ASSERT_TRUE(model.clickItem(Control::Material, 1)); // wood: no 15 mm box
    EXPECT_FALSE(ctl(Control::Cbr).visible);
    EXPECT_FALSE(ctl(Control::Cbr).checked);
    // Wood hides just the 15 mm box, so the other tick must survive the refresh.
    EXPECT_TRUE(ctl(Control::Cb).checked);
    ASSERT_TRUE(model.clickItem(Control::Material, 2)); // aluminium: neither
    EXPECT_FALSE(ctl(Control::Cb).checked);
    // Back to the value for no ticked box. A hidden box that kept its tick would go on counting in
    // the mask without the user being able to see or clear it.
    EXPECT_EQ(model.gearMask(), 5);
}

TEST_F(SelectionTest, Type2Shows15mmOnlyWithThe3Gear) {
    open(2);
    EXPECT_FALSE(ctl(Control::Cbr).visible);
    ASSERT_TRUE(model.toggle(Control::Cb));
    EXPECT_TRUE(ctl(Control::Cbr).visible);
    ASSERT_TRUE(model.toggle(Control::Cbr));
    // Unticking the 3 gear removes the condition for the second box, which must lose its tick as
    // well as its place in the dialog.
    ASSERT_TRUE(model.toggle(Control::Cb));
    EXPECT_FALSE(ctl(Control::Cbr).visible);
    EXPECT_FALSE(ctl(Control::Cbr).checked);
}

// For type 15 the box ticked last wins: ticking one clears the other, in either direction.
TEST_F(SelectionTest, DoorBandsExcludeEachOther) {
    open(15);
    ASSERT_TRUE(model.toggle(Control::Cb));
    ASSERT_TRUE(model.toggle(Control::Cbr));
    EXPECT_FALSE(ctl(Control::Cb).checked);
    EXPECT_TRUE(ctl(Control::Cbr).checked);
    ASSERT_TRUE(model.toggle(Control::Cb));
    EXPECT_TRUE(ctl(Control::Cb).checked);
    EXPECT_FALSE(ctl(Control::Cbr).checked);
    ASSERT_TRUE(model.toggle(Control::Cb)); // unticking leaves the other alone
    EXPECT_FALSE(ctl(Control::Cb).checked);
    EXPECT_FALSE(ctl(Control::Cbr).checked);
    // Elsewhere both may be ticked.
    open(1);
    ASSERT_TRUE(model.toggle(Control::Cb));
    ASSERT_TRUE(model.toggle(Control::Cbr));
    EXPECT_TRUE(ctl(Control::Cb).checked);
    EXPECT_TRUE(ctl(Control::Cbr).checked);
}

TEST_F(SelectionTest, PictureFileNames) {
    struct Case {
        Start start;
        const char* file;
    };
    // The name is the type, then the opening, then for some types the material: type 23, opening
    // 1, material 2 gives "2312". Types 1, 18 and 61 leave the material out, so type 18 in wood is
    // "181", while type 77 writes it even when it is 0. Type 3 carries an extra zero, giving
    // "3001".
    const Case cases[] = {
        {{1, 0, 1, 0, 0}, "10.bmp"},   {{23, 2, 1, 0, 1}, "2312.bmp"}, {{3, 1, 1, 0, 0}, "3001.bmp"},
        {{61, 0, 1, 0, 1}, "611.bmp"}, {{48, 1, 1, 0, 0}, "4801.bmp"}, {{60, 2, 1, 0, 1}, "6012.bmp"},
        {{18, 1, 1, 0, 1}, "181.bmp"}, {{77, 0, 1, 0, 0}, "7700.bmp"},
    };
    for (const auto& c : cases) {
        Dialog d;
        d.open(c.start);
        EXPECT_EQ(d.model.picturePath(), QStringLiteral("/prog/icon/") + c.file);
        EXPECT_TRUE(d.model.pictureShown());
    }
}

TEST_F(SelectionTest, PictureCentredOrHidden) {
    env.pictureSizes.insert("/prog/icon/10.bmp", QSize(301, 120));
    open(1);
    // The picture is centred on 385. Half of 301 is taken in whole numbers as 150, so the left
    // edge is 235; an odd width is used to pin down that rounding.
    EXPECT_EQ(model.pictureLeft(), 385 - 150);
    EXPECT_TRUE(model.pictureShown());
    EXPECT_EQ(env.probed.last(), "/prog/icon/10.bmp");

    // Pictures without an entry of their own are now reported as absent. The one registered above
    // still exists, which is why going back to opening 0 shows it again.
    env.anyPicture = false; // "11.bmp" does not exist
    ASSERT_TRUE(model.clickItem(Control::Opening, 1));
    EXPECT_FALSE(model.pictureShown());
    // A missing picture is only hidden; the user gets no message about it.
    EXPECT_TRUE(prompter.messages().isEmpty());
    ASSERT_TRUE(model.clickItem(Control::Opening, 0));
    EXPECT_TRUE(model.pictureShown());
}
