#pragma once

#include <QChar>
#include <QString>

namespace hv {

class SettingsModel;
class TDM;

// The settings the order collection reads, as plain values: the window reads
// them from the settings window's model, the command-line tool from the
// settings key.
struct OrderSettings {
    bool autoExchange = false;                         // "Automatisch taushen"
    bool showPriceTotals = true;                       // "Preis  zaigen"
    bool pricesVisible = true;                         // "Ár látható" as last applied ("arlat")
    bool journal = true;                               // "Zustande journal": merges of described windows are journalled
    int printFormat = 0;                               // 0 shows BSNR, 1 the carton number BSNR2
    int language = 1;                                  // description language of the grids
    QString profileName;                               // name of the current window profile
    QString convertedMask = QStringLiteral("### ###"); // display mask of ar2
    QChar decimal = QChar('.');
};

// Current state of the settings window.
OrderSettings orderSettingsFrom(const SettingsModel& s);

// Stored settings ("pauto", "kalk", "arlat", "naplo", "penz", "nyelv") and the
// profile of the settings row, for use without the settings window.
OrderSettings orderSettingsFromStore(TDM& dm);

// Name of a profile of profilnev.DB; empty when there is none.
QString profileNameOf(TDM& dm, int sorsz);

} // namespace hv
