#pragma once

#include "cli/Cli.h"

#include <optional>

namespace hv::cli {

// The options every command takes, before or after the command word.
const Opts& globalOptions();

// Index of the command word in the arguments after the program name: the first
// word that is neither an option nor --config's value; -1 when there is none.
qsizetype commandIndex(const QStringList& words);

// The command line after the program name, read against the command's options
// (and the global ones). Nothing and the reason when it is wrong usage.
struct ParsedLine {
    std::optional<Args> args;
    QString error;
};
ParsedLine parseLine(const Command* command, const Opts& options, QStringList words);

// The texts of --help: the tool's, and one command's.
QString toolHelp();
QString commandHelp(const Command& command, const Opts& options);

// Prints a usage error: the reason and the usage line on stderr, and the
// refusal document on stdout with --json. Returns Usage.
int reportUsage(Context& ctx, const Command* command, const QString& why);

} // namespace hv::cli
