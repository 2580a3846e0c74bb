#pragma once

#include "platform/CompanionTexts.h"

#include <QString>
#include <functional>
#include <optional>

namespace hv {

// What the file-copy updater works with: the source folder named in
// text/filepull.txt of the program root, the install folder it replaces, and
// the language for its texts.
struct FilepullSetup {
    QString sourceFile;  // text/filepull.txt
    QString source;      // its first line
    QString target;      // the install folder
    std::optional<int> nyelv;
    QString error;       // when the setup could not be read
};

// The built-in source folder written into a new filepull.txt.
QString defaultFilepullSource();
// `target` empty: the folder this program runs from.
FilepullSetup readFilepullSetup(const QString& target = {});

// Copies and swaps in; returns the message to show (success, interrupted or
// failed text of the language).
struct FilepullOutcome {
    bool ok = false;
    QString message;
    QString detail; // why it failed, for the curious
};
// Starts the main program of the user's edition from the install folder
// (the German one where the other edition is not installed).
bool startMainProgramAfterPull(const FilepullSetup& s, QString* error);

FilepullOutcome runFilepull(const FilepullSetup& s, const std::function<bool(int, int)>& progress);

} // namespace hv
