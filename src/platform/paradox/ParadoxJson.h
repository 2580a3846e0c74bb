#pragma once

#include "platform/paradox/ParadoxReader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <QJsonValue>

namespace hv::paradox {

// How values of a table look in JSON (the form of `paradox-dump --json`):
//   blank of any type        null
//   Alpha, Memo              string
//   Short, Long, AutoInc     number (whole)
//   Number, Currency, BCD    number
//   Logical                  true / false
//   Date                     "YYYY-MM-DD" (ISO 8601; years before 1 as "-YYYY-MM-DD", where year 0 is 1 BC)
//   Time                     "HH:MM:SS.mmm"
//   Timestamp                "YYYY-MM-DDTHH:MM:SS.mmm" (wall-clock time, no zone)
//   Bytes, BLOb, formatted memo, OLE, Graphic   base64 of the stored bytes
// A value a damaged file cannot hold in its type (a time past midnight) becomes
// the string "invalid".
QJsonValue valueToJson(const QVariant& value);

// The same date texts for other output.
QString isoDate(const QDate& date);
QString isoTimestamp(const QDateTime& stamp);

// Header facts, fields and every row of an open table.
QJsonObject tableToJson(const ParadoxReader& reader);
// The header facts and fields alone.
QJsonObject tableHeaderJson(const ParadoxReader& reader);
// The document of tableToJson() plus "messages" (asked for after the rows),
// written a block at a time: a table of any length without holding it as JSON.
void writeTableJson(const ParadoxReader& reader, const std::function<void(const QByteArray&)>& write,
                    const std::function<QJsonArray()>& messages);

} // namespace hv::paradox
