// Colour, corner-hinge, variant and opening rules and the aluminium check of
// the set selection dialog.
#include "configurator/SelectionModel.h"
#include "configurator/SelectionTypeSet.h"

#include "platform/Prompter.h"

namespace hv {

void SelectionModel::readTypeCode() {
    m_kod = m_env.workingTypeCode();
}

// Brings the whole dialog in line with the current type. Each step reads what earlier ones left:
// the material is corrected before the corner and variant rules use it, and the limits are
// computed before the validation compares against them. The picture comes late because its name
// contains the opening index that openingRule may have reset.
void SelectionModel::activationSequence() {
    readTypeCode();
    c(Control::Variant).enabled = true;
    colourRule();
    m_env.linkSetTable();
    static constexpr TypeSet noAluminium{82, 83, {86, 92}, 99};
    if (noAluminium.contains(m_kod) && materialIndex() == 2)
        setIndex(Control::Material, 0);
    cornerRule();
    captions();
    // Keeps the variant as it was before variantRule can change it; that rule returns to it for
    // types 83 and 99.
    m_lastPant = variantIndex();
    variantRule();
    openingRule();
    limits();
    thirdSizeRange();
    validation();
    checkBoxes();
    picture();
}

void SelectionModel::colourRule() {
    const int t = m_kod;
    const int material = materialIndex();
    const int variant = variantIndex();

    // "Natur/EV1" only exists for some types in plastic.
    static constexpr TypeSet naturAnyway{3, {13, 21}, {23, 27}, 35, {40, 49}, {60, 69}, {71, 73}, 75, 76, 80, 81};
    // Colour index 2 is the Natur/EV1 entry. It falls back to 0 and does not merely get disabled,
    // so no unavailable colour stays chosen.
    if ((material == 0 || material > 2) && variant != 1 && !naturAnyway.contains(t) && colourIndex() == 2)
        setIndex(Control::Colour, 0);

    static constexpr TypeSet colourWithHidden{1, 2, 3, 8, 23, 42, 44, {46, 49}, 60, {70, 73}, 76, 80, 81};
    // Only the control is locked; the chosen colour index stays as it is.
    c(Control::Colour).enabled = !(variant == 2 && !colourWithHidden.contains(t));

    static constexpr TypeSet noBlack{3, {23, 27}, {48, 53}, 60, {75, 77}};
    // The index is reset together with the warning, so a later run finds colour 0 and does not
    // warn again.
    if (colourIndex() == 3 && (noBlack.contains(t) || (t == 73 && material == 2 && (variant == 0 || variant == 1)))) {
        setIndex(Control::Colour, 0);
        m_prompter.message(QStringLiteral("Die Farbe Schwarz ist für diesen Typ nicht verfügbar!"),
                           Prompter::Kind::Warning);
    }
}

void SelectionModel::cornerRule() {
    const int t = m_kod;
    const int variant = variantIndex();
    static constexpr TypeSet cornerAlways{{80, 83}, {86, 88}, {90, 92}, 99};
    // Material 0 is required in every case. Within it, variants 0 and 1 qualify except for types
    // 4, 5 and 89, while the listed types qualify with any variant.
    const bool on = materialIndex() == 0 &&
                    (((variant == 0 || variant == 1) && t != 4 && t != 5 && t != 89) || cornerAlways.contains(t));
    c(Control::Eckband).enabled = on;
    // Clears only the tick. m_eckbandMemory is left alone, so restoreEckband can bring the choice
    // back once the box is enabled again.
    if (!on)
        c(Control::Eckband).checked = false;
}

// Works in three steps on the same index, and later steps see what earlier ones set. Type 80 in
// aluminium is put to 0 by the first step and ends at 1 through the third.
void SelectionModel::variantRule() {
    const int t = m_kod;
    const int material = materialIndex();
    auto& variant = c(Control::Variant);

    // 1. Types whose variant is fixed.
    static constexpr TypeSet fixedVariant{13, 14, {24, 27}, {35, 37}, 43, 45, {61, 69}, 74, 75};
    // Types 3 and 23 are exempt altogether. For the rest either a fixed variant or aluminium
    // restricts the choice, with types 1, 2 and 8 staying free in aluminium.
    const bool restricted =
        t != 3 && t != 23 && (fixedVariant.contains(t) || (material == 2 && t != 1 && t != 2 && t != 8));
    if (restricted) {
        static constexpr TypeSet toNormal{13, 14, {35, 37}, 43, 45, 74, 80, 81};
        static constexpr TypeSet keepInAluminium{{24, 27}, 48, 49, 60, 71, 72, 75, 77, 80, 81};
        // These types go to 0 in any material. Others keep their index here unless the material is
        // aluminium: type 61 in plastic is only locked, and the forcing step then moves it from 0
        // to 1.
        if (toNormal.contains(t))
            setIndex(Control::Variant, 0);
        else if (material == 2 && !keepInAluminium.contains(t))
            setIndex(Control::Variant, 0);
        c(Control::Eckband).checked = false;
        // The PSK aluminium variants stay selectable.
        variant.enabled = (t == 71 || t == 72) && material == 2;
    } else {
        variant.enabled = true;
    }

    // 2. Forcings.
    static constexpr TypeSet forcedTypes{{28, 34}, {61, 70}, 74, 83, {86, 88}, {90, 92}, 99};
    static constexpr TypeSet railExempt{{15, 27}, 42, 44, {46, 49}, 60, {71, 73}, {75, 77}};
    // The second half reads variant.enabled as step 1 has just set it, so a ticked rail forces
    // nothing while the variant group is locked.
    const bool force = (forcedTypes.contains(t) && (material == 0 || material == 1)) ||
                       (checked(Control::Rail) && material != 2 && variant.enabled && !railExempt.contains(t));
    if (force) {
        static constexpr TypeSet normalAllowed{1, 2, 3, 6, 7, 8, 40, 41, {80, 83}, {86, 88}, {90, 92}, 99};
        static constexpr TypeSet normalInAluminiumOnly{1, 2, 6, 7, 8};
        // Type 6 in plastic with the rail ticked moves from 0 to 1, while type 40 in the same
        // state may keep 0.
        if (variant.index == 0 && (!normalAllowed.contains(t) || (normalInAluminiumOnly.contains(t) && material != 2)))
            setIndex(Control::Variant, 1);
        if (variant.index == 2 && t == 70)
            setIndex(Control::Variant, 1);
        if (variant.index == 2 && (between(t, 80, 82) || between(t, 86, 92)))
            setIndex(Control::Variant, 1);
        else if (variant.index == 0 && between(t, 86, 92) && material == 0)
            setIndex(Control::Variant, 1);
        // These two types return to the index noted in m_lastPant instead of a fixed one.
        if ((t == 83 || t == 99) && variant.index == 2)
            setIndex(Control::Variant, m_lastPant);
    }

    // 3. Always.
    if ((between(t, 80, 82) || between(t, 90, 92)) && (variant.index == 0 || variant.index == 2))
        setIndex(Control::Variant, 1);
}

void SelectionModel::openingRule() {
    const int t = m_kod;
    const int material = materialIndex();
    const int variant = variantIndex();
    auto& opening = c(Control::Opening);

    static constexpr TypeSet fixedOpening{11, 12, 16, 17, 19, 20, 21, {24, 27}, 75, 83, 89};
    static constexpr TypeSet fixedUnlessWood{{30, 32}, 34, 35, 37, 41, 81};
    // Types 4 to 10 can choose the opening only with variant 2, and the second list only in wood.
    // A locked group is also reset to 0, since the index still enters the picture name.
    if ((between(t, 4, 10) && variant != 2) || fixedOpening.contains(t) ||
        (material != 1 && fixedUnlessWood.contains(t))) {
        opening.enabled = false;
        setIndex(Control::Opening, 0);
    } else {
        opening.enabled = true;
    }
    // Overrides the general choice above. It cannot clash with the next condition, because that
    // one needs a material below 3.
    if (t == 23 && material > 2) {
        setIndex(Control::Opening, 1);
        opening.enabled = false;
    }
    if ((t == 3 || t == 23) && variant == 2 && material < 3) {
        setIndex(Control::Opening, 0);
        opening.enabled = false;
    }

    auto& rail = c(Control::Rail);
    if ((t == 3 || t == 23) && (variant == 0 || variant == 1)) {
        rail.visible = true;
        rail.caption = QStringLiteral("Laufschiene 15 mm ");
    }
    static constexpr TypeSet coverCaps{42, 44, 45, 47, {71, 73}};
    if (coverCaps.contains(t)) {
        rail.visible = true;
        rail.caption = QStringLiteral("Abdeckk. Style/Soft ");
    }
    // Elsewhere the rail option is always part of the set.
    if (t != 3 && t != 23 && !coverCaps.contains(t)) {
        // The hidden box stays ticked on purpose of the rules: variantRule reads this tick even
        // when nobody can see it.
        rail.checked = true;
        rail.visible = false;
    }
}

// Acts only when material index 2 meets a type outside the list; otherwise it leaves everything
// untouched.
void SelectionModel::aluminiumCheck() {
    static constexpr TypeSet aluminiumTypes{1, 2, 3, 4, 8, 9, {13, 27}, 48, 49, 60, 71, 72, {75, 77}, {86, 95}};
    if (materialIndex() != 2 || aluminiumTypes.contains(m_kod))
        return;
    m_prompter.message(QStringLiteral("A kiválasztott típus alumíniumra nem alkalmazható"), Prompter::Kind::Warning);
    // The code is changed both here and in m_kod, because readTypeCode would otherwise bring the
    // refused type back. m_kod has to be set before picture(), which builds the file name from it.
    m_env.setWorkingTypeCode(1);
    setThirdEnabled(false);
    m_kod = 1;
    picture();
    // Picked up by focus() when this runs as part of leaving a control, so the user lands on the
    // type list instead of the control asked for.
    m_focusRequest = Control::TypeList;
}

void SelectionModel::checkBoxes() {
    const int t = m_kod;
    const int material = materialIndex();
    const int variant = variantIndex();
    const TypeRow* row = findRow(t);
    const int rudzar = row ? row->rudzar : 0;

    // rudzar is a set of bits: 2 allows the Cb box and 1 the Cbr box, so 3 allows both and a
    // missing row, read as 0, allows neither. Types 3 and 23 get Cb in plastic and wood whatever
    // their row says.
    m_rudzar3Allowed = (rudzar & 2) || ((t == 3 || t == 23) && (material == 0 || material == 1));
    if ((t == 71 || t == 72) && variant == 1)
        m_rudzar3Allowed = false;
    m_rudzar15Allowed = (rudzar & 1) != 0;

    auto& cb = c(Control::Cb);
    auto& cbr = c(Control::Cbr);
    cb.caption = (t == 3 || t == 23) && (material == 0 || material == 1) ? QStringLiteral("RX0417-02")
                                                                         : QStringLiteral("Getriebe 3");
    if (between(t, 15, 22))
        cb.caption = QStringLiteral("Band 27/48");
    else if (t == 71 || t == 72)
        cb.caption = QStringLiteral("Neu Schere 2.0");

    if (t == 40 || t == 41)
        cbr.caption = QStringLiteral("waagerecht kipp");
    else if (t == 80 || t == 81 || t == 90 || t == 91)
        cbr.caption = QStringLiteral("Senkrechten kipp");
    else if (between(t, 15, 22))
        cbr.caption = QStringLiteral("Band 17/48");
    else
        cbr.caption = QStringLiteral("Rúdzár 15mm");

    // Beyond the bit in the row, Cbr needs material 0, while Cb below is also offered in wood.
    if (material == 0 && m_rudzar15Allowed)
        cbr.visible = true;
    else
        hideAndUncheck(Control::Cbr);
    if (m_rudzar3Allowed && (material == 0 || material == 1))
        cb.visible = true;
    else
        hideAndUncheck(Control::Cb);

    // Type 2: the 15 mm box only comes with the "3" gear.
    if (t == 2 && material == 0) {
        // Replaces the general result for Cbr, and must follow the Cb step, which may just have
        // removed the tick it depends on.
        cbr.visible = cb.checked;
        if (!cb.checked)
            cbr.checked = false;
    }
    if ((t == 40 || t == 41) && variant == 2)
        hideAndUncheck(Control::Cbr);
    if (between(t, 15, 22) && material == 1) {
        hideAndUncheck(Control::Cb);
        hideAndUncheck(Control::Cbr);
    }
}

// A disabled box is skipped, so the remembered tick cannot return where cornerRule has ruled it
// out.
void SelectionModel::restoreEckband() {
    if (control(Control::Eckband).enabled)
        c(Control::Eckband).checked = m_eckbandMemory;
}

} // namespace hv
