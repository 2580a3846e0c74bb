#include "platform/paradox/ParadoxJson.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <cstdio>

namespace hv::paradox {

QString isoDate(const QDate& date) {
    if (!date.isValid())
        return QStringLiteral("invalid");
    // Qt counts 1 BC as year -1; ISO 8601 counts it as year 0.
    const int year = date.year() < 0 ? date.year() + 1 : date.year();
    const QString text = QStringLiteral("%1-%2-%3")
                             .arg(std::abs(year), 4, 10, QLatin1Char('0'))
                             .arg(date.month(), 2, 10, QLatin1Char('0'))
                             .arg(date.day(), 2, 10, QLatin1Char('0'));
    return year < 0 ? QLatin1Char('-') + text : text;
}

QString isoTimestamp(const QDateTime& stamp) {
    if (!stamp.isValid())
        return QStringLiteral("invalid");
    return isoDate(stamp.date()) + QLatin1Char('T') + stamp.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QJsonValue valueToJson(const QVariant& v) {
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
    case QMetaType::QDate:
        return isoDate(v.toDate());
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss.zzz")) : QStringLiteral("invalid");
    }
    case QMetaType::QDateTime:
        return isoTimestamp(v.toDateTime());
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        return v.toString();
    }
}

QJsonObject tableToJson(const ParadoxReader& reader) {
    QJsonObject o = tableHeaderJson(reader);
    QJsonArray rows;
    reader.forEachRow([&](const Record& r) {
        QJsonArray row;
        for (int i = 0; i < r.fieldCount(); ++i)
            row.append(valueToJson(r.value(i)));
        rows.append(row);
        return true;
    });
    o.insert("rows", rows);
    return o;
}

namespace {

void appendJsonString(QByteArray& out, const QString& s) {
    out += '"';
    const QByteArray u = s.toUtf8();
    for (const char c : u) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(uchar(c)));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendJsonValue(QByteArray& out, const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Bool: out += v.toBool() ? "true" : "false"; break;
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            out += "null";
        else
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        break;
    }
    case QJsonValue::String: appendJsonString(out, v.toString()); break;
    default: out += "null"; break;
    }
}

} // namespace

void writeTableJson(const ParadoxReader& reader, const std::function<void(const QByteArray&)>& write,
                    const std::function<QJsonArray()>& messages) {
    // The header as a document without its closing brace, then the rows one per line.
    QByteArray head = QJsonDocument(tableHeaderJson(reader)).toJson(QJsonDocument::Indented);
    head.chop(2); // "}\n"
    while (head.endsWith('\n') || head.endsWith(' '))
        head.chop(1);
    QByteArray buf = head + ",\n    \"rows\": [";
    bool first = true;
    reader.forEachRow([&](const Record& r) {
        buf += first ? "\n        [" : ",\n        [";
        first = false;
        for (int i = 0; i < r.fieldCount(); ++i) {
            if (i)
                buf += ',';
            appendJsonValue(buf, valueToJson(r.value(i)));
        }
        buf += ']';
        if (buf.size() > (1 << 16)) {
            write(buf);
            buf.clear();
        }
        return true;
    });
    buf += first ? "]" : "\n    ]";
    // Reading the rows may have added warnings: the messages come last.
    const QByteArray msgs = QJsonDocument(messages()).toJson(QJsonDocument::Compact);
    buf += ",\n    \"messages\": " + msgs + "\n}\n";
    write(buf);
}

QJsonObject tableHeaderJson(const ParadoxReader& reader) {
    const TableInfo& t = reader.info();
    QJsonObject o;
    o.insert("ok", true);
    o.insert("file", t.fileName);
    o.insert("tableName", t.tableName);
    o.insert("version", t.version);
    o.insert("fileVersionId", t.fileVersionId);
    o.insert("fileType", t.fileType);
    o.insert("codepage", t.codepage);
    o.insert("storedCodepage", t.storedCodepage);
    o.insert("recordCount", reader.rowCount());
    o.insert("headerRecordCount", t.recordCount);
    o.insert("keyFieldCount", t.keyFieldCount);
    QJsonArray keys;
    for (int i = 0; i < t.keyFieldCount && i < t.fields.size(); ++i)
        keys.append(t.fields[i].name);
    o.insert("keyFields", keys);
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
    return o;
}

} // namespace hv::paradox
