// Apart from the rest of the start-up: the single-instance check needs the
// network library, which the command-line tool does not load.
#include "platform/Prompter.h"
#include "platform/SingleInstance.h"
#include "shell/Startup.h"

namespace hv {

bool Startup::claimInstance(SingleInstance& instance) {
    if (instance.acquire())
        return true;
    m_prompter.message(alreadyRunningText(), Prompter::Kind::Error);
    return false;
}

} // namespace hv
