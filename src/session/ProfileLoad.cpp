/*
 * Copies a profile's data sheet into the converter by pairing both lists by index, not by looking
 * up Sorsz. Differences are reported through the prompter and counted, while a store error ends
 * the load and clears ok. Callers supply the message texts and may name a profile or use the one
 * in the settings row.
 */
#include "session/ProfileLoad.h"

#include "data/TDM.h"

namespace hv {

ProfileLoadMessages ProfileLoadMessages::settings() {
    return {QStringLiteral("Az profil adatlap betöltés sorszám\negyenlőségi hiba lépett fel!!"),
            QStringLiteral("Hiba az adatlap betőltésnél!!")};
}

ProfileLoadMessages ProfileLoadMessages::startup() {
    return {QStringLiteral("Fehler!!"), QStringLiteral("Fehler!!")};
}

ProfileLoadMessages ProfileLoadMessages::dataSheet() {
    return {QStringLiteral("Hiba az adatlapon!!"), QStringLiteral("Hiba a profil betöltésnél!!")};
}

ProfileLoadResult loadProfileIntoConverter(TDM& dm, int profile, const ProfileLoadMessages& messages) {
    ProfileLoadResult r;
    Store& store = dm.store();
    try {
        // Leaving the block by an exception skips commit(), so updates already made are not kept.
        Store::Transaction tx(store);
        const QList<Row> positions = dm.rows(QStringLiteral("Tblprofil"));
        const QList<Row> sheet = dm.rows(QStringLiteral("tblprofildat"), QStringLiteral("\"Ind\" = ?"), {profile});
        for (int i = 0; i < sheet.size(); ++i) {
            const Row& row = sheet[i];
            // Counted before the range check: 5 sheet rows against 3 positions give positions 5
            // and at least 2 mismatches, with ok still true.
            ++r.positions;
            if (i >= positions.size()) {
                // The old walk stayed on the last position and overwrote it; a row
                // without a position is reported and left out instead.
                ++r.mismatches;
                dm.prompter().message(messages.mismatch, Prompter::Kind::Warning);
                continue;
            }
            const Row& pos = positions[i];
            if (row.value("Sorsz") != pos.value("Sorsz")) {
                ++r.mismatches;
                dm.prompter().message(messages.mismatch, Prompter::Kind::Warning);
            }
            const QVariant bsnr = row.value("Bsnr");
            // Positions that already hold the number are not written again.
            if (pos.value("ACTUAL") == bsnr)
                continue;
            Row change;
            // The change carries just the row id and ACTUAL, so no other field is set.
            change.rowid = pos.rowid;
            change.set(QStringLiteral("ACTUAL"), bsnr);
            store.update(QStringLiteral("converter"), change);
        }
        tx.commit();
    } catch (const StoreError&) {
        r.ok = false;
        dm.prompter().message(messages.failure, Prompter::Kind::Error);
    }
    return r;
}

ProfileLoadResult loadCurrentProfile(TDM& dm, const ProfileLoadMessages& messages) {
    int profile = 0;
    try {
        // A value that is not a number becomes 0, and the sheet rows with Ind 0 are then loaded.
        profile = dm.tarolo().value(QStringLiteral("Profil")).toInt();
    } catch (const StoreError&) {
        ProfileLoadResult r;
        r.ok = false;
        dm.prompter().message(messages.failure, Prompter::Kind::Error);
        return r;
    }
    return loadProfileIntoConverter(dm, profile, messages);
}

} // namespace hv
