// The order list or the partial summary as the export text file and/or the
// formatted workbook, the same files the order window writes. Nothing is
// started and nothing is mailed.
#include "cli/CliData.h"
#include "orders/OrderExport.h"
#include "platform/NumberFormat.h"
#include "session/SettingsModel.h"

#include <QDir>
#include <cstdio>

namespace hv::cli {

namespace {

const char* const kUsage = "export order|partial [--csv FILE] [--xlsx FILE] [--json]  (at least one file)";

// Shows the message and, if there is one, the technical detail as a second error. With --json an
// object is still printed, so a reader of the output gets a result on failure too.
int fail(Context& ctx, const QString& message, const QString& detail = {}) {
    ctx.prompter.message(message, Prompter::Kind::Error);
    if (!detail.isEmpty())
        ctx.prompter.message(detail, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    // value(0) gives an empty string when no word was passed, so kind can be read before the count
    // is checked.
    const QString kind = p.value(0);
    const QString csv = a.value("csv");
    const QString xlsx = a.value("xlsx");
    if (p.size() != 1 || (kind != "order" && kind != "partial"))
        return Usage;
    // An option given with an empty value counts as missing here.
    if (csv.isEmpty() && xlsx.isEmpty())
        return ctx.usage(QStringLiteral("export: --csv FILE or --xlsx FILE is missing"));

    auto dm = openData(ctx);
    if (!dm)
        return fail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));

    SettingsModel settings(*dm, ctx.prompter);
    settings.restoreFromRegistry();
    // The options depend on the stored settings, so restoreFromRegistry has to come first; the
    // decimal separator is taken from the system locale.
    const ExportOptions options = storedExportOptions(settings, *dm, localeDecimalSeparator());
    const OrderList list = kind == "partial" ? OrderList::Partial : OrderList::Order;

    ExportTable table;
    try {
        // The table is built once, so both files hold the same lines.
        table = buildExportTable(*dm, list, options);
    } catch (const StoreError& e) {
        return fail(ctx, e.message());
    }

    QString error;
    if (!csv.isEmpty()) {
        // The bytes are complete before the file is touched, so a failed conversion leaves an
        // existing CSV as it was.
        const auto bytes = exportTextBytes(table, options, &error);
        if (!bytes)
            return fail(ctx, error);
        if (!writeFileWhole(csv, *bytes, &error))
            return fail(ctx, OrderExport::lockedMessage(), error);
    }
    if (!xlsx.isEmpty()) {
        // Only the workbook refuses an empty list here. When both files are asked for, the CSV has
        // been written by this time.
        if (table.isEmpty())
            return fail(ctx, OrderExport::emptyListMessage());
        if (!writeExportWorkbook(xlsx, table, options, &error))
            return fail(ctx, OrderExport::failedMessage(), error);
    }

    const int lines = int(table.lines.size());
    if (ctx.json) {
        QJsonObject doc{{"ok", true}, {"list", kind}, {"lines", lines}};
        if (!csv.isEmpty())
            doc.insert("csv", csv);
        if (!xlsx.isEmpty())
            doc.insert("xlsx", xlsx);
        ctx.printJson(doc);
    } else {
        QStringList files;
        // Lists just the files that were asked for, in the order they were written.
        for (const QString& f : {csv, xlsx})
            if (!f.isEmpty())
                files << QDir::toNativeSeparators(f);
        ctx.print(QStringLiteral("%1 Zeilen: %2").arg(lines).arg(files.join(QStringLiteral(", "))));
    }
    return Ok;
}

} // namespace

static Registrar
    reg({"export", kUsage, {{"csv", "FILE", "the lines as CSV"}, {"xlsx", "FILE", "the lines as a workbook"}}, run});

} // namespace hv::cli
