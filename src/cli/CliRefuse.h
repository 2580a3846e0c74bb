#pragma once

#include "cli/Cli.h"

namespace hv::cli {

// Reports a refused operation: the message on stderr (and in the JSON document).
inline int refuse(Context& ctx, const QString& msg, QJsonObject doc = {}) {
    if (!msg.isEmpty())
        ctx.prompter.message(msg, Prompter::Kind::Error);
    if (ctx.json) {
        doc.insert("ok", false);
        ctx.printJson(doc);
    }
    return Refused;
}

} // namespace hv::cli
