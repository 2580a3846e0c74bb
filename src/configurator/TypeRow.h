#pragma once

#include <QString>

namespace hv {

// One fitting type (a row of tipus.DB) as the set selection dialog reads it.
struct TypeRow {
    int sorsz = 0;            // position in the type list
    int tipuskod = 0;         // type code
    QString megnevezes;       // Hungarian name
    QString nemet;            // German name
    QString szerb;            // Serbian name
    int szmin = 0, szmax = 0; // sash width range (mm)
    int mmin = 0, mmax = 0;   // sash height range (mm)
    int rudzar = 0;           // bit 2: the "3" gear box exists; bit 1: the 15 mm box exists

    // Name in the description language: 0 Hungarian, 1 German, 2 Serbian.
    const QString& name(int language) const {
        switch (language) {
        case 1:
            return nemet;
        case 2:
            return szerb;
        default:
            return megnevezes;
        }
    }
};

} // namespace hv
