#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

// Record filters of the data module as pure predicates over plain values.
// The store reads the row and the current selection and passes them in; a
// blank (NULL) number reaches these functions as 0, a blank text as "".
namespace hv {

// Fields of a module row (modul.DB) that the module filter reads.
struct ModuleRowView {
    int min = 0;
    int max = 0;
    int szinkod = 0;   // 0: any colour
    int nyitaskod = 0; // 0: any opening
};

// Module rows of the set being expanded, against the working record's
// Meret, Szinkod and Nyitaskod. Min = 0 accepts every size.
bool TblmodulFilterRecord(const ModuleRowView& row, int meret, int szinkod, int nyitaskod);

// Set rows while the configurator expands a set: gear test against GearMask,
// plus the height floor of the two gear-extension modules.
bool TblgarniturFilterRecord(int getriebe, const QString& modulkod, int gearMask, int sashHeight,
                             bool firstOptionTicked);
// Set rows while the maintenance or set-copy window is active.
bool TblgarniturMaintenanceFilterRecord(int garkod, int selectedType);

// Fitting types offered: t the row's Tipuskod, k the chosen type (working Kod),
// material the configurator's material index.
bool tbltipusFilterRecord(int t, int k, int material, bool ruvoFilter);

// Profiles offered for the configurator's material.
bool TblprofineveFilterRecord(int sorsz, int material);

// Lines of the selected stored order; no selected order accepts none.
bool TblrendelFilterRecord(int rszam, std::optional<int> selectedRszam);

// Stored orders of the current customer (both codes trimmed, exact compare).
bool TblmkapcsFilterRecord(const QString& vevokod, const QString& taroloVevo);

// Stock list of the warehouse window; the two limit texts count as 0 when
// they are not whole numbers.
bool TblkeszletFilterRecord(int darab, int choice, const QString& enagyobb, const QString& ekissebb);

// Order list against stock.
bool Tblkeszlet2FilterRecord(int keszet, int darab, int choice);

// Discount groups printed in the discount report.
bool tblqrabatFilterRecord(double rab, int pg);

// Catalogue rows with a fixed price.
bool TblfixFilterRecord(double fpreis);

// Gear bits: 1 = "15", 2 = "7", 4 = "23", 8 = "3".
// 8 when the "3" box is ticked, else 4; plus 2 when the 15 mm box is ticked, else 1.
int buildGearMask(bool cb, bool cbr);

struct GearLabel {
    int value;
    const char* label;
};
// The gear values used in the data with their labels ("01  Mind", ...).
std::span<const GearLabel> gearLabels();
QStringList gearLabelList();
// Label of a gear value; empty when the value has none.
QString gearLabel(int value);

} // namespace hv
