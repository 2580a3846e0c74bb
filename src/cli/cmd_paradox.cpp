/*
 * Dumps one Paradox table to standard output, as an aligned text listing or as JSON. The command
 * checks its arguments, opens the table with a ParadoxReader and then takes one of two paths. For
 * text, the whole listing is built in memory, then the warnings are reported and the listing is
 * printed. For JSON, the memo fields are read once for their warnings and the rows are then
 * streamed piece by piece. Both paths depend on the reader's warning list, which can grow while
 * rows are read, so reading and reporting must keep their order.
 */
#include "cli/Cli.h"
#include "platform/Codepage.h"
#include "platform/paradox/ParadoxJson.h"
#include "platform/paradox/ParadoxReader.h"

#include <cstdio>

namespace hv::cli {

namespace {

using namespace hv::paradox;

// Makes a value fit one cell on one line. An invalid value becomes an empty cell and binary data
// only its size; the rest goes through the JSON conversion, so that text and JSON agree on the
// form of a value.
QString toText(const QVariant& v) {
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3 and not as
    // 0.30000000000000004.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    QString s = valueToJson(v).toVariant().toString();
    // A line break inside a value would split the table row, so it is shown as a backslash and an
    // n. A CR LF pair gives just that one mark, as the CR is removed.
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\t'), QLatin1Char(' '))
        .remove(QLatin1Char('\r'));
    return s;
}

// Adds the number that matters for the type: the size for text, bytes and BLOBs, the decimals for
// BCD. Other types stand alone.
QString fieldText(const Field& f) {
    QString s = fieldTypeName(f.type);
    if (f.type == FieldType::Alpha || f.type == FieldType::Bytes || isBlobType(f.type))
        s += QStringLiteral("(%1)").arg(f.size);
    else if (f.type == FieldType::Bcd)
        s += QStringLiteral("(%1)").arg(f.decimals);
    return s;
}

QString plainDump(const ParadoxReader& reader) {
    const TableInfo& t = reader.info();
    QString out;
    out += QStringLiteral("File:        %1\n").arg(t.fileName);
    out += QStringLiteral("Table name:  %1\n").arg(t.tableName);
    out += QStringLiteral("Version:     %1\n").arg(t.version);
    out += QStringLiteral("Code page:   %1\n").arg(t.codepage);
    out += QStringLiteral("Rows:        %1\n").arg(reader.rowCount());
    out += QStringLiteral("Key fields:  %1\n").arg(t.keyFieldCount);
    if (t.autoIncrementValue != 0)
        out += QStringLiteral("Next autoincrement: %1\n").arg(t.nextAutoIncrement());
    out += QStringLiteral("Fields:\n");
    for (const Field& f : t.fields)
        out += QStringLiteral("  %1  %2\n").arg(f.name, -25).arg(fieldText(f));
    out += QLatin1Char('\n');

    // Columns as wide as their widest value, but no wider than 40 characters.
    QList<QStringList> cells;
    // One width per field, starting with the heading and widened in the row pass. Rows are kept in
    // cells because the final widths are known only after the last one.
    QList<int> widths;
    for (const Field& f : t.fields)
        widths << int(f.name.size());
    reader.forEachRow([&](const Record& r) {
        QStringList row;
        for (int i = 0; i < r.fieldCount(); ++i) {
            QString s = toText(r.value(i));
            // The limit includes the ellipsis: 40 characters stay whole, 41 become 39 plus the
            // ellipsis.
            if (s.size() > 40)
                s = s.left(39) + QChar(0x2026);
            widths[i] = qMax(widths[i], int(s.size()));
            row << s;
        }
        cells << row;
        return true;
    });
    // Uses the widths by reference, so it may be called only after the row pass. Trailing blanks
    // are cut, and a row with an empty last cell therefore ends in " |".
    auto line = [&](const QStringList& row) {
        QString l;
        for (int i = 0; i < row.size(); ++i)
            l += (i ? QStringLiteral(" | ") : QString()) + row[i].leftJustified(widths[i]);
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
        return l + QLatin1Char('\n');
    };
    QStringList names;
    for (const Field& f : t.fields)
        names << f.name;
    out += line(names);
    QStringList rule;
    for (int w : widths)
        rule << QString(w, QLatin1Char('-'));
    out += line(rule);
    for (const QStringList& row : cells)
        out += line(row);
    return out;
}

int run(Context& ctx, const Args& a) {
    if (a.positional().size() != 1)
        return Usage;
    ParadoxReader::Options options;
    if (a.has("codepage")) {
        // For tables that name no code page or the wrong one.
        bool ok = false;
        options.codepage = a.value("codepage").toInt(&ok);
        if (!ok || !isSupportedCodepage(options.codepage)) {
            QStringList known;
            for (int cp : supportedCodepages())
                known << QString::number(cp);
            return ctx.usage(QStringLiteral("--codepage: %1 is not supported (known: %2)")
                                 .arg(a.value("codepage"), known.join(QStringLiteral(", "))));
        }
    }
    // JSON goes out row by row, so the table is read from disk as it goes.
    options.fromDisk = ctx.json;
    ParadoxReader reader;
    if (!reader.open(a.positional().first(), options)) {
        ctx.prompter.message(reader.errorString(), Prompter::Kind::Error);
        if (ctx.json)
            ctx.printJson({{"ok", false}});
        return Refused;
    }
    if (!ctx.json) {
        // Rows first: reading them may add warnings about the memo file.
        const QString text = plainDump(reader);
        for (const QString& w : reader.warnings())
            ctx.prompter.message(w, Prompter::Kind::Warning);
        ctx.print(text);
        return Ok;
    }
    // The messages come before the rows in the document: a first pass over the
    // memo fields finds the warnings their reading may add.
    QList<int> blobFields;
    for (int i = 0; i < reader.fields().size(); ++i)
        if (isBlobType(reader.fields()[i].type))
            blobFields << i;
    // The values are dropped; only the warnings raised by reading them count. A table without BLOB
    // fields is spared the extra pass.
    if (!blobFields.isEmpty())
        reader.forEachRow([&](const Record& r) {
            for (int i : blobFields)
                r.value(i);
            return true;
        });
    // A copy, because its size later marks where the new warnings begin.
    const QStringList warned = reader.warnings();
    for (const QString& w : warned)
        ctx.prompter.message(w, Prompter::Kind::Warning);
    const bool written = writeTableJson(reader, {{"messages", ctx.messagesJson()}}, [](QByteArrayView piece) {
        return std::fwrite(piece.data(), 1, size_t(piece.size()), stdout) == size_t(piece.size());
    });
    // Output is buffered, so a full disk may show only at the flush. The message goes to stderr
    // since stdout already holds part of the document.
    if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "cannot write the output\n");
        return Refused;
    }
    // Only a file changed by another program meanwhile warns now: the rows are incomplete.
    const QStringList late = reader.warnings().mid(warned.size());
    for (const QString& w : late)
        ctx.prompter.message(w, Prompter::Kind::Error);
    return late.isEmpty() ? Ok : Refused;
}

Registrar reg({"paradox-dump",
               "paradox-dump FILE [--codepage N] [--json]  (a .db or .px; JSON: blanks null, dates ISO, bytes and "
               "BLObs base64)",
               {{"codepage", "N", "the code page of the text fields"}},
               run});

} // namespace

} // namespace hv::cli
