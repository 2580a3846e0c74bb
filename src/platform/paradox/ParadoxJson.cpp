/*
 * Turns table values, header facts and rows into JSON by two routes that must give the same text.
 * tableToJson builds a Qt object tree through valueToJson. writeTableJson lets Qt format only the
 * part around the rows and writes the rows by hand with the append functions, passing the text to
 * a sink in pieces. A change to how a type looks therefore has to be made in valueToJson and in
 * the append function that handles the type.
 */
#include "platform/paradox/ParadoxJson.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTime>
#include <charconv>
#include <cmath>

namespace hv::paradox {

QString isoDate(const QDate& date) {
    if (!date.isValid())
        return QStringLiteral("invalid");
    // Qt counts 1 BC as year -1; ISO 8601 counts it as year 0.
    const int year = date.year() < 0 ? date.year() + 1 : date.year();
    // The year is padded without its sign, because a minus would use up one of the four places. Qt
    // year -45 becomes -44 and gives "-0044-03-15" for 15 March; Qt year -1 gives "0000".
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

// The QVariant's own type picks the form, so the caller needs no field type. An invalid variant
// stands for a blank field.
QJsonValue valueToJson(const QVariant& v) {
    if (!v.isValid())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Int:
        return v.toInt();
    case QMetaType::Double: {
        const double d = v.toDouble();
        // JSON has no infinity or NaN, and QJsonValue would turn them into null, which here means
        // blank. They are kept as text such as "inf" instead.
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

namespace {

QJsonObject headerJson(const ParadoxReader& reader) {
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
    // The rows found in the data blocks; headerRecordCount is what the header claims. The two can
    // differ, and open() then only warns.
    o.insert("recordCount", reader.rowCount());
    o.insert("headerRecordCount", t.recordCount);
    o.insert("keyFieldCount", t.keyFieldCount);
    QJsonArray keys;
    // The second bound keeps a key count larger than the field list from reading past it.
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

inline char hexDigit(uint u) {
    return char(u < 10 ? '0' + u : 'a' + u - 10);
}

// JSON string text as QJsonDocument writes it: UTF-8, control characters
// escaped, a lone surrogate as \\uXXXX. Written straight into the buffer: this
// runs for every text of every row.
void appendString(QByteArray& out, QStringView s) {
    // Space for the worst case is taken at once, so the loop below writes without checking for
    // room. Three characters reserve 20 bytes; "abc" uses 5 with its quotes and the rest is cut
    // off at the end.
    const qsizetype start = out.size();
    out.resize(start + 6 * s.size() + 2); // the longest form of a UTF-16 unit is \\uXXXX
    // Fetched only after the resize, which may move the buffer.
    char* o = out.data() + start;
    *o++ = '"';
    const char16_t* p = s.utf16();
    const char16_t* const end = p + s.size();
    auto escape4 = [&](char16_t u) {
        *o++ = '\\';
        *o++ = 'u';
        *o++ = hexDigit((u >> 12) & 0xf);
        *o++ = hexDigit((u >> 8) & 0xf);
        *o++ = hexDigit((u >> 4) & 0xf);
        *o++ = hexDigit(u & 0xf);
    };
    while (p != end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (u >= 0x20 && u != '"' && u != '\\') {
                *o++ = char(u);
                continue;
            }
            *o++ = '\\';
            switch (u) {
            case '"': *o++ = '"'; break;
            case '\\': *o++ = '\\'; break;
            case 0x08: *o++ = 'b'; break;
            case 0x0c: *o++ = 'f'; break;
            case 0x0a: *o++ = 'n'; break;
            case 0x0d: *o++ = 'r'; break;
            case 0x09: *o++ = 't'; break;
            default:
                --o;
                escape4(u);
            }
        } else if (u < 0x800) {
            *o++ = char(0xc0 | (u >> 6));
            *o++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *o++ = char(0xe0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3f));
            *o++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            // Consumes the second half of the pair too, so the loop does not meet it as a lone
            // surrogate. D83D DE00 is U+1F600 and becomes F0 9F 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            *o++ = char(0xf0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3f));
            *o++ = char(0x80 | ((c >> 6) & 0x3f));
            *o++ = char(0x80 | (c & 0x3f));
        } else {
            // Half a pair has no valid UTF-8 form, so it is kept as an escape.
            escape4(u);
        }
    }
    *o++ = '"';
    out.truncate(o - out.constData());
}

void appendInteger(QByteArray& out, qint64 v) {
    // The longest qint64 has 20 characters with its sign. to_chars adds no terminator, so the
    // length comes from the returned pointer.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

void appendDouble(QByteArray& out, double d) {
    // The shortest digits that read back as the same double: 0.1 stays 0.1. Infinity and NaN
    // become quoted text, as in valueToJson.
    if (std::isfinite(d))
        out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    else
        appendString(out, QString::number(d));
}

// One value as valueToJson() and QJsonDocument together would write it.
void appendValue(QByteArray& out, const QVariant& v) {
    if (!v.isValid()) {
        out += "null";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
        appendInteger(out, v.toInt());
        return;
    case QMetaType::Double:
        appendDouble(out, v.toDouble());
        return;
    case QMetaType::Bool:
        out += v.toBool() ? "true" : "false";
        return;
    case QMetaType::QString:
        // Reads the string in place inside the variant, without making a QString copy.
        appendString(out, *static_cast<const QString*>(v.constData()));
        return;
    default:
        // Works only because valueToJson gives strings for the types left over here. A type it
        // turns into a number or a boolean needs a case of its own above, or toString() would
        // yield an empty string.
        appendString(out, valueToJson(v).toString());
    }
}

// The common types without a QVariant in between; the rest as value() gives them.
void appendField(QByteArray& out, const Record& r, int i, FieldType type) {
    // The type must be that of field i, as it decides which accessor of the record is called. An
    // empty optional from the accessor becomes null.
    switch (type) {
    case FieldType::Alpha:
        if (const std::optional<QString> t = r.text(i))
            appendString(out, *t);
        else
            out += "null";
        return;
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement:
        if (const std::optional<qint64> n = r.integer(i))
            appendInteger(out, *n);
        else
            out += "null";
        return;
    case FieldType::Number:
    case FieldType::Currency:
        if (const std::optional<double> d = r.number(i))
            appendDouble(out, *d);
        else
            out += "null";
        return;
    case FieldType::Logical:
        if (const std::optional<qint64> b = r.integer(i))
            out += *b ? "true" : "false";
        else
            out += "null";
        return;
    default:
        appendValue(out, r.value(i));
    }
}

} // namespace

// Holds the header and all rows in memory at once; writeTableJson is the route for large tables.
QJsonObject tableToJson(const ParadoxReader& reader) {
    QJsonObject o = headerJson(reader);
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

namespace hv::paradox {

bool writeTableJson(const ParadoxReader& reader, const QJsonObject& extra,
                    const std::function<bool(QByteArrayView)>& sink) {
    QJsonObject o = headerJson(reader);
    // An extra key replaces a header key of the same name. "rows" is inserted afterwards, so extra
    // cannot displace it.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    o.insert("rows", QJsonArray());
    // The document without rows, split where they go: its only top-level
    // "rows" key sits at an indent no string can hold (newlines are escaped).
    const QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Indented);
    const QByteArray marker = "\n    \"rows\": [\n";
    const qsizetype at = text.indexOf(marker);
    // Without rows the text is already complete, empty array included.
    if (at < 0 || reader.rowCount() == 0)
        return sink(text);
    // The cut lies after the line break that follows the bracket, so rows can start at once and
    // the second half begins with the closing bracket's indent.
    const qsizetype split = at + marker.size();
    if (!sink(QByteArrayView(text).first(split)))
        return false;

    constexpr qsizetype kChunk = 1 << 16;
    QByteArray out;
    out.reserve(kChunk + 4096);
    bool ok = true;
    bool firstRow = true;
    // Collected once for the whole table; the position in this list is the field index in every
    // record.
    QList<FieldType> types;
    for (const Field& f : reader.fields())
        types << f.type;
    reader.forEachRow([&](const Record& r) {
        // The comma goes before a row rather than after it, so the last row needs no special
        // treatment.
        out += firstRow ? "        [\n" : ",\n        [\n";
        firstRow = false;
        const int n = r.fieldCount();
        for (int i = 0; i < n; ++i) {
            out += "            ";
            appendField(out, r, i, types[i]);
            out += i + 1 < n ? ",\n" : "\n";
        }
        out += "        ]";
        // Tested only between rows, so a piece can exceed 64 KB by part of a row.
        if (out.size() >= kChunk) {
            ok = sink(out);
            out.clear();
        }
        return ok;
    });
    // After a refusal the sink gets nothing more, so the document it holds stays unfinished.
    if (!ok)
        return false;
    out += '\n';
    // The rest: the closing "    ]" of the empty array and what follows it.
    out += QByteArrayView(text).sliced(split);
    // Sends the rows still waiting together with the tail. The result speaks only for the sink:
    // rows lost because the file shrank show in reader.readCutShort().
    return sink(out);
}

} // namespace hv::paradox
