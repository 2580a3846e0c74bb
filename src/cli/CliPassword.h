#pragma once

#include "cli/Cli.h"
#include "platform/StoredPassword.h"

namespace hv::cli {

// Commands that change guarded data take the password from the first line of
// standard input (--password-stdin), from --password (seen by every user in
// the process list) or ask on the terminal without echo; never from the
// environment. Prints the
// refusal ("Kennwort fehler!" / "A jelszó hibás") and returns false when wrong.
bool checkPassword(Context& ctx, const Args& args, StoredPassword::Kind kind);

// Reads a line on the terminal without echo; nothing when there is no terminal.
std::optional<QString> askHidden(const QString& prompt);

} // namespace hv::cli
