/*
 * Turns the state of the set selection dialog into one row of the "naplo" table.
 * journalSourceFrom() copies the model's controls into a plain JournalSource, and journalRow()
 * builds the row from that copy alone, with rodLockText() and journalProfileText() supplying the
 * two texts that depend on several values. A text that does not apply is recorded as "--".
 */
#include "orders/OrderJournal.h"

#include "configurator/SelectionModel.h"

namespace hv {

namespace {

// Blanks around the number are ignored. Empty or non-numeric text counts as 0, and so does a
// fraction: " 120 " gives 120, "12,5" gives 0.
int intOf(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

const QString kNone = QStringLiteral("--");

} // namespace

JournalSource journalSourceFrom(const SelectionModel& m) {
    JournalSource s;
    s.typeName = m.typeName();
    s.typeCode = m.typeCode();
    s.width = intOf(m.control(Control::Width).text);
    s.height = intOf(m.control(Control::Height).text);
    s.quantity = intOf(m.control(Control::Quantity).text);
    s.variantEnabled = m.control(Control::Variant).enabled;
    s.variantCaption = m.selectedItem(Control::Variant);
    s.colourCaption = m.selectedItem(Control::Colour);
    s.materialCaption = m.selectedItem(Control::Material);
    s.material = m.materialIndex();
    s.thirdEnabled = m.control(Control::Third).enabled;
    s.third = intOf(m.control(Control::Third).text);
    s.cornerChecked = m.control(Control::Eckband).checked;
    s.cornerEnabled = m.control(Control::Eckband).enabled;
    s.openingEnabled = m.control(Control::Opening).enabled;
    s.openingCaption = m.selectedItem(Control::Opening);
    s.railChecked = m.control(Control::Rail).checked;
    s.gear3Visible = m.control(Control::Cb).visible;
    s.gear3Checked = m.control(Control::Cb).checked;
    s.gear15Visible = m.control(Control::Cbr).visible;
    s.gear15Checked = m.control(Control::Cbr).checked;
    return s;
}

// The two boxes are judged separately: with the first hidden and the second visible and checked,
// the text is "--/7". A check mark on a hidden box does not count.
QString rodLockText(const JournalSource& s) {
    QString r = !s.gear3Visible ? kNone : s.gear3Checked ? QStringLiteral("3") : QStringLiteral("23");
    if (s.gear15Visible && s.gear15Checked)
        r += QStringLiteral("/7");
    return r;
}

// The material and type test comes first, so "--" wins even when a profile was converted. Type 28
// with material 0 gets the converted profile, or "Rehau" without one.
QString journalProfileText(const JournalSource& s, bool profileConverted, const QString& convertedProfile) {
    const int t = s.typeCode;
    if (s.material != 0 || (t >= 23 && t <= 27) || (t >= 60 && t <= 65))
        return kNone;
    return profileConverted ? convertedProfile : QStringLiteral("Rehau");
}

Row journalRow(const JournalSource& s, bool profileConverted, const QString& convertedProfile) {
    const TableDef& t = *findTable(QStringLiteral("naplo"));
    Row r;
    // Texts longer than the journal's fields are cut rather than refused:
    // the journal must not stop a merge.
    auto text = [&](const char* field, const QString& v) {
        const QString f = t.canonicalField(QLatin1String(field));
        // The size is looked up under the same name the row stores. A field that is unknown or has
        // no size limit takes the text uncut.
        const FieldDef* def = t.field(f);
        r.set(f, def && def->size > 0 ? v.left(def->size) : v);
    };
    text("Tpus", s.typeName);
    r.set(QStringLiteral("Mag"), s.height);
    r.set(QStringLiteral("Szel"), s.width);
    r.set(QStringLiteral("Darab"), s.quantity);
    text("Pant", s.variantEnabled ? s.variantCaption : kNone);
    text("Szin", s.colourCaption);
    text("Anyag", s.materialCaption);
    // A disabled control may still hold a number, which must not reach the journal.
    r.set(QStringLiteral("ERab"), s.thirdEnabled ? s.third : 0);
    text("Profil", journalProfileText(s, profileConverted, convertedProfile));
    // Needs both flags, since the box can stay checked while disabled.
    text("Eckband", s.cornerChecked && s.cornerEnabled ? QStringLiteral("Eckband") : kNone);
    text("Nyitas", s.openingEnabled ? s.openingCaption : kNone);
    text("TS", s.railChecked ? QStringLiteral("TS") : kNone);
    text("Rzar", rodLockText(s));
    return r;
}

} // namespace hv
