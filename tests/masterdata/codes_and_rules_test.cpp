// Set codes, gear box texts and the rules a master row must keep.
#include "MasterFixture.h"
#include "masterdata/MasterCodes.h"
#include "masterdata/MasterRules.h"

namespace hv::test {
namespace {

// The code is material * 1000 + hinge * 100 + type: type 23, hinge 1 and material 2 give 2000 +
// 100 + 23 = 2123. A material of -1 gives -1000 + 1 = -999.
TEST(MasterCodes, SetCodeOfTypeHingeAndMaterial) {
    struct Case {
        int type, hinge, material, code;
    } cases[] = {{1, 0, 0, 1}, {23, 1, 2, 2123}, {1, 0, 4, 4001}, {1, 1, 1, 1101}, {5, 2, 3, 3205}, {1, 0, -1, -999}};
    for (const Case& c : cases) {
        EXPECT_EQ(setCodeOf(c.type, c.hinge, c.material), c.code) << c.type << ' ' << c.hinge << ' ' << c.material;
        // Only positive codes can be taken apart again; with -999 the digits no longer stand for
        // the three parts.
        if (c.code > 0) {
            EXPECT_EQ(typeOfSetCode(c.code), c.type);
            EXPECT_EQ(hingeOfSetCode(c.code), c.hinge);
            EXPECT_EQ(materialOfSetCode(c.code), c.material);
        }
    }
}

// The text starts with the number in two digits, followed by the entry's name where there is one;
// 2 has none and shows as "02". Reading back relies on those leading digits, so "11" works alone
// and "x1  Mind" yields no value.
TEST(MasterCodes, GearBoxShowsTheEntryOrTheTwoDigits) {
    EXPECT_EQ(gearBoxText(7), "07  23/15-7");
    EXPECT_EQ(gearBoxText(1), "01  Mind");
    EXPECT_EQ(gearBoxText(14), "14  23-3/7");
    EXPECT_EQ(gearBoxText(2), "02");
    EXPECT_EQ(gearFromBoxText("07  23/15-7"), 7);
    EXPECT_EQ(gearFromBoxText("11"), 11);
    EXPECT_FALSE(gearFromBoxText("x1  Mind").has_value());
    // Nineteen names mean size codes 0 to 18, the same bounds checkSetRow keeps below.
    EXPECT_EQ(sizeRuleNames().size(), 19);
    EXPECT_EQ(sizeRuleNames().value(12), "RB/Pótolló/-70");
}

Row rowOf(const QVariantHash& values) {
    Row r;
    r.assign(values);
    return r;
}

struct MasterRulesTest : MasterTest {};

// Every case starts from a row that passes and sets one field, so a refusal can be traced to that
// field. Only whether a message comes back is compared; its wording is printed on failure.
TEST_F(MasterRulesTest, EachRuleRefusesItsRowsWithAMessage) {
    const MasterRules rules(store());
    const QVariantHash type{{"Tipuskod", 9}, {"Szmin", 100}, {"Szmax", 900},
                            {"Mmin", 100},   {"Mmax", 900},  {"Rudzar", 2}};
    const QVariantHash set{{"Garkod", 1}, {"Modulkod", "M1"}, {"Meretkod", 2}, {"Darab", 1}, {"Getriebe", 1}};
    // M9 has no entry in modulnev, yet rows based on this one pass: checkModuleRow does not refuse
    // a module for lacking a name. Colour and opening 0 pass as well, though the fixture's tables
    // start at 1.
    const QVariantHash mod{{"Modulkod", "M9"}, {"BSNR", "A1"},   {"Min", 0},      {"Max", 0},
                           {"Szinkod", 0},     {"Nyitaskod", 0}, {"Mennyiseg", 1}};
    // Some neighbours mark a border: Rudzar 3 is the highest value allowed, so 4 fails; a blank
    // Szmax sets no limit; "-" as BSNR stands for no article. Min 600 fails because the base row
    // has Max 0.
    struct Case {
        const char* what;
        char table; // t type, s set row, m module row
        QVariantHash base;
        const char* field;
        QVariant value;
        bool refused;
    } cases[] = {
        {"a good type", 't', type, "Szmin", 100, false},
        {"width minimum above maximum", 't', type, "Szmin", 901, true},
        {"height minimum above maximum", 't', type, "Mmin", 1000, true},
        {"negative size", 't', type, "Mmin", -1, true},
        {"blank limit", 't', type, "Szmax", QVariant(), false},
        {"rod-lock bits above 3", 't', type, "Rudzar", 4, true},
        {"no type code", 't', type, "Tipuskod", QVariant(), true},
        {"a good set row", 's', set, "Meretkod", 18, false},
        {"size code 19", 's', set, "Meretkod", 19, true},
        {"negative size code", 's', set, "Meretkod", -1, true},
        {"missing module", 's', set, "Modulkod", "M404", true},
        {"module with a name but no rows", 's', set, "Modulkod", "M3", false},
        {"negative quantity", 's', set, "Darab", -2, true},
        {"a good module row", 'm', mod, "BSNR", "A2", false},
        {"article given in lower case", 'm', mod, "BSNR", "a2", false},
        {"row without an article", 'm', mod, "BSNR", "-", false},
        {"missing article", 'm', mod, "BSNR", "ZZ", true},
        {"missing rail article", 'm', mod, "TSBSNR", "ZZ", true},
        {"rail article of the catalogue", 'm', mod, "TSBSNR", "T1", false},
        {"minimum above the maximum", 'm', mod, "Min", 600, true},
        {"unknown colour", 'm', mod, "Szinkod", 7, true},
        {"known opening", 'm', mod, "Nyitaskod", 2, false},
        {"unknown opening", 'm', mod, "Nyitaskod", 3, true},
    };
    for (const Case& c : cases) {
        Row r = rowOf(c.base);
        r.set(c.field, c.value);
        const QString why = c.table == 't'   ? rules.checkType(r)
                            : c.table == 's' ? rules.checkSetRow(r)
                                             : rules.checkModuleRow(r);
        // The negation turns the message into a yes or no, so the same line catches a bad row
        // accepted and a good row refused.
        EXPECT_EQ(!why.isEmpty(), c.refused) << c.what << ": " << why.toStdString();
    }
}

// Max 0 is no contradiction as long as Min is 0 too. With Min 500 the maximum counts, and 100 is
// too low.
TEST_F(MasterRulesTest, ARangeWithMinimumZeroAppliesToEverySize) {
    const MasterRules rules(store());
    Row r = rowOf({{"Modulkod", "M1"}, {"BSNR", "A1"}, {"Min", 0}, {"Max", 0}});
    EXPECT_TRUE(rules.checkModuleRow(r).isEmpty());
    r.set("Min", 500);
    r.set("Max", 100);
    EXPECT_FALSE(rules.checkModuleRow(r).isEmpty());
}

} // namespace
} // namespace hv::test
