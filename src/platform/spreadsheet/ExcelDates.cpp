#include "platform/spreadsheet/ExcelDates.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace hv {

DateKind dateKindOfFormat(const QString& code) {
    bool date = false, time = false, month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is literal (or a padding/repeat character)
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                break;
            // [h], [mm], [ss] are elapsed times; anything else ([Red], [$€-410], [<100]) is not a date part.
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (!inner.isEmpty() && std::all_of(inner.begin(), inner.end(),
                                                [](QChar ch) { return ch == u'h' || ch == u'm' || ch == u's'; }))
                time = true;
            i = end;
        } else if (c == u';') {
            break;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true; // month, or minutes when next to hours or seconds
        }
    }
    if (month && !time)
        date = true;
    if (date && time)
        return DateKind::DateTime;
    if (date)
        return DateKind::Date;
    if (time)
        return DateKind::Time;
    return DateKind::None;
}

DateKind dateKindOfBuiltinFormat(int id) {
    if (id >= 14 && id <= 17)
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    return DateKind::None;
}

namespace {

constexpr qint64 msPerDay = 86400000;
const QDate base1900(1899, 12, 30); // day 0 for days after the phantom 29 Feb 1900
const QDate base1904(1904, 1, 1);

} // namespace

QVariant excelSerialToVariant(double serial, DateKind kind, bool date1904) {
    if (kind == DateKind::None || !std::isfinite(serial) || serial < 0 || serial >= 2958466.0)
        return serial;
    qint64 days = qint64(std::floor(serial));
    qint64 ms = qint64(std::llround((serial - double(days)) * double(msPerDay)));
    if (ms >= msPerDay) {
        ++days;
        ms -= msPerDay;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    if (kind == DateKind::Time) {
        // A time of day; a duration of a day or more has no QTime.
        return days == 0 ? QVariant(time) : QVariant(serial);
    }
    QDate date;
    if (date1904)
        date = base1904.addDays(days);
    else if (days >= 61)
        date = base1900.addDays(days);
    else if (days >= 1)
        date = QDate(1899, 12, 31).addDays(days == 60 ? 59 : days); // 60 is the non-existent 29 Feb 1900
    else
        date = QDate(1899, 12, 31); // shown as "1900-01-00" by the spreadsheet
    if (kind == DateKind::Date)
        return date; // a time part under a date-only format is not shown either
    return QDateTime(date, time, QTimeZone::utc());
}

std::optional<double> variantToExcelSerial(const QVariant& value) {
    QDate date;
    qint64 ms = 0;
    switch (value.typeId()) {
    case QMetaType::QDate:
        date = value.toDate();
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        date = dt.date();
        ms = dt.time().msecsSinceStartOfDay();
        break;
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        if (!t.isValid())
            return std::nullopt;
        return double(t.msecsSinceStartOfDay()) / double(msPerDay);
    }
    default:
        return std::nullopt;
    }
    if (!date.isValid() || date < QDate(1900, 1, 1) || date > QDate(9999, 12, 31))
        return std::nullopt;
    const qint64 days = date >= QDate(1900, 3, 1) ? base1900.daysTo(date) : QDate(1899, 12, 31).daysTo(date);
    return double(days) + double(ms) / double(msPerDay);
}

} // namespace hv
