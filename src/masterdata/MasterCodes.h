#pragma once

#include "configurator/SizeRules.h"
#include <QString>
#include <QStringList>

#include <optional>

namespace hv {

// Codes and list texts of the master-data windows.

// Set code of a type, hinge kind and material: type + 100 × hinge + 1000 × material.
// An index of -1 (text typed into a box that is no entry) counts as such.
int setCodeOf(int typeCode, int hingeIndex, int materialIndex);
// The parts of a set code (type codes run from 1 to 99).
int typeOfSetCode(int setCode);
int hingeOfSetCode(int setCode);
int materialOfSetCode(int setCode);

// "Műanyag", "Fa", "LM", "E séma", "L séma"
const QStringList& materialNames();
// "Normál", "Hv-Line", "Rejtett"
const QStringList& hingeKindNames();
// Material names of the set-copy dialog ("E shema", "L shema").
const QStringList& copyMaterialNames();
// Material and hinge texts of the set printing dialog.
const QStringList& printMaterialNames(); // "KF", "Holz", "LM"
const QStringList& printHingeNames();    // "Alte", "Hv-Line", "Verdeck"

// Size-dependency names: sizeRuleNames() of configurator/SizeRules.h.
constexpr int kLastSizeRule = 18;
bool isSizeRule(int code);

// Gear box text of a set row: the list entry whose first two characters are the
// code written with two digits, or just those two digits when there is none.
QString gearBoxText(int getriebe);
// Gear code of a gear box text: its first two characters as a whole number.
std::optional<int> gearFromBoxText(const QString& text);

// Position of an entry in a list box; -1 for text that is no entry.
int listIndex(const QStringList& items, const QString& text);

} // namespace hv
