// Size limits, validation of the described window, the size edits and the
// type picture of the set selection dialog.
#include "configurator/SelectionModel.h"
#include "configurator/SelectionTypeSet.h"

#include <cmath>
#include <numbers>

namespace hv {

namespace {

// Degrees of arctan((third - height) / width), no decimals, at least two characters.
QString angleText(double width, double height, double third) {
    // The width must not be zero, which sizeEditChange checks before it calls. Width 1000, height
    // 1000 and third 1500 give arctan(0.5), about 26.57 degrees, shown as "27". A third size below
    // the height gives a negative angle, which validation refuses once it rounds below zero.
    const double degrees = std::atan((third - height) / width) * 180.0 / std::numbers::pi;
    long rounded = std::lround(degrees);
    return QString::number(rounded).rightJustified(2, QLatin1Char(' '));
}

// Text that is not a number counts as 0, so a half-typed size still yields an angle.
double numberOrZero(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

// Starts from the limits in the type's row and lets the numbered rules overwrite them one after
// another. The last matching rule wins, so their order is part of the result: type 2 with variant
// 2 and Cb but not Cbr gets a minimum height of 480 from rule 1 and ends at 290 through rule 12.
// The ticks, the indexes and the typed width are read once at the start, so they must be settled
// before the call.
void SelectionModel::limits() {
    const int t = m_kod;
    const int material = materialIndex();
    const int variant = variantIndex();
    const bool cb = checked(Control::Cb);
    const bool cbr = checked(Control::Cbr);
    const int width = editValue(Control::Width);

    // Without a row all four limits are 0; validation refuses an unknown type on its own account.
    const TypeRow* row = findRow(t);
    m_szmin = row ? row->szmin : 0;
    m_szmax = row ? row->szmax : 0;
    m_mmin = row ? row->mmin : 0;
    m_mmax = row ? row->mmax : 0;
    m_limitNotes.clear();
    // Every override is noted with its rule, so that the dialog can say why a limit is what it is.
    const auto set = [this](int rule, LimitNote::Limit which, int value, const char* reason) {
        // The order of these pointers must match the values of LimitNote::Limit, which index them.
        int* field[] = {&m_szmin, &m_szmax, &m_mmin, &m_mmax};
        *field[int(which)] = value;
        // Notes are appended and not replaced, so a limit overwritten by a later rule has several
        // notes, and the last one for that limit explains the value in force.
        m_limitNotes.append({rule, which, value, QString::fromUtf8(reason)});
    };
    using L = LimitNote::Limit;

    // 1
    if (between(t, 1, 2) || between(t, 6, 9)) {
        if (variant == 2) {
            const char* why = "Typ 1, 2, 6–9 mit Variante 2";
            set(1, L::Szmin, 350, why);
            set(1, L::Szmax, 1400, why);
            if (t == 1 || t == 2 || t == 6)
                set(1, L::Mmin, 480, why);
        }
    }
    // 2
    if (t == 4 && cbr)
        set(2, L::Szmin, 480, "Typ 4 mit dem 15-mm-Kästchen");
    // 3, 4
    static constexpr TypeSet gear480{6, 28, 29, 70, {92, 95}};
    if (t == 2 && cbr)
        set(3, L::Mmin, 480, "Typ 2 mit dem 15-mm-Kästchen");
    else if (gear480.contains(t) && cb)
        set(4, L::Mmin, 480, "Typ 6, 28, 29, 70, 92–95 mit dem Kästchen „3“");
    // 5
    static constexpr TypeSet no470{1, {6, 9}, {15, 22}, 40, 41};
    static constexpr TypeSet gear470{{86, 88}, 91, 92};
    if (cbr && !no470.contains(t))
        set(5, L::Mmin, 470, "15-mm-Kästchen angekreuzt");
    else if (gear470.contains(t) && cb)
        set(5, L::Mmin, 470, "Typ 86–88, 91, 92 mit dem Kästchen „3“");
    // 6 to 8: aluminium
    if (t == 9 && material == 2)
        set(6, L::Szmax, 1000, "Typ 9 in Aluminium");
    static constexpr TypeSet alu355{1, 2, 8, 9, {93, 95}};
    if (alu355.contains(t) && material == 2)
        set(7, L::Szmin, 355, "Typ 1, 2, 8, 9, 93–95 in Aluminium");
    if (t == 4 && material == 2)
        set(8, L::Szmin, 400, "Typ 4 in Aluminium");
    // 9 to 11: PSK
    if (between(t, 71, 73)) {
        // The three conditions exclude each other, so their order does not matter. A combination
        // that none of them names, such as variant 2 in aluminium, keeps the maximum width from
        // the table.
        if (variant == 0 && material == 2)
            set(9, L::Szmax, 1600, "Typ 71–73, Variante 0, Aluminium");
        if ((variant == 0 || variant == 2) && (material == 0 || material == 1))
            set(10, L::Szmax, 2000, "Typ 71–73, Variante 0 oder 2, Kunststoff oder Holz");
        if (variant == 1 && material == 2)
            set(11, L::Szmax, 2000, "Typ 71–73, Variante 1, Aluminium");
    }
    // 12
    if (t == 2 && cb && !cbr)
        set(12, L::Mmin, 290, "Typ 2 mit „3“ ohne 15 mm");
    // 13, 14
    if (t == 40 && width > 330 && cbr)
        set(13, L::Mmin, 310, "Typ 40, Breite über 330, 15-mm-Kästchen");
    // Comes after rule 13 on purpose of the result: with variant 2 the minimum height is 460, even
    // where the width and Cbr had just given 310.
    if (t == 40 && variant == 2) {
        const char* why = "Typ 40 mit Variante 2";
        set(14, L::Mmin, 460, why);
        set(14, L::Szmin, 380, why);
        set(14, L::Szmax, 1650, why);
        set(14, L::Mmax, 3000, why);
    }
    // 15, 16
    if (t == 41 && !cbr)
        set(15, L::Mmin, 410, "Typ 41 ohne 15-mm-Kästchen");
    // Replaces the 410 of rule 15 as well. Wood gets its own heights, 601 to 2400, while the width
    // range of 380 to 1650 is the same for every material.
    if (t == 41 && variant == 2) {
        if (material == 1) {
            const char* why = "Typ 41 mit Variante 2 in Holz";
            set(16, L::Mmin, 601, why);
            set(16, L::Mmax, 2400, why);
        } else {
            const char* why = "Typ 41 mit Variante 2";
            set(16, L::Mmin, 460, why);
            set(16, L::Mmax, 3000, why);
        }
        set(16, L::Szmin, 380, "Typ 41 mit Variante 2");
        set(16, L::Szmax, 1650, "Typ 41 mit Variante 2");
    }
    // 17, 18
    if ((t == 50 || t == 51) && width > 900)
        set(17, L::Mmin, 785, "Typ 50, 51 mit Breite über 900");
    else if (cb && t == 51)
        set(18, L::Mmin, 575, "Typ 51 mit dem Kästchen „3“");
    else if (cb && t == 50)
        set(18, L::Mmin, 510, "Typ 50 mit dem Kästchen „3“");
    // 19 to 22
    const bool tilt = t == 80 || t == 81 || t == 90 || t == 91;
    // Applies with or without ticks, so it also replaces the 470 of rule 5. Type 91 with Cb but
    // not Cbr goes from 470 (rule 5) to 310 here and to 260 in rule 20.
    if (tilt)
        set(19, L::Mmin, 310, "Typ 80, 81, 90, 91");
    if (tilt && cb && !cbr)
        set(20, L::Mmin, 260, "Typ 80, 81, 90, 91 mit „3“ ohne 15 mm");
    if ((t == 81 || t == 91) && cbr)
        set(21, L::Mmin, 310, "Typ 81, 91 mit dem 15-mm-Kästchen");
    if ((t == 81 || t == 91) && material == 1)
        set(22, L::Szmin, 305, "Typ 81, 91 in Holz");

    // Written after the last rule, so that the labels show the limits in force and not an
    // intermediate value.
    c(Control::SzminLabel).caption = QString::number(m_szmin);
    c(Control::SzmaxLabel).caption = QString::number(m_szmax);
    c(Control::MminLabel).caption = QString::number(m_mmin);
    c(Control::MmaxLabel).caption = QString::number(m_mmax);
}

// Decides whether Next can be used, from the stored sizes and the limits as they stand. limits()
// must have run first, or the sizes are compared with the limits of an earlier state. All ranges
// include both ends.
void SelectionModel::validation() {
    bool ok = findRow(m_kod) != nullptr; // no type, nothing to expand
    ok = ok && m_mmin <= m_storedHeight && m_storedHeight <= m_mmax;
    ok = ok && m_szmin <= m_storedWidth && m_storedWidth <= m_szmax;
    if (control(Control::AngleLabel).visible) {
        bool isNumber = false;
        const double angle = control(Control::Angle).text.trimmed().toDouble(&isNumber);
        // -1 lies outside 0 to 45, so an angle that is not a number fails the same test as one
        // that is too small.
        const long rounded = isNumber ? std::lround(angle) : -1;
        ok = ok && rounded >= 0 && rounded <= 45;
    }
    // The third size counts only while its edit is enabled. Text that is not a whole number, the
    // empty text included, is cleared and blocks Next.
    if (control(Control::Third).enabled) {
        bool isInt = false;
        const int third = control(Control::Third).text.toInt(&isInt);
        if (!isInt) {
            c(Control::Third).text.clear();
            ok = false;
        } else {
            ok = ok && m_rabMin <= third && third <= m_rabMax;
        }
    }
    c(Control::Next).enabled = ok;
}

void SelectionModel::setThirdEnabled(bool on) {
    c(Control::Third).enabled = on;
    c(Control::Third).colour = on ? kThirdEditColour : kGreyColour;
}

// Runs after a change in the type list or a size edit. The type code is read first because the
// picture, the third size and the limits all depend on it.
void SelectionModel::sizeEditChange(Control sender) {
    // 1
    readTypeCode();
    picture();

    // 2. Sizes only make sense once there is a width.
    if (sender == Control::Width || sender == Control::Height || sender == Control::Third) {
        auto& edit = c(sender);
        // Without a positive width the edit just changed falls back to "0", selected so that the
        // next key replaces it. A height typed while the width is 0 is therefore lost; the width
        // has to come first.
        if (edit.text.isEmpty() || editValue(Control::Width) <= 0) {
            edit.text = QStringLiteral("0");
            m_selectAll[std::size_t(sender)] = true;
        } else {
            c(Control::Angle).text =
                angleText(numberOrZero(control(Control::Width).text), numberOrZero(control(Control::Height).text),
                          numberOrZero(control(Control::Third).text));
        }
    }

    // 3
    if (!control(Control::Height).text.isEmpty() && !control(Control::Width).text.isEmpty()) {
        // Stored only when both edits hold text, so the last complete pair survives while one of
        // them is empty. This check still uses the old limits; step 7 repeats it with the new
        // ones.
        m_storedWidth = editValue(Control::Width);
        m_storedHeight = editValue(Control::Height);
        c(Control::MminLabel).caption = QString::number(m_mmin);
        validation();
    }

    // 4. The third size exists for lift-and-slide doors and a few others.
    for (Control ctl : {Control::Angle, Control::AngleLabel, Control::AngleLimitLabel})
        c(ctl).visible = false;
    static constexpr TypeSet withThird{3, {23, 27}, 48, 49, {52, 54}, {60, 70}, {75, 77}};
    // Must precede the final validation, which tests the third size only if this edit is enabled
    // and the angle only if its label is visible.
    setThirdEnabled(withThird.contains(m_kod));
    if (m_kod == 70)
        for (Control ctl : {Control::Angle, Control::AngleLabel, Control::AngleLimitLabel})
            c(ctl).visible = true;

    // 5
    if (sender == Control::TypeList)
        colourRule();

    // 6
    const int material = materialIndex();
    // Settled before limits(), because several rules there depend on the Cb tick.
    if (m_rudzar3Allowed && (material == 0 || material == 1))
        c(Control::Cb).visible = true;
    else
        hideAndUncheck(Control::Cb);

    // 7. The limits may depend on the width just typed: check against the new ones.
    limits();
    validation();
}

// The file name is the type code followed by the opening index, and for some types the material
// index too. Type 41 with opening 1 gives "411", and type 24 with opening 0 and material 1 gives
// "2401". Type 3 gets an extra "0" before the material, so opening 1 and material 2 give "3102".
void SelectionModel::picture() {
    static constexpr TypeSet byScheme{3, {23, 27}, 48, 49, 60, {75, 77}};
    QString name = QString::number(m_kod) + QString::number(openingIndex());
    if (byScheme.contains(m_kod)) {
        if (m_kod < 10)
            name += QLatin1Char('0');
        name += QString::number(materialIndex());
    }
    auto& pic = c(Control::Picture);
    // No separator is added after the program root, so the root has to end with one.
    pic.text = m_env.programRoot() + QStringLiteral("icon/") + name + QStringLiteral(".bmp");
    const std::optional<QSize> size = m_env.probePicture(pic.text);
    pic.visible = size.has_value();
    // A picture 200 wide starts at 285. Without a size the picture is hidden and its old position
    // stays.
    if (size)
        pic.left = 385 - size->width() / 2; // centred at x = 385
    restoreEckband();
}

} // namespace hv
