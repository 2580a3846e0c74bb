#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace hv {

// Spreadsheets store dates as day numbers; only the cell's number format says
// that a number is a date.
enum class DateKind { None, Date, Time, DateTime };

// Kind of a number format code ("dd/mm/yyyy" -> Date, "[h]:mm" -> Time,
// "#,##0.00" -> None). Quoted text, escaped characters, colours and currency
// blocks are ignored; only the first section counts.
DateKind dateKindOfFormat(const QString& code);

// Kind of a built-in format id (14-22 and 45-47 are dates and times).
DateKind dateKindOfBuiltinFormat(int id);

// The value a date-formatted number stands for: QDate, QDateTime (UTC) or
// QTime (a time of day below one day). Numbers no date can stand for
// (negative, beyond year 9999, elapsed times of a day or more) stay doubles.
QVariant excelSerialToVariant(double serial, DateKind kind, bool date1904 = false);

// The day number of a QDate, QDateTime or QTime in the 1900 date system, or
// nothing for dates the spreadsheet cannot hold (before 1900).
std::optional<double> variantToExcelSerial(const QVariant& value);

} // namespace hv
