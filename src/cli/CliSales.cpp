/*
 * Ends a sales command: prints the outcome as text or as one JSON document and returns the
 * matching exit code.
 */
#include "cli/CliSales.h"

#include "cli/CliData.h"

namespace hv::cli {

int salesFail(Context& ctx, const QString& msg) {
    if (!msg.isEmpty())
        ctx.prompter.message(msg, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

int salesDone(Context& ctx, const QString& text, QJsonObject extra) {
    if (ctx.json) {
        // Replaces an "ok" already in extra. In JSON mode the text is dropped, so callers must put
        // its facts into extra.
        extra.insert("ok", true);
        ctx.printJson(extra);
    } else if (!text.isEmpty()) {
        ctx.print(text);
    }
    return Ok;
}

QJsonObject rowJson(const Row& r, const QStringList& fields) {
    QJsonObject o;
    for (const QString& f : fields)
        o.insert(f, jsonValue(r.value(f)));
    return o;
}

} // namespace hv::cli
