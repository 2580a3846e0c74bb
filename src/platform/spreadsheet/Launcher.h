#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace hv {

// Starting the desktop's programs for a file. File names always travel as
// separate arguments, never inside a shell command line, and the program to
// run never comes from a file's content.

// Opens a file with the desktop's program for its type (xdg-open on Linux,
// the shell's "open" verb on Windows, "open" on macOS). false when nothing
// could be started; callers that present a file stay silent about that.
bool openWithDesktop(const QString& file);

// Whether the desktop names a program for the file's type (xdg-mime on
// Linux); nothing when it cannot tell, and the opener is simply tried.
std::optional<bool> desktopHasProgramFor(const QString& file);

struct ProgramCommand {
    QString program; // absolute path
    QStringList arguments;
};

// The "Open Office" spreadsheet program: `configured` (a setting: a program
// name or path, optionally followed by arguments) when it can be found, else
// the first of scalc, localc, "libreoffice --calc", "soffice --calc" on the
// PATH (and in the usual install folders on Windows and macOS).
std::optional<ProgramCommand> findCalcProgram(const QString& configured = {});

// Starts that program with the file; false when none is found or it fails to start.
bool startCalc(const QString& file, const QString& configured = {});

// Hands a file to the desktop's mail program as an attachment of a new
// message with the given subject (xdg-email on Linux). false and a message
// naming the file when no mail program takes it.
bool mailFile(const QString& file, const QString& subject, QString* error = nullptr);

} // namespace hv
