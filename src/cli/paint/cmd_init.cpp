// "init": a new data set, with the type pictures drawn for it.
#include "cli/CliReport.h"
#include "data/ProgramRoot.h"
#include "render/NewDataSet.h"

#include <QJsonArray>

namespace hv::cli {

// Without ROOT the new data set goes to the per-user data folder, as the program's first start offers.
static Registrar
    initCmd({"init",
             "init [ROOT] [--demo] [--articles N] [--json]",
             {{"demo", {}, "with the demo data"}, {"articles", "N", "N generated articles more"}},
             [](Context& ctx, const Args& a) -> int {
                 if (a.positional().size() > 1)
                     return Usage;
                 bool ok = true;
                 const int extra = a.value("articles", "0").toInt(&ok);
                 if (!ok || extra < 0)
                     return Usage;
                 const QString root = a.positional().isEmpty() ? defaultProgramRoot() : a.positional().first();
                 const NewDataSetResult r = createDataSet(root, a.has("demo"), extra, ctx.prompter);
                 if (!r.ok)
                     return refuse(ctx, r.error);
                 if (ctx.json)
                     ctx.printJson({{"ok", true}, {"root", root}, {"loaded", QJsonArray::fromStringList(r.loaded)}});
                 else
                     ctx.print(QStringLiteral("Programmordner angelegt: %1\n%2").arg(root, r.loaded.join('\n')));
                 return Ok;
             }});

} // namespace hv::cli
