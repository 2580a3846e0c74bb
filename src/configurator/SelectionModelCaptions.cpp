// Captions and items of the set selection dialog, and the range of its third
// size edit, both keyed by the type code.
#include "configurator/SelectionModel.h"
#include "configurator/SelectionTypeSet.h"

namespace hv {

// Sets texts, item counts and some forced choices for the current type. The groups still hold what
// the previous type left, so the steps overwrite, add or delete items as needed. Where a type
// matches several steps the later one wins, so their order is part of the rules.
void SelectionModel::captions() {
    const int t = m_kod;
    auto& variant = c(Control::Variant);
    auto& material = c(Control::Material);
    auto& opening = c(Control::Opening);
    auto& corner = c(Control::Eckband);
    const auto rightLeft = [this] {
        c(Control::Opening).caption = QStringLiteral("Öffnungsseit");
        setItems(Control::Opening, {QStringLiteral("Rechts"), QStringLiteral("Links")});
    };

    // 1. The two extra schemes belong to type 23 only.
    if (t != 23 && material.items.size() > 3) {
        // Read before deleting, because deleteItem pulls the index back: a chosen 4 would become 3
        // and then 2, and could no longer be told from a real choice of 2.
        const bool extraChosen = material.index >= 3;
        // Item 4 goes before item 3; the other way round, the last item would move down to 3 and
        // the second call would find nothing to delete.
        deleteItem(Control::Material, 4);
        deleteItem(Control::Material, 3);
        // "E Séma" or "L Séma" gone: the group must not fall onto "Alu", which
        // would hide the new type from the type list; it starts at the first item.
        if (extraChosen)
            setIndex(Control::Material, 0);
    }

    // 2. Scheme types against all others.
    if (kSchemeTypes.contains(t)) {
        // All three items are written, so this works whether the previous type left two or three.
        variant.caption = QStringLiteral("Ausführng");
        setItems(Control::Variant,
                 {QStringLiteral("ARVO LIFT 68"), QStringLiteral("ARVO LIFT 78"), QStringLiteral("Kalder 300")});
        corner.visible = false;
        material.caption = QStringLiteral("Séma");
        setItems(Control::Material, {QStringLiteral("A Séma"), QStringLiteral("C Séma"), QStringLiteral("D Séma")});
        // The size test keeps repeated calls for type 23 from adding the two schemes again.
        if (t == 23 && material.items.size() == 3)
            material.items << QStringLiteral("E Séma") << QStringLiteral("L Séma");
        // Only the first two texts change here; the third item stays "Kalder 300".
        if (t == 3) {
            variant.caption = QStringLiteral("Kivitel");
            setItems(Control::Variant, {QStringLiteral("ARVO LIFT 78"), QStringLiteral("ARVO LIFT 92")});
        }
        if (between(t, 61, 69)) {
            rightLeft();
            opening.enabled = true;
        }
        // The choice is fixed at index 1 and merely shown. It survives step 3 for types 61 to 69,
        // because only item 2 is deleted there.
        if (between(t, 24, 27) || between(t, 61, 69) || t == 75) {
            setIndex(Control::Variant, 1);
            variant.enabled = false;
        }
    } else {
        variant.caption = QStringLiteral("Tip");
        setItems(Control::Variant, {QStringLiteral("Normal"), QStringLiteral("Hv-Line")});
        // Renames a third item only if there is one; passing it to setItems would append it to a
        // two-item group.
        if (variant.items.size() > 2)
            variant.items[2] = QStringLiteral("Lumbra");
        // Shown again on each pass for these types, so the steps that hide the box have to come
        // later.
        corner.visible = true;
        material.caption = QStringLiteral("Material");
        setItems(Control::Material, {QStringLiteral("KF"), QStringLiteral("Holc"), QStringLiteral("Alu")});
        rightLeft();
    }

    // 3. Two-variant types.
    static constexpr TypeSet twoVariants{4, 5, {50, 54}, {61, 69}};
    // If the third variant was chosen, deleteItem moves the choice to the second. Other types get
    // their third item back below, after a two-variant type had removed it.
    if (twoVariants.contains(t))
        deleteItem(Control::Variant, 2);
    else if (variant.items.size() < 3 && t != 23)
        variant.items << QStringLiteral("Rejtett");

    // 4.
    if (between(t, 61, 69)) {
        // With the index held at 0, thirdSizeRange takes its default case for these types if they
        // use schemes.
        setIndex(Control::Material, 0);
        material.enabled = false;
    } else {
        material.enabled = true;
    }

    // 5., 6.
    if (between(t, 86, 92))
        setItems(Control::Variant, {QStringLiteral("Vexa-HV"), QStringLiteral("Vexa")});
    // The third item is left alone. Type 82 also matches step 16, whose texts replace these.
    if (t == 82 || t == 83 || t == 99)
        setItems(Control::Variant, {QStringLiteral("Hv-Line"), QStringLiteral("Vexa")});

    // 7. Aluminium Ferma.
    if ((t == 1 || t == 2 || t == 4 || t == 8) && materialIndex() == 2) {
        variant.caption = QStringLiteral("Kivitel");
        setItems(Control::Variant, {QStringLiteral("Ferma 42"), QStringLiteral("Ferma 22")});
        // Type 4 has lost its third variant in step 3, and setItem would append it again.
        if (t != 4)
            setItem(Control::Variant, 2, QStringLiteral("Lumbra"));
        corner.visible = false;
    }

    // 8. Doors.
    if (between(t, 15, 22)) {
        variant.caption = QStringLiteral("Ausführung");
        setItem(Control::Variant, 1, QStringLiteral("Barrierefrei"));
        // Has to follow step 3, which gives these types a third item; done earlier, the item would
        // come back.
        deleteItem(Control::Variant, 2);
        corner.visible = false;
    }

    // 9. "E Séma" and "L Séma" only exist hidden.
    if (materialIndex() > 2)
        setIndex(Control::Variant, 2);

    // 10., 11. PSK.
    if (between(t, 71, 73)) {
        // Materials 0 and 1 share one set of names and material 2 has its own. All three texts are
        // replaced, whatever the steps above wrote.
        if (materialIndex() == 0 || materialIndex() == 1)
            setItems(Control::Variant, {QStringLiteral("PSK 160 Serena"), QStringLiteral("PSK 100 Serena"),
                                        QStringLiteral("PSK 160 Serena +")});
        else if (materialIndex() == 2)
            setItems(Control::Variant, {QStringLiteral("PSK 160 Dorado"), QStringLiteral("PSK Serena 2.0"),
                                        QStringLiteral("PSK Serena")});
        if (materialIndex() <= 2)
            corner.visible = false;
    }

    // 12.
    if (t == 42 || t == 44 || t == 46 || t == 47) {
        setItems(Control::Variant,
                 {QStringLiteral("Normal"), QStringLiteral("Dorado S-ES"), QStringLiteral("Dorado S-RS")});
        corner.visible = false;
    }
    // 13.
    if (t == 40 || t == 41)
        setItem(Control::Variant, 0, QStringLiteral("Veltra AF"));
    // 14.
    if (t == 48 || t == 49 || t == 60 || t == 76 || t == 77) {
        setItems(Control::Variant,
                 {QStringLiteral("Standard"), QStringLiteral("Barrierefrei"), QStringLiteral("Q17 R-25mm")});
        corner.visible = false;
    }
    // 15.
    if (between(t, 35, 37) || t == 43)
        setItem(Control::Variant, 0, QStringLiteral("Veltra AF"));
    // 16.
    if (between(t, 80, 82) || between(t, 90, 92))
        setItems(Control::Variant, {QStringLiteral("T*--"), QStringLiteral("Veltra"), QStringLiteral("--")});

    // 17.
    variantRule();
    // Comes last because the range depends on the material and variant indexes, which the steps
    // above can change.
    thirdSizeRange();
}

// Derives the third size's bounds, the labels and the explanatory note from type, material and
// variant. It must be called again after any of these changes, since nothing here is computed on
// reading.
void SelectionModel::thirdSizeRange() {
    const int t = m_kod;
    const int material = materialIndex();
    const int variant = variantIndex();
    auto& range = c(Control::ThirdRangeLabel);

    if (kSchemeTypes.contains(t)) {
        c(Control::ThirdLabel).caption = QStringLiteral("RAB:");
        // For scheme types the material index stands for the scheme. Cases 3 and 4 need the two
        // extra items, which captions() keeps for type 23 only. Caption and m_rabMax are set
        // separately, so a change to one needs a look at the other.
        switch (material) {
        case 1:
            range.caption = QStringLiteral("=< 13400");
            m_rabMax = 13401;
            break;
        case 3:
            range.caption = QStringLiteral("=< 10000");
            m_rabMax = 10012;
            break;
        case 4:
            range.caption = QStringLiteral("=< 19872");
            m_rabMax = 19873;
            break;
        default:
            range.caption = QStringLiteral("=< 6700");
            m_rabMax = 6701;
            break;
        }
        // Narrows case 1 again: type 23 with material 1 and variant 0 ends at 6701, with variant 2
        // it keeps 13401.
        if ((t == 3 || t == 23) && material == 1 && (variant == 0 || variant == 1)) {
            range.caption = QStringLiteral("=< 6700");
            m_rabMax = 6701;
        }
    } else {
        range.caption = t == 52 || t == 53 ? QStringLiteral("927  -    2360") : QStringLiteral("500  -    2360");
        m_rabMax = 2361;
        c(Control::ThirdLabel).caption = t == 70 ? QStringLiteral("Bands. höhe:") : QStringLiteral("VS höhe:");
    }
    c(Control::WidthLabel).caption = between(t, 15, 22) ? QStringLiteral("RAB:") : QStringLiteral("Breite:");
    c(Control::HeightLabel).caption = between(t, 50, 53) ? QStringLiteral("BS höhe:") : QStringLiteral("Höhe:");
    // Placed after the branches so that these label texts win; m_rabMax is not touched.
    if (t == 60)
        range.caption = QStringLiteral("=<7000");
    else if (t == 48 || t == 49 || t == 76 || t == 77)
        range.caption = QStringLiteral("=<6700");

    static constexpr TypeSet longRab{3, {23, 27}, 48, 49, {75, 77}};
    // The first match decides: type 3 gives 1330, type 52 gives 927, type 70 gives 500.
    m_rabMin = longRab.contains(t) ? 1330 : (t == 52 || t == 53) ? 927 : 500;

    // The note repeats the conditions used above in the same order, so a changed rule must be
    // changed here as well or the explanation no longer fits the bound.
    QString upper;
    if (!kSchemeTypes.contains(t))
        upper = QStringLiteral("Typ ohne Schema: höchstens %1").arg(m_rabMax);
    else if ((t == 3 || t == 23) && material == 1 && (variant == 0 || variant == 1))
        upper = QStringLiteral("Typ %1, Schema 1 mit Variante %2: höchstens %3").arg(t).arg(variant).arg(m_rabMax);
    else
        upper = QStringLiteral("Schiebetür-Typ, Schema „%1“: höchstens %2")
                    .arg(selectedItem(Control::Material))
                    .arg(m_rabMax);
    // The type codes in this text are written out by hand and have to follow longRab. For type 3
    // with material 1 and variant 0 the finished note joins a minimum of 1330 to a maximum of
    // 6701.
    const QString lower = longRab.contains(t)    ? QStringLiteral("Typ 3, 23–27, 48, 49, 75–77: mindestens 1330")
                          : (t == 52 || t == 53) ? QStringLiteral("Typ 52, 53: mindestens 927")
                                                 : QStringLiteral("mindestens 500");
    m_thirdNote = lower + QStringLiteral("; ") + upper;
}

} // namespace hv
