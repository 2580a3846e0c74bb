// The set selection dialog driven as a user would: opening, typing sizes,
// validation, keys, focus, settings and the type list.
#include "SelectionFixture.h"

#include "data/Filters.h"

using namespace hv;
using namespace hv::test;

// Checks one opening of type 1 in plastic, variant 1. The expected texts are exact, including the
// run of spaces in the range label, so a change in formatting fails here too.
TEST_F(SelectionTest, ActivationRefreshesEveryControl) {
    open(1);
    // Opening must link the data once; a second link during the refresh would fail this.
    EXPECT_EQ(env.links, 1);
    EXPECT_EQ(model.windowCaption(), "Daten");
    EXPECT_EQ(ctl(Control::Variant).caption, "Tip");
    EXPECT_EQ(ctl(Control::Variant).items, QStringList({"Normal", "Hv-Line", "Lumbra"}));
    EXPECT_EQ(model.variantIndex(), 1);
    EXPECT_TRUE(ctl(Control::Variant).enabled);
    EXPECT_EQ(ctl(Control::Material).caption, "Material");
    EXPECT_EQ(ctl(Control::Material).items, QStringList({"KF", "Holc", "Alu"}));
    EXPECT_EQ(ctl(Control::Opening).items, QStringList({"Rechts", "Links"}));
    EXPECT_EQ(ctl(Control::Colour).items, QStringList({"Weiss", "Braun", "Natur/EV1", "Schwarz"}));
    EXPECT_TRUE(ctl(Control::Eckband).enabled);
    EXPECT_TRUE(ctl(Control::Eckband).visible);
    // Visibility and tick are independent for this box: it is hidden for type 1 but stays ticked,
    // and the tick is what gets saved with the settings.
    EXPECT_FALSE(ctl(Control::Rail).visible);
    EXPECT_TRUE(ctl(Control::Rail).checked);
    EXPECT_EQ(ctl(Control::SzminLabel).caption, "301");
    EXPECT_EQ(ctl(Control::SzmaxLabel).caption, "1201");
    EXPECT_EQ(ctl(Control::MminLabel).caption, "401");
    EXPECT_EQ(ctl(Control::MmaxLabel).caption, "2001");
    // The range is shown even though type 1 cannot edit its third size, which is why the edit
    // below is checked separately for being disabled and grey.
    EXPECT_EQ(ctl(Control::ThirdRangeLabel).caption, "500  -    2360");
    EXPECT_EQ(ctl(Control::Cb).caption, "Getriebe 3");
    EXPECT_EQ(ctl(Control::Cbr).caption, "Rúdzár 15mm");
    EXPECT_TRUE(ctl(Control::Cb).visible);
    EXPECT_TRUE(ctl(Control::Cbr).visible);
    EXPECT_FALSE(ctl(Control::Third).enabled);
    EXPECT_EQ(ctl(Control::Third).colour, kGreyColour);
    EXPECT_FALSE(ctl(Control::Angle).visible);
    EXPECT_EQ(ctl(Control::Quantity).text, "1");
    EXPECT_EQ(ctl(Control::Next).caption, "Weiter..");
    EXPECT_EQ(ctl(Control::Close).caption, "&Abbrechen");
    EXPECT_FALSE(model.nextEnabled()); // width and height still 0
    EXPECT_EQ(model.lastPant(), 1);
    EXPECT_EQ(model.typeName(), "Typ 1");
    EXPECT_EQ(ctl(Control::TypeList).text, "Typ 1");
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// Both ends of each range are inclusive. Each refused case moves a single size one step or less
// than two past its limit and keeps the other valid, so the refusal can only come from that size.
TEST_F(SelectionTest, SizesAtTheLimitsAreAccepted) {
    open(1); // type 1: width 301..1201, height 401..2001
    struct Case {
        const char *width, *height;
        bool enabled;
    };
    const Case cases[] = {
        {"301", "401", true},    {"1201", "2001", true}, {"800", "1200", true},  {"300", "1200", false},
        {"1202", "1200", false}, {"800", "400", false},  {"800", "2002", false},
    };
    for (const auto& c : cases) {
        typeSizes(c.width, c.height);
        EXPECT_EQ(model.nextEnabled(), c.enabled) << c.width << " x " << c.height;
        // The typed number is stored even when it is refused: 1202 disables the button but still
        // reads back as 1202. Validation therefore acts on the button and does not correct the
        // stored size.
        EXPECT_EQ(model.storedWidth(), QString(c.width).toInt());
        EXPECT_EQ(model.storedHeight(), QString(c.height).toInt());
    }
}

TEST_F(SelectionTest, WithoutWidthTheOtherSizesSnapBackToZero) {
    open(23);
    // Typing "0" already counts as a size change, which is enough to enable the third edit
    // although there is still no usable width.
    ASSERT_TRUE(model.typeText(Control::Width, "0"));
    EXPECT_TRUE(ctl(Control::Third).enabled); // lift-and-slide: third size enabled by the first size change
    EXPECT_EQ(ctl(Control::Third).colour, kThirdEditColour);
    // 1200 is a valid height for type 23 (423..2023) and 3000 below is a valid third size
    // (1330..6701), so both fall back to "0" because of the missing width and not because of their
    // limits.
    ASSERT_TRUE(model.typeText(Control::Height, "1200"));
    EXPECT_EQ(ctl(Control::Height).text, "0");
    ASSERT_TRUE(model.typeText(Control::Third, "3000"));
    EXPECT_EQ(ctl(Control::Third).text, "0");
    // An emptied edit reads "0" as well.
    ASSERT_TRUE(model.typeText(Control::Width, "800"));
    ASSERT_TRUE(model.typeText(Control::Width, ""));
    EXPECT_EQ(ctl(Control::Width).text, "0");
    // Typed key by key: the "0" is selected, so the next digit replaces it and snaps again.
    ASSERT_TRUE(model.typeKey(Control::Height, '5'));
    EXPECT_EQ(ctl(Control::Height).text, "0");
    ASSERT_TRUE(model.typeKey(Control::Height, '7'));
    EXPECT_EQ(ctl(Control::Height).text, "0");
    EXPECT_FALSE(model.nextEnabled());
}

// The upper limit follows the material: 6701 for materials 0 to 2, 10012 for material 3 and 19873
// for material 4. Both ends are accepted, and the next number outside is refused.
TEST_F(SelectionTest, ThirdSizeRangeOfSchemeTypes) {
    struct Case {
        int material;
        const char* rab;
        bool enabled;
    };
    // Type 23 needs RAB 1330..RabMax; RabMax lies above the number shown.
    const Case cases[] = {
        {0, "6701", true},   {0, "6702", false}, {0, "1330", true},   {0, "1329", false},
        {2, "6701", true},   {3, "10012", true}, {3, "10013", false}, {4, "19873", true},
        {4, "19874", false}, {1, "6701", true},  {1, "6702", false}, // material 1, variant 1: 6700 as well
    };
    for (const auto& c : cases) {
        Dialog d;
        d.open(23);
        // The material is clicked even when it is 0, so each case goes through the click handling
        // and its refresh instead of relying on the state left by opening.
        ASSERT_TRUE(d.model.clickItem(Control::Material, c.material));
        // 800 x 1200 lies inside type 23's width and height limits, which leaves the third size
        // alone to decide whether the button is enabled.
        d.typeSizes("800", "1200", c.rab);
        EXPECT_EQ(d.model.nextEnabled(), c.enabled) << "material " << c.material << " RAB " << c.rab;
    }
}

TEST_F(SelectionTest, NonIntegerThirdSizeIsClearedAndRefused) {
    open(23);
    typeSizes("800", "1200", "3000");
    // Establishes that these sizes are acceptable, so the later refusal can only come from the
    // pasted text.
    EXPECT_TRUE(model.nextEnabled());
    ASSERT_TRUE(model.typeText(Control::Third, "12a")); // pasted, bypassing the key filter
    // The edit is left blank here, unlike the width edit, which shows "0" after being emptied.
    EXPECT_EQ(ctl(Control::Third).text, "");
    EXPECT_FALSE(model.nextEnabled());
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// The angle is shown rounded to whole degrees and padded to two characters, so 0.46 reads " 0" and
// 0.52 reads " 1". The button is enabled at 0 and 45 and refused at -1 and 46. The heights and
// third sizes used are within type 70's own limits, so only the angle can refuse them.
TEST_F(SelectionTest, AngleOfType70) {
    struct Case {
        const char *height, *third, *angle;
        bool enabled;
    };
    // width 1000: arctan((third - height) / width)
    const Case cases[] = {
        {"1000", "1000", " 0", true},  {"1000", "2000", "45", true}, {"1017", "1000", "-1", false}, // -0.97 degrees
        {"1000", "2036", "46", false},                                                              // 46.01 degrees
        {"1000", "1008", " 0", true},                                                               // 0.46 degrees
        {"1000", "1009", " 1", true},                                                               // 0.52 degrees
    };
    for (const auto& c : cases) {
        // The same dialog is opened again for each case, so sizes and angle are entered afresh
        // every time.
        open(70);
        typeSizes("1000", c.height, c.third);
        EXPECT_TRUE(ctl(Control::Angle).visible);
        EXPECT_TRUE(ctl(Control::AngleLabel).visible);
        EXPECT_TRUE(ctl(Control::AngleLimitLabel).visible);
        EXPECT_EQ(ctl(Control::AngleLabel).caption, "Grad:");
        EXPECT_EQ(ctl(Control::AngleLimitLabel).caption, "<=45");
        EXPECT_EQ(ctl(Control::Angle).text, c.angle) << c.height << " / " << c.third;
        EXPECT_EQ(model.nextEnabled(), c.enabled) << c.height << " / " << c.third;
    }
    // Another type hides the angle again and no longer checks it.
    ASSERT_TRUE(model.chooseType(28));
    EXPECT_FALSE(ctl(Control::Angle).visible);
    EXPECT_FALSE(ctl(Control::AngleLabel).visible);
    EXPECT_FALSE(ctl(Control::Third).enabled);
    EXPECT_EQ(ctl(Control::Third).colour, kGreyColour);
}

TEST_F(SelectionTest, ValidationFollowsLimitsThatDependOnTheWidth) {
    // Type 50 needs a height of 785 from a width above 900.
    open(50);
    typeSizes("900", "700");
    EXPECT_EQ(model.mmin(), 450);
    EXPECT_TRUE(model.nextEnabled());
    // Only the width changes. At 901 the lower height limit rises from 450 to 785, so the
    // untouched height of 700 becomes invalid; the refresh must recompute the limits before it
    // validates.
    ASSERT_TRUE(model.typeText(Control::Width, "901"));
    EXPECT_EQ(model.mmin(), 785);
    EXPECT_FALSE(model.nextEnabled());
}

// The filter is called on the class without opening a dialog, so its answer depends on nothing but
// the control and the character.
TEST_F(SelectionTest, KeyFilter) {
    struct Case {
        Control c;
        char ch;
        KeyAction action;
    };
    // A minus is discarded in the width edit but accepted in the quantity. Enter moves on whether
    // it arrives as '\r' or '\n', and the variant group is not filtered, so even 'x' passes there.
    const Case cases[] = {
        {Control::Width, '5', KeyAction::Accept},          {Control::Width, '\b', KeyAction::Accept},
        {Control::Width, 'a', KeyAction::Discard},         {Control::Width, '-', KeyAction::Discard},
        {Control::Width, '\r', KeyAction::NextControl},    {Control::Height, ' ', KeyAction::Discard},
        {Control::Third, '.', KeyAction::Discard},         {Control::Third, '0', KeyAction::Accept},
        {Control::TypeList, '7', KeyAction::Accept},       {Control::TypeList, 'T', KeyAction::Discard},
        {Control::TypeList, '\n', KeyAction::NextControl}, {Control::Quantity, '-', KeyAction::Accept},
        {Control::Quantity, '9', KeyAction::Accept},       {Control::Quantity, 'x', KeyAction::Discard},
        {Control::Quantity, '\r', KeyAction::NextControl}, {Control::Variant, 'x', KeyAction::Accept},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionModel::keyAction(c.c, QChar(c.ch)), c.action) << controlName(c.c) << " " << int(c.ch);
}

// Sends single keys through the filter, the text change and the focus change in turn, where most
// other tests set a whole text at once.
TEST_F(SelectionTest, TypingKeyByKeyWithEnterMovingOn) {
    open(1);
    ASSERT_TRUE(model.focus(Control::Width));
    for (char ch : {'8', '0', '0'})
        ASSERT_TRUE(model.typeKey(Control::Width, ch));
    // A discarded key returns false, beeps once and leaves the text as it was.
    EXPECT_FALSE(model.typeKey(Control::Width, 'x'));
    EXPECT_EQ(prompter.beeps(), 1);
    EXPECT_EQ(ctl(Control::Width).text, "800");
    // Backspace removes the last digit, so "800" becomes "80" and the following '5' gives "805".
    ASSERT_TRUE(model.typeKey(Control::Width, '\b'));
    ASSERT_TRUE(model.typeKey(Control::Width, '5'));
    EXPECT_EQ(ctl(Control::Width).text, "805");
    ASSERT_TRUE(model.typeKey(Control::Width, '\r'));
    EXPECT_EQ(model.focused(), Control::Height);
    for (char ch : {'1', '2', '0', '0'})
        ASSERT_TRUE(model.typeKey(Control::Height, ch)); // the selected "0" is replaced
    EXPECT_EQ(ctl(Control::Height).text, "1200");
    EXPECT_TRUE(model.nextEnabled());
    // The third edit is disabled for type 1: Enter skips it.
    ASSERT_TRUE(model.typeKey(Control::Height, '\r'));
    EXPECT_EQ(model.focused(), Control::Quantity);
    // The minus replaces the initial "1" and the digit is appended to it, giving "-2".
    for (char ch : {'-', '2'})
        ASSERT_TRUE(model.typeKey(Control::Quantity, ch));
    EXPECT_EQ(ctl(Control::Quantity).text, "-2");
}

TEST_F(SelectionTest, EnteringAControlShowsItsHint) {
    open(1);
    struct Case {
        Control c;
        const char* hint;
    };
    const Case cases[] = {
        {Control::TypeList, "Garnitura kiválasztása"},
        {Control::Width, "Szélesség megadása"},
        {Control::Height, "Magasság megadása"},
        {Control::Quantity, "Darabszám"},
        {Control::Variant, "Pántoldal tipusának megadása"},
        {Control::Colour, "Színválasztás"},
        {Control::Opening, "Nyitásirány kiválasztása"},
        {Control::Material, "Az ablak anyagának kiválasztása"},
        {Control::Cb, ""},
    };
    for (const auto& c : cases) {
        // Reset before each entry so that the check below proves this control set the flag, and
        // not an earlier one in the list.
        env.editing = false;
        ASSERT_TRUE(model.focus(c.c)) << controlName(c.c);
        EXPECT_EQ(ctl(Control::StatusBar).text, QString::fromUtf8(c.hint)) << controlName(c.c);
        EXPECT_TRUE(env.editing) << controlName(c.c);
    }
    // Disabled and hidden controls cannot be entered.
    EXPECT_FALSE(model.focus(Control::Third));
    EXPECT_FALSE(model.focus(Control::Rail));
    EXPECT_FALSE(model.focus(Control::Picture));
}

TEST_F(SelectionTest, ChoosingATypeWritesAndPostsTheWorkingRecord) {
    open(1);
    // Type 23 is a scheme type, so the switch also has to rebuild the groups: the variant caption
    // changes from "Tip" and the materials grow from three to five.
    ASSERT_TRUE(model.chooseType(23));
    EXPECT_EQ(env.kod, 23);
    EXPECT_EQ(model.typeCode(), 23);
    // At least one post is required; the exact number is left open, so a refresh may post more
    // than once.
    EXPECT_GE(env.posts, 1);
    EXPECT_EQ(ctl(Control::TypeList).text, "Typ 23");
    EXPECT_EQ(ctl(Control::Variant).caption, "Ausführng");
    EXPECT_EQ(ctl(Control::Material).items.size(), 5);
}

TEST_F(SelectionTest, TypeListFollowsTheFilterAndLanguage) {
    open(1);
    EXPECT_EQ(model.typeListCodes().size(), 99);
    EXPECT_EQ(ctl(Control::TypeList).index, 0);
    EXPECT_EQ(ctl(Control::TypeList).items.first(), "Typ 1");
    // The first argument selects the language of the names, 0 giving "Típus", 1 "Typ" and 2 "Tip".
    // The text of the selected entry must follow along with the list items.
    model.setTypeListOptions(0, false);
    EXPECT_EQ(ctl(Control::TypeList).text, "Típus 1");
    model.setTypeListOptions(2, false);
    EXPECT_EQ(ctl(Control::TypeList).items.first(), "Tip 1");

    model.setTypeListOptions(1, true);
    // With the second argument true the list shrinks to types 86 to 92. The current type 1 is no
    // longer in it, so the index drops to -1, and a type outside the list cannot be chosen.
    EXPECT_EQ(model.typeListCodes(), QList<int>({86, 87, 88, 89, 90, 91, 92}));
    EXPECT_EQ(ctl(Control::TypeList).index, -1);
    EXPECT_FALSE(model.chooseType(1));
    ASSERT_TRUE(model.chooseType(86));
    EXPECT_EQ(ctl(Control::TypeList).index, 0);

    // The full list is restored first, because type 1 could not be chosen from the short one.
    model.setTypeListOptions(1, false);
    ASSERT_TRUE(model.chooseType(1));
    ASSERT_TRUE(model.clickItem(Control::Material, 2));
    // Proves that nothing in the list is rejected by the filter for material 2. It does not prove
    // that the list is complete; types 3 and 9 below sample one exclusion and one inclusion.
    for (int code : model.typeListCodes())
        EXPECT_TRUE(tbltipusFilterRecord(code, 1, 2, false)) << code;
    EXPECT_FALSE(model.typeListCodes().contains(3));
    EXPECT_FALSE(model.chooseType(3));
    EXPECT_TRUE(model.chooseType(9));
}

TEST_F(SelectionTest, TypeListRowsInDisplayOrder) {
    // The stored order of the rows is 5, 1, 3 and their sorsz values are 1, 3, 2, so the list must
    // read 5, 3, 1. Neither the stored order nor the type number gives that result.
    env.rows = {fakeType(5), fakeType(1), fakeType(3)};
    env.rows[0].sorsz = 1; // type 5 first
    env.rows[1].sorsz = 3;
    env.rows[2].sorsz = 2;
    open(1);
    EXPECT_EQ(model.typeListCodes(), QList<int>({5, 3, 1}));
    // The index counts positions in the displayed list, where type 1 comes last.
    EXPECT_EQ(ctl(Control::TypeList).index, 2);
}

TEST_F(SelectionTest, UnknownTypeNeverEnablesWeiter) {
    env.rows.removeIf([](const TypeRow& r) { return r.tipuskod == 7; });
    open(7);
    // Zero sizes do not exceed an upper limit of 0, so a plain range check might let them through.
    // The button has to stay disabled regardless.
    typeSizes("0", "0");
    EXPECT_EQ(model.szmax(), 0);
    EXPECT_FALSE(model.nextEnabled());
    EXPECT_TRUE(model.typeName().isEmpty());
}

TEST_F(SelectionTest, SettingsRestoredAndSaved) {
    // The arguments and the saved settings share one order: variant, colour, material, opening,
    // corner box, rail box. This differs from Start, which begins with type, material and variant.
    model.restoreFromSettings(2, 1, 1, 1, true, false);
    EXPECT_EQ(model.settingsToSave(), (SelectionSettings{2, 1, 1, 1, true, false}));
    EXPECT_TRUE(model.eckbandMemory());
    // Out-of-range values keep a valid choice.
    model.restoreFromSettings(-1, 9, 4, 5, false, true);
    // Each value moves to the nearest valid index: -1 to 0, colour 9 to 3, material 4 to 2 and
    // opening 5 to 1. The previous selection is not kept.
    EXPECT_EQ(model.settingsToSave(), (SelectionSettings{0, 3, 2, 1, false, true}));

    // After the refresh the values are those the rules left: wood disables the corner box,
    // the rail box is part of the set for type 1.
    open(Start{1, 1, 2, 1, 1, true, false});
    // The saved corner value is the visible tick, now off, while the memory checked next still
    // holds the user's choice. The rail box was passed in as false and comes back ticked.
    EXPECT_EQ(model.settingsToSave(), (SelectionSettings{2, 1, 1, 1, false, true}));
    EXPECT_TRUE(model.eckbandMemory());
}

// Type 23 has its own variant and material names, so index 1 reads "ARVO LIFT 78" and "C Séma"
// here. The sizes are within its limits: 900, 1500 and a third size of 4000.
TEST_F(SelectionTest, StateTheExpansionReads) {
    open(Start{23, 1, 1, 1, 1});
    typeSizes("900", "1500", "4000");
    ASSERT_TRUE(model.typeText(Control::Quantity, "3"));
    EXPECT_EQ(model.typeName(), "Typ 23");
    EXPECT_EQ(model.selectedItem(Control::Variant), "ARVO LIFT 78");
    EXPECT_TRUE(ctl(Control::Variant).enabled);
    EXPECT_EQ(model.selectedItem(Control::Material), "C Séma");
    EXPECT_EQ(model.selectedItem(Control::Opening), "Links");
    EXPECT_EQ(model.selectedItem(Control::Colour), "Braun");
    EXPECT_EQ(ctl(Control::Third).text, "4000");
    EXPECT_TRUE(ctl(Control::Third).enabled);
    EXPECT_EQ(ctl(Control::Quantity).text, "3");
    // The mask is 5 while no box is ticked and becomes 9 once the first box is; both boxes
    // together give 10 in the test of hidden boxes.
    EXPECT_EQ(model.gearMask(), 5);
    ASSERT_TRUE(model.toggle(Control::Cb)); // "RX0417-02"; no 15 mm box in wood
    EXPECT_FALSE(ctl(Control::Cbr).visible);
    EXPECT_EQ(model.gearMask(), 9);
}
