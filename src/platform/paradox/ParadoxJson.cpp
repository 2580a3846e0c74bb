#include "platform/paradox/ParadoxJson.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTime>
#include <cmath>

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

} // namespace hv::paradox
