// The journal row of a described window.
#include "OrderFixture.h"
#include "configurator/SelectionFixture.h"
#include "orders/OrderJournal.h"

using namespace hv;

namespace {

// Tests how the state of a described window becomes a journal row, where "--" stands for a choice
// that doesn't apply. Most tests start from this one filled source, change a few flags or codes
// and read single columns of the result. The last test takes the source from the selection
// dialog's model instead, which covers the step from controls to journal values.
JournalSource plain() {
    JournalSource s;
    s.typeName = "Typ 1";
    s.typeCode = 1;
    s.width = 700;
    s.height = 1300;
    s.quantity = 3;
    s.variantCaption = "Hv-Line";
    s.colourCaption = "Braun";
    s.materialCaption = "KF";
    s.openingCaption = "Links";
    s.thirdEnabled = true;
    s.third = 2000;
    return s;
}

// The first part depends on the gear3 box: ticked gives 3, visible but not ticked gives 23. A
// visible and ticked gear15 box adds "/7", so an unticked first box with a ticked second one reads
// 23/7. With neither box visible the text is "--".
TEST(JournalRow, RodLockText) {
    struct Case {
        bool gear3Visible, gear3Checked, gear15Visible, gear15Checked;
        const char* text;
    } cases[] = {
        {true, true, false, false, "3"},   {true, false, false, false, "23"}, {true, true, true, true, "3/7"},
        {true, false, true, true, "23/7"}, {true, true, true, false, "3"},    {false, false, false, false, "--"},
        {false, false, false, true, "--"}, // a hidden 15 mm box does not count
    };
    for (const Case& c : cases) {
        JournalSource s = plain();
        s.gear3Visible = c.gear3Visible;
        s.gear3Checked = c.gear3Checked;
        s.gear15Visible = c.gear15Visible;
        s.gear15Checked = c.gear15Checked;
        EXPECT_EQ(journalRow(s, false, {}).value("Rzar").toString(), c.text);
    }
}

// A profile name appears for material 0 only, and not for every type: 23, 27, 60 and 65 give "--",
// while 28 and 66 just beyond them have one again.
TEST(JournalRow, ProfileText) {
    struct Case {
        int type, material;
        bool converted;
        const char* text;
    } cases[] = {
        {1, 0, false, "Rehau"},  {1, 0, true, "Geneo"},  {1, 1, true, "--"},  {1, 2, false, "--"},
        {23, 0, true, "--"},     {27, 0, false, "--"},   {60, 0, true, "--"}, {65, 0, false, "--"},
        {66, 0, false, "Rehau"}, {28, 0, true, "Geneo"},
    };
    for (const Case& c : cases) {
        JournalSource s = plain();
        s.typeCode = c.type;
        s.material = c.material;
        // "Geneo" is passed in every case, so a result of "Rehau" shows that the flag decides and
        // not the mere presence of a name.
        EXPECT_EQ(journalRow(s, c.converted, "Geneo").value("Profil").toString(), c.text)
            << c.type << "/" << c.material;
    }
}

TEST(JournalRow, EnabledStatesDecideTheTexts) {
    JournalSource s = plain();
    // The corner hinge needs both its tick and its enabled state, so both are set; the rail text
    // here follows from the tick alone. Variant and opening were not enabled by hand and yet give
    // their captions, so a new source counts them as enabled.
    s.cornerChecked = s.cornerEnabled = true;
    s.railChecked = true;
    Row r = journalRow(s, false, {});
    EXPECT_EQ(r.value("Tpus").toString(), "Typ 1");
    EXPECT_EQ(r.value("Szel").toInt(), 700);
    EXPECT_EQ(r.value("Mag").toInt(), 1300);
    EXPECT_EQ(r.value("Darab").toInt(), 3);
    EXPECT_EQ(r.value("Pant").toString(), "Hv-Line");
    EXPECT_EQ(r.value("Szin").toString(), "Braun");
    EXPECT_EQ(r.value("Anyag").toString(), "KF");
    EXPECT_EQ(r.value("ERab").toInt(), 2000);
    EXPECT_EQ(r.value("Eckband").toString(), "Eckband");
    EXPECT_EQ(r.value("Nyitas").toString(), "Links");
    EXPECT_EQ(r.value("Ts").toString(), "TS");

    // Only flags change from here on. The captions and the third size of 2000 stay in the source,
    // so the "--" and the 0 can come only from the disabled states.
    s.variantEnabled = false;
    s.thirdEnabled = false;
    s.cornerEnabled = false; // checked but disabled
    s.openingEnabled = false;
    s.railChecked = false;
    r = journalRow(s, false, {});
    EXPECT_EQ(r.value("Pant").toString(), "--");
    EXPECT_EQ(r.value("ERab").toInt(), 0);
    EXPECT_EQ(r.value("Eckband").toString(), "--");
    EXPECT_EQ(r.value("Nyitas").toString(), "--");
    EXPECT_EQ(r.value("Ts").toString(), "--");

    // The column holds 50 characters, so a name of 80 keeps its first 50 and the row can still be
    // stored.
    s.typeName = QString(80, 'x'); // longer than the field: cut, not refused
    EXPECT_EQ(journalRow(s, false, {}).value("Tpus").toString().size(), 50);
}

// The same values read from the dialog's model.
TEST(JournalRow, FromTheSelectionDialog) {
    test::Dialog d;
    d.env.setRudzar(1, 3);
    d.open(1, 0, 1);
    d.typeSizes("800", "1200");
    ASSERT_TRUE(d.model.typeText(Control::Quantity, "4"));
    // Toggling a ticked box would clear it, so it is switched only when it is visible and still
    // off.
    if (d.ctl(Control::Cb).visible && !d.ctl(Control::Cb).checked)
        ASSERT_TRUE(d.model.toggle(Control::Cb));
    const JournalSource s = journalSourceFrom(d.model);
    // The captions are compared with what the model itself reports, so the test doesn't depend on
    // the wording of the data.
    EXPECT_EQ(s.typeName, d.model.typeName());
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 1200);
    EXPECT_EQ(s.quantity, 4);
    EXPECT_EQ(s.variantCaption, d.model.selectedItem(Control::Variant));
    EXPECT_EQ(s.colourCaption, d.model.selectedItem(Control::Colour));
    EXPECT_EQ(s.thirdEnabled, d.ctl(Control::Third).enabled);
    const Row r = journalRow(s, false, {});
    EXPECT_EQ(r.value("ERab").toInt(), 0) << "type 1 has no third size";
    // Cb was ticked above, which makes the text start with 3 and not 23. Whether "/7" follows
    // depends on how the dialog opened Cbr.
    EXPECT_EQ(r.value("Rzar").toString(), d.ctl(Control::Cbr).visible && d.ctl(Control::Cbr).checked ? "3/7" : "3");
    EXPECT_EQ(r.value("Profil").toString(), "Rehau");
}

} // namespace
