#pragma once

#include "cli/Cli.h"
#include "platform/StoredPassword.h"

namespace hv::cli {

// Commands that change guarded data take the password from --password or ask
// on the terminal without echo; never from the environment. Prints the
// refusal ("Kennwort fehler!" / "A jelszó hibás") and returns false when wrong.
bool checkPassword(Context& ctx, const Args& args, StoredPassword::Kind kind);

} // namespace hv::cli
