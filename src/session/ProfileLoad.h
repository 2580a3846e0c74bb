#pragma once

#include <QString>

namespace hv {

class TDM;

// Texts of a profile load; each caller words them differently.
struct ProfileLoadMessages {
    QString mismatch; // a data sheet row and its converter position disagree on Sorsz
    QString failure;  // the load broke off

    // "Verwenden" of the settings window.
    static ProfileLoadMessages settings();
    // First activation of the main window and the profile exchange dialog.
    static ProfileLoadMessages startup();
    // The data sheet window and master-data maintenance.
    static ProfileLoadMessages dataSheet();
};

struct ProfileLoadResult {
    bool ok = true;     // false: a store error broke the load off; nothing was written
    int positions = 0;  // data sheet rows walked
    int mismatches = 0; // rows whose Sorsz differed from the position's
};

// Copies the data sheet of `profile` (Profil.db rows with Ind = profile, in the
// data sheet's order) into converter.ACTUAL, position by position: walks the
// converter from its first position in step with the data sheet until the
// sheet ends. A Sorsz mismatch is reported and the row still copied; a data
// sheet row beyond the last position is reported and skipped. Runs in one
// transaction, so a store error leaves the converter as it was.
ProfileLoadResult loadProfileIntoConverter(TDM& dm, int profile, const ProfileLoadMessages& messages);

// The same for the current profile of the settings row (tarolo.Profil).
ProfileLoadResult loadCurrentProfile(TDM& dm, const ProfileLoadMessages& messages);

} // namespace hv
