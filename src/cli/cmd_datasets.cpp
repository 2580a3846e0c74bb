/*
 * Reports which data sets can be chosen, or switches to one of them. run checks the words given
 * and then reads the current data set, whose root both branches use to build folder paths. "use"
 * turns a name into an index into dataSetChoices and hands it to useDataSet; "list" walks the same
 * choices.
 */
#include "cli/CliRefuse.h"
#include "platform/DataSets.h"

#include <QJsonArray>

namespace hv::cli {

namespace {

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    // The emptiness test has to come first, since the other conditions read p[0].
    if (p.isEmpty() || (p[0] == "list" && p.size() != 1) || (p[0] == "use" && p.size() != 2) ||
        (p[0] != "list" && p[0] != "use"))
        return Usage;
    QString error;
    const auto cur = currentDataSet(&error);
    if (!cur)
        return refuse(ctx, error);
    if (p[0] == "use") {
        const int i = findDataSetChoice(p[1]);
        if (i < 0)
            return refuse(ctx, QStringLiteral("Unbekannter Datenbestand \"%1\". Bekannt: adatok, adat10, adat20, adat30.")
                                   .arg(p[1]));
        QString message;
        // A result other than Switched ends as a refusal with message as its reason.
        if (useDataSet(i, &message) != UseResult::Switched)
            return refuse(ctx, message);
        // cur was read before the switch, so just its root is still used; the subfolder comes from
        // the chosen entry.
        if (ctx.json)
            ctx.printJson({{"ok", true}, {"subfolder", dataSetChoices()[i].subfolder}});
        else
            ctx.print(cur->root + dataSetChoices()[i].subfolder);
        return Ok;
    }
    QJsonArray list;
    QStringList lines;
    for (const DataSetChoice& c : dataSetChoices()) {
        const QString folder = cur->root + c.subfolder;
        const bool data = dataFolderHoldsData(folder);
        // The comparison ignores case, so a stored "ADAT10" still marks the choice "adat10" as
        // current.
        const bool current = c.subfolder.compare(cur->subfolder, Qt::CaseInsensitive) == 0;
        list.append(QJsonObject{{"caption", c.caption}, {"subfolder", c.subfolder}, {"folder", folder},
                                {"hasData", data}, {"current", current}});
        lines << QStringLiteral("%1%2\t%3\t%4")
                     .arg(current ? "* " : "  ", c.subfolder, c.caption, data ? folder : QStringLiteral("(keine Daten)"));
    }
    if (ctx.json)
        ctx.printJson({{"datasets", list}, {"current", cur->subfolder}});
    else
        ctx.print(lines.join('\n'));
    return Ok;
}

Registrar reg({"datasets", "datasets list | datasets use NAME [--json]  (NAME: adatok, adat10, adat20, adat30 or a caption)",
               {}, run});

} // namespace

} // namespace hv::cli
