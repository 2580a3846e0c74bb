#pragma once

#include "platform/paradox/ParadoxReader.h"

#include <QJsonObject>
#include <QJsonValue>
#include <functional>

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

// The same document as tableToJson() with `extra` keys added, written out
// indented exactly as QJsonDocument would, but row by row: memory stays small
// for any size of table. `sink` gets the text in pieces; returning false stops.
bool writeTableJson(const ParadoxReader& reader, const QJsonObject& extra,
                    const std::function<bool(QByteArrayView)>& sink);

} // namespace hv::paradox
