/*
 * Draws type pictures for the open data set and reports how many were written. The type rows are
 * read first, and a StoreError there ends the command before the folder is touched.
 * ensureTypePictures() then does the drawing and collects its errors in a list.
 */
#include "cli/CliData.h"
#include "configurator/TdmSelectionEnvironment.h"
#include "render/TypePictures.h"

#include <QDir>

namespace hv::cli {

// Draws the type pictures of the current data set into the program's "icon"
// folder. The pictures are drawn with plain paths, so no window system is needed.
static int run(Context& ctx, const Args& a) {
    if (!a.positional().isEmpty())
        return Usage;
    auto dm = openData(ctx);
    if (!dm) {
        if (ctx.json)
            ctx.printJson({{"ok", false}});
        return Refused;
    }
    QList<TypeRow> types;
    try {
        types = typeRowsOf(*dm);
    } catch (const StoreError& e) {
        ctx.prompter.message(e.message(), Prompter::Kind::Error);
        if (ctx.json)
            ctx.printJson({{"ok", false}});
        return Refused;
    }
    const QString folder = dm->folders().utvonal + QStringLiteral("icon");
    QStringList errors;
    const int written = ensureTypePictures(folder, types, a.has(QStringLiteral("force")), &errors);
    for (const QString& e : std::as_const(errors))
        ctx.prompter.message(e, Prompter::Kind::Error);
    // One error is enough for Refused, but the count and the folder are still printed, since other
    // pictures may have been written. "types" counts the rows read and can differ from "written".
    const bool ok = errors.isEmpty();
    if (ctx.json)
        ctx.printJson({{"ok", ok},
                       {"folder", QDir::toNativeSeparators(folder)},
                       {"types", int(types.size())},
                       {"written", written}});
    else
        ctx.print(QStringLiteral("%1 Bilder geschrieben (%2)").arg(written).arg(QDir::toNativeSeparators(folder)));
    return ok ? Ok : Refused;
}

static Registrar reg({"pictures",
                      "pictures [--force] [--json]  (type pictures of the data set into icon/)",
                      {{"force", {}, "draw them again"}},
                      run});

} // namespace hv::cli
