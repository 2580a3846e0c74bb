#pragma once

#include "data/Store.h"

#include <QString>

namespace hv {

class SelectionModel;

// What a journal row records of the set selection dialog, as plain values.
struct JournalSource {
    QString typeName; // name shown in the type list
    int typeCode = 0;
    int width = 0, height = 0, quantity = 0;
    bool variantEnabled = true;
    QString variantCaption; // chosen item of the variant group
    QString colourCaption;
    QString materialCaption; // chosen material (scheme) item
    int material = 0;
    bool thirdEnabled = false;
    int third = 0;
    bool cornerChecked = false, cornerEnabled = false;
    bool openingEnabled = true;
    QString openingCaption;
    bool railChecked = false;
    bool gear3Visible = false, gear3Checked = false;   // the "3" box
    bool gear15Visible = false, gear15Checked = false; // the 15 mm box
};

// The dialog's current state.
JournalSource journalSourceFrom(const SelectionModel& m);

// The naplo.db row of one described window. `convertedProfile` is the profile
// chosen for the exchange, used while `profileConverted` is set.
Row journalRow(const JournalSource& s, bool profileConverted, const QString& convertedProfile);

// The "Rzar" text of the rod-lock boxes: "--", "3" or "23", then "/7" for 15 mm.
QString rodLockText(const JournalSource& s);
// The "Profil" text: "--", the converted profile or "Rehau".
QString journalProfileText(const JournalSource& s, bool profileConverted, const QString& convertedProfile);

} // namespace hv
