/*
 * Decides row by row what lists and the set expansion show, using plain values alone: no function
 * keeps state or reads a table. Most of the knowledge sits in number ranges and in the gear bits,
 * where buildGearMask makes the mask that TblgarniturFilterRecord tests and the label table names
 * the combinations.
 */
#include "data/Filters.h"

#include <array>

namespace hv {

namespace {

bool between(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Scheme types whose choice restricts the type list.
bool inS(int t) {
    return between(t, 23, 27) || t == 48 || t == 49 || between(t, 60, 69) || between(t, 75, 77);
}
// Every value here is also in inS, which tbltipusFilterRecord relies on when it tests inS first.
bool inR(int t) {
    return between(t, 24, 27) || t == 48 || t == 49 || t == 60 || between(t, 75, 77);
}
// Types that exist in aluminium.
bool inA(int t) {
    return t == 1 || t == 2 || t == 4 || t == 8 || t == 9 || between(t, 13, 22) || t == 71 || t == 72 ||
           between(t, 93, 95);
}

int wholeOrZero(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

constexpr std::array<GearLabel, 9> kGearLabels{{
    {1, "01  Mind"},
    {5, "05  23/15"},
    {6, "06  23/7"},
    {7, "07  23/15-7"},
    {9, "09  3/15"},
    {10, "10  3/7"},
    {11, "11  3/15-7"},
    {13, "13  23-3/15"},
    {14, "14  23-3/7"},
}};

} // namespace

bool TblmodulFilterRecord(const ModuleRowView& row, int meret, int szinkod, int nyitaskod) {
    // With min = 0 the maximum is ignored as well: a row 0 to 500 accepts 900. Otherwise both
    // limits are inclusive.
    const bool size = (row.min <= meret && row.max >= meret) || row.min == 0;
    const bool colour = row.szinkod == szinkod || row.szinkod == 0;
    const bool opening = row.nyitaskod == nyitaskod || row.nyitaskod == 0;
    return size && colour && opening;
}

bool TblgarniturFilterRecord(int getriebe, const QString& modulkod, int gearMask, int sashHeight,
                             bool firstOptionTicked) {
    // buildGearMask sets exactly two bits, and with such a mask the row must have both. Gear 13
    // (8+4+1) with mask 9 gives 9 and passes; with mask 6 it gives 4 and fails. Gear 1 passes with
    // any mask.
    const int m = getriebe & gearMask;
    if (!(m == 5 || m == 6 || m == 9 || m == 10 || getriebe == 1))
        return false;
    // The gear-extension modules only fit from a minimum sash height.
    if (modulkod == QLatin1String("8800020") || modulkod == QLatin1String("8800018"))
        return sashHeight >= (firstOptionTicked ? 470 : 560);
    return true;
}

bool TblgarniturMaintenanceFilterRecord(int garkod, int selectedType) {
    return garkod == selectedType;
}

bool tbltipusFilterRecord(int t, int k, int material, bool ruvoFilter) {
    if (ruvoFilter)
        return between(t, 86, 92);
    // A chosen type in inS decides alone and the material is ignored. 23 and 65 exclude the inR
    // types and the inR types exclude 23 and 65; the others, such as 61, restrict nothing.
    if (inS(k)) {
        if (k == 23 || k == 65)
            return !inR(t);
        if (inR(k))
            return t != 23 && t != 65;
        return true;
    }
    if (material == 2)
        return inA(t);
    if (material == 1)
        return !inR(t);
    return true;
}

bool TblprofineveFilterRecord(int sorsz, int material) {
    const bool woodProfile = between(sorsz, 62, 66);
    // Each profile belongs to one side only: 62 to 66 for material 1, the rest for any other
    // material.
    return material == 1 ? woodProfile : !woodProfile;
}

bool TblrendelFilterRecord(int rszam, std::optional<int> selectedRszam) {
    return selectedRszam.has_value() && rszam == *selectedRszam;
}

bool TblmkapcsFilterRecord(const QString& vevokod, const QString& taroloVevo) {
    // Two blank codes match each other.
    return vevokod.trimmed() == taroloVevo.trimmed();
}

bool TblkeszletFilterRecord(int darab, int choice, const QString& enagyobb, const QString& ekissebb) {
    // Strict on both sides: with limit 10, a stock of 10 is in neither list. An empty limit counts
    // as 0, so choice 1 then lists all positive stock.
    if (choice == 1)
        return darab > wholeOrZero(enagyobb);
    if (choice == 2)
        return darab < wholeOrZero(ekissebb);
    return true;
}

bool Tblkeszlet2FilterRecord(int keszet, int darab, int choice) {
    // The two choices split the rows without overlap; equal amounts fall under choice 1.
    if (choice == 1)
        return keszet >= darab;
    if (choice == 2)
        return keszet < darab;
    return true;
}

bool tblqrabatFilterRecord(double rab, int pg) {
    return rab != 0.0 && pg > 0;
}

bool TblfixFilterRecord(double fpreis) {
    return fpreis != 0.0;
}

int buildGearMask(bool cb, bool cbr) {
    return (cb ? 8 : 4) + (cbr ? 2 : 1);
}

std::span<const GearLabel> gearLabels() {
    return kGearLabels;
}

// Keeps the order of gearLabels(), so an index in this list fits both.
QStringList gearLabelList() {
    QStringList out;
    for (const auto& g : kGearLabels)
        out << QString::fromUtf8(g.label);
    return out;
}

QString gearLabel(int value) {
    for (const auto& g : kGearLabels)
        if (g.value == value)
            return QString::fromUtf8(g.label);
    return {};
}

} // namespace hv
