#include "cli/Cli.h"
#include "platform/paradox/ParadoxReader.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTime>
#include <cmath>
#include <cstdio>

namespace hv::cli {

namespace {

using namespace hv::paradox;

QJsonValue toJson(const QVariant& v) {
    if (!v.isValid())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Int:
        return v.toInt();
    case QMetaType::Double: {
        const double d = v.toDouble();
        return std::isfinite(d) ? QJsonValue(d) : QJsonValue(QString::number(d));
    }
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QDate: {
        // ISO text has no form for years before 1, which damaged files can hold.
        const QDate d = v.toDate();
        return d.year() >= 1 ? d.toString(Qt::ISODate)
                             : QStringLiteral("%1-%2-%3")
                                   .arg(d.year())
                                   .arg(d.month(), 2, 10, QLatin1Char('0'))
                                   .arg(d.day(), 2, 10, QLatin1Char('0'));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        return v.toString();
    }
}

QString toText(const QVariant& v) {
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    QString s = toJson(v).toVariant().toString();
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\t'), QLatin1Char(' '))
        .remove(QLatin1Char('\r'));
    return s;
}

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
    QList<int> widths;
    for (const Field& f : t.fields)
        widths << int(f.name.size());
    reader.forEachRow([&](const Record& r) {
        QStringList row;
        for (int i = 0; i < r.fieldCount(); ++i) {
            QString s = toText(r.value(i));
            if (s.size() > 40)
                s = s.left(39) + QChar(0x2026);
            widths[i] = qMax(widths[i], int(s.size()));
            row << s;
        }
        cells << row;
        return true;
    });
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

QJsonObject jsonDump(const ParadoxReader& reader) {
    const TableInfo& t = reader.info();
    QJsonObject o;
    o.insert("ok", true);
    o.insert("file", t.fileName);
    o.insert("tableName", t.tableName);
    o.insert("version", t.version);
    o.insert("fileVersionId", t.fileVersionId);
    o.insert("codepage", t.codepage);
    o.insert("storedCodepage", t.storedCodepage);
    o.insert("recordCount", reader.rowCount());
    o.insert("headerRecordCount", t.recordCount);
    o.insert("keyFieldCount", t.keyFieldCount);
    o.insert("blockSize", t.blockSize);
    o.insert("sortOrder", t.sortOrder);
    o.insert("nextAutoIncrement", t.nextAutoIncrement());
    QJsonArray fields;
    for (const Field& f : t.fields) {
        QJsonObject fo{{"name", f.name}, {"type", fieldTypeName(f.type)}, {"size", f.size}};
        if (f.type == FieldType::Bcd)
            fo.insert("decimals", f.decimals);
        fields.append(fo);
    }
    o.insert("fields", fields);
    QJsonArray rows;
    reader.forEachRow([&](const Record& r) {
        QJsonArray row;
        for (int i = 0; i < r.fieldCount(); ++i)
            row.append(toJson(r.value(i)));
        rows.append(row);
        return true;
    });
    o.insert("rows", rows);
    return o;
}

int run(Context& ctx, const Args& a) {
    if (a.positional().size() != 1) {
        std::fprintf(stderr, "usage: viradadoz-cli paradox-dump FILE [--json]\n");
        return Usage;
    }
    ParadoxReader reader;
    if (!reader.open(a.positional().first())) {
        ctx.prompter.message(reader.errorString(), Prompter::Kind::Error);
        if (ctx.json)
            ctx.printJson({{"ok", false}});
        return Refused;
    }
    // Rows first: reading them may add warnings about the memo file.
    const QJsonObject doc = ctx.json ? jsonDump(reader) : QJsonObject();
    const QString text = ctx.json ? QString() : plainDump(reader);
    for (const QString& w : reader.warnings())
        ctx.prompter.message(w, Prompter::Kind::Warning);
    if (ctx.json)
        ctx.printJson(doc);
    else
        ctx.print(text);
    return Ok;
}

Registrar reg({"paradox-dump", "paradox-dump FILE [--json]", {}, run});

} // namespace

} // namespace hv::cli
