#pragma once

#include <QString>
#include <optional>

namespace hv {

// Texts of the file-copy updater in the language the main program keeps in
// "nyelv": 0 Hungarian, 1 German, 2 Romanian, 3 or 4 English; any other
// value (or none) Hungarian.
struct FilepullTexts {
    QString source, destination, button, success, interrupted, failedPrefix, notAvailableSuffix;
};
FilepullTexts filepullTexts(std::optional<int> nyelv);
// The main program the updater starts afterwards: "viradadoz" for German, else "duzudid".
QString filepullMainProgram(std::optional<int> nyelv);

// The updater's notification.
struct Balloon {
    QString title, text;
};
// The edition a closed copy ran as ("Duzudid", "Viradadoz", "Dadav"), from
// its program name without regard to case; other names count as "Viradadoz".
QString editionOfProgram(const QString& programName);
// After closing a copy of that edition.
Balloon closedBalloon(const QString& edition, int nyelv);
// When no copy was running: by the installed edition "verzio".
Balloon waitingBalloon(int verzio, int nyelv);

} // namespace hv
