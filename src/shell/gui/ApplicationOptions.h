#pragma once

#include <QStringList>
#include <optional>

namespace hv {

// The program's own options: --help and --version answer before any window
// (or display) is needed; --config DIR names the configuration folder.

// Before the application object exists: the exit code when the words ask for
// the help or the version (printed on stdout), else nothing.
std::optional<int> answerInformationOptions(const QStringList& arguments);

// After the application object took its own options (-platform, -style, ...):
// applies --config; the exit code of wrong usage (message on stderr), else nothing.
std::optional<int> applyProgramOptions(const QStringList& arguments);

// The text of --help.
QString programHelpText();

} // namespace hv
