/*
 * Turns the state of the set selection dialog into an explanation of which limits apply and why
 * the dialog can or cannot go on. explainSelection reads the model once and fills a snapshot: the
 * type row's own limits, the rule overrides, the limits in force, the reasons that block and the
 * nearest sizes. It repeats the range checks to word the reasons, but the model's own verdict on
 * the button overrules them. lines and toJson then render that snapshot as German text or JSON
 * without going back to the model.
 */
#include "configurator/SelectionExplain.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Surrounding blanks are ignored, so " 800 " gives 800; empty text, "800.5" or a number beyond int
// gives nothing.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

// The names go into both the text lines and the JSON, so changing one changes both outputs.
QString limitName(LimitNote::Limit l) {
    switch (l) {
    case LimitNote::Limit::Szmin:
        return QStringLiteral("Szmin");
    case LimitNote::Limit::Szmax:
        return QStringLiteral("Szmax");
    case LimitNote::Limit::Mmin:
        return QStringLiteral("Mmin");
    case LimitNote::Limit::Mmax:
        return QStringLiteral("Mmax");
    }
    return {};
}

// Blockers are gathered in a fixed order: type, width, height, third size, angle.
SelectionExplanation explainSelection(const SelectionModel& m) {
    SelectionExplanation e;
    e.typeCode = m.typeCode();
    e.typeName = m.typeName();
    const std::optional<TypeRow> row = m.typeRow();
    e.typeKnown = row.has_value();
    if (row) {
        e.rowSzmin = row->szmin;
        e.rowSzmax = row->szmax;
        e.rowMmin = row->mmin;
        e.rowMmax = row->mmax;
    }
    e.overrides = m.limitNotes();
    e.szmin = m.szmin();
    e.szmax = m.szmax();
    e.mmin = m.mmin();
    e.mmax = m.mmax();
    e.thirdEnabled = m.control(Control::Third).enabled;
    e.rabMin = m.rabMin();
    e.rabMax = m.rabMax();
    e.thirdRule = m.thirdRangeNote();
    e.angleChecked = m.control(Control::AngleLabel).visible;
    e.nextEnabled = m.nextEnabled();

    if (!e.typeKnown)
        e.blockers << QStringLiteral("Kein Typ gewählt.");
    // A size outside its range: the reason and the nearest value the dialog takes.
    const auto check = [&](const char* what, int value, int lo, int hi, std::optional<int>& nearest) {
        // Both ends are allowed. With lo above hi no value passes, so the size is then reported
        // whatever it is.
        if (value >= lo && value <= hi)
            return;
        // std::clamp needs lo <= hi, hence the max: limits 300 to 900 turn 950 into 900, while an
        // inverted pair 500 and 400 yields 500.
        nearest = std::clamp(value, lo, std::max(lo, hi));
        e.blockers << QStringLiteral("%1 %2 liegt nicht zwischen %3 und %4 (nächste zulässige: %5).")
                          .arg(QString::fromUtf8(what))
                          .arg(value)
                          .arg(lo)
                          .arg(hi)
                          .arg(*nearest);
    };
    check("Breite", m.storedWidth(), e.szmin, e.szmax, e.nearestWidth);
    check("Höhe", m.storedHeight(), e.mmin, e.mmax, e.nearestHeight);
    if (e.thirdEnabled) {
        // Text that is no whole number gets its own reason and leaves nearestThird unset, as there
        // is no value to clamp.
        const std::optional<int> t = wholeNumber(m.control(Control::Third).text);
        if (!t)
            e.blockers << QStringLiteral("Die dritte Größe ist keine ganze Zahl.");
        else
            check("Dritte Größe", *t, e.rabMin, e.rabMax, e.nearestThird);
    }
    if (e.angleChecked) {
        bool ok = false;
        const double angle = m.control(Control::Angle).text.trimmed().toDouble(&ok);
        // The angle is judged after rounding: 45.4 counts as 45 and passes, 45.5 becomes 46 and is
        // reported. Unreadable text becomes -1 and so fails the same test.
        const long rounded = ok ? std::lround(angle) : -1;
        if (rounded < 0 || rounded > 45)
            e.blockers << QStringLiteral("Der Winkel %1° liegt nicht zwischen 0° und 45°.")
                              .arg(m.control(Control::Angle).text.trimmed());
    }
    // The button is the dialog's own verdict; a reason is always given for it.
    if (!e.nextEnabled && e.blockers.isEmpty())
        e.blockers << QStringLiteral("Die Maße sind noch nicht vollständig eingegeben.");
    // An enabled button must not come with reasons against it, so whatever the checks above
    // collected is dropped.
    if (e.nextEnabled)
        e.blockers.clear();
    return e;
}

QStringList SelectionExplanation::lines() const {
    QStringList out;
    if (!typeKnown) {
        out << QStringLiteral("Kein Typ gewählt.");
        return out;
    }
    out << QStringLiteral("Typ %1 %2: Breite %3–%4, Höhe %5–%6 laut Typtabelle.")
               .arg(typeCode)
               .arg(typeName)
               .arg(rowSzmin)
               .arg(rowSzmax)
               .arg(rowMmin)
               .arg(rowMmax);
    for (const LimitNote& n : overrides)
        out << QStringLiteral("Regel %1: %2 = %3 (%4).").arg(n.rule).arg(limitName(n.limit)).arg(n.value).arg(n.reason);
    // Without overrides the limits in force are not listed separately; the type row's line stands
    // alone.
    if (!overrides.isEmpty())
        out << QStringLiteral("Es gilt: Breite %1–%2, Höhe %3–%4.").arg(szmin).arg(szmax).arg(mmin).arg(mmax);
    if (thirdEnabled)
        out << QStringLiteral("Dritte Größe %1–%2 (%3).").arg(rabMin).arg(rabMax).arg(thirdRule);
    if (angleChecked)
        out << QStringLiteral("Winkel 0°–45°.");
    if (nextEnabled)
        out << QStringLiteral("„Weiter..“ ist aktiv.");
    else
        for (const QString& b : blockers)
            out << QStringLiteral("„Weiter..“ gesperrt: ") + b;
    return out;
}

QJsonObject SelectionExplanation::toJson() const {
    QJsonArray rules;
    for (const LimitNote& n : overrides)
        rules.append(
            QJsonObject{{"rule", n.rule}, {"limit", limitName(n.limit)}, {"value", n.value}, {"reason", n.reason}});
    QJsonObject o{
        {"type", typeCode},
        {"typeName", typeName},
        {"typeRow", QJsonObject{{"Szmin", rowSzmin}, {"Szmax", rowSzmax}, {"Mmin", rowMmin}, {"Mmax", rowMmax}}},
        {"overrides", rules},
        {"limits", QJsonObject{{"Szmin", szmin}, {"Szmax", szmax}, {"Mmin", mmin}, {"Mmax", mmax}}},
        {"thirdEnabled", thirdEnabled},
        {"weiterEnabled", nextEnabled},
        {"blockers", QJsonArray::fromStringList(blockers)}};
    if (thirdEnabled)
        o.insert("third", QJsonObject{{"RabMin", rabMin}, {"RabMax", rabMax}, {"rule", thirdRule}});
    // Holds only the sizes that failed their range check; when none did, the key is left out
    // altogether.
    QJsonObject nearest;
    if (nearestWidth)
        nearest.insert("width", *nearestWidth);
    if (nearestHeight)
        nearest.insert("height", *nearestHeight);
    if (nearestThird)
        nearest.insert("third", *nearestThird);
    if (!nearest.isEmpty())
        o.insert("nearest", nearest);
    return o;
}

} // namespace hv
