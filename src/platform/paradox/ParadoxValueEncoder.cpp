/*
 * Checks values for a table row and writes them in the stored byte form, the reverse of what
 * Record decodes. encodeFieldValue() picks the conversion by field type and returns an empty
 * string on success or a message on failure; in the failing case it has written nothing. It
 * expects the field's bytes to be zero beforehand, since short texts, short byte values and BCD
 * digits rely on that. Blank values are recognised by isBlankValue() and need no encoding, as a
 * blank is a field of zero bytes. Values that would be rounded, cut or read back as blank are
 * refused.
 */
#include "platform/paradox/ParadoxValueEncoder.h"

#include "platform/Codepage.h"
#include "platform/paradox/ParadoxFormat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <cstring>

namespace hv::paradox {

using namespace format;

namespace {

QString shown(const QVariant& v) {
    QString s = v.toString();
    if (s.size() > 40)
        s = s.left(40) + QStringLiteral("...");
    return QStringLiteral("\"%1\"").arg(s);
}

// Whole numbers from numbers and texts; fractions are refused, not rounded.
std::optional<qint64> toWholeNumber(const QVariant& v) {
    // Booleans are turned away first because QVariant would convert true to 1 without complaint.
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return std::nullopt;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Doubles hold every whole number exactly up to about 9.007e15, so beyond this limit the
        // value might not be the number that was meant.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
            return std::nullopt;
        return qint64(d);
    }
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // The integer parse goes first because it keeps all digits of large numbers. The parse as
        // double then admits forms such as "12.0" and "1e3", while "12.5" is refused.
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        const double d = s.toDouble(&ok);
        if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    default: {
        const qint64 n = v.toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    }
}

// 17 bytes: sign and decimals, then 32 digits of which the last `decimals`
// follow the point; a negative value stores every digit as its complement to
// 15. Texts are taken digit by digit; numbers must show no more decimals than
// the field keeps.
QString encodeBcd(const QVariant& v, int decimals, uchar* p) {
    QString text;
    if (v.typeId() == QMetaType::QString) {
        text = v.toString().trimmed();
    } else {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || v.typeId() == QMetaType::Bool)
            return QStringLiteral("%1 is not a number").arg(shown(v));
        if (!std::isfinite(d))
            return QStringLiteral("%1 is not a finite number").arg(shown(v));
        // Converting back shows whether digits were lost: with two decimals 0.1 becomes "0.10" and
        // passes, while 0.125 becomes a different number and is refused.
        text = QString::number(d, 'f', decimals);
        if (text.toDouble() != d)
            return QStringLiteral("%1 has more than %2 digits after the point").arg(shown(v)).arg(decimals);
    }
    // Accepts "5." and ".5" but no exponent or group separators. A lone sign or point also
    // matches, hence the extra test that one of the digit groups is filled.
    static const QRegularExpression form(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return QStringLiteral("%1 is not a number").arg(shown(v));
    QString whole = m.captured(2);
    // Leading zeros must not count against the room before the point. For "0" nothing is left, and
    // the padding below restores it.
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    QString fraction = m.captured(3);
    // Surplus zeros carry no value: with two decimals "1.5000" is stored as 1.50, while "1.505" is
    // refused.
    while (fraction.size() > decimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > decimals)
        return QStringLiteral("%1 has more than %2 digits after the point").arg(shown(v)).arg(decimals);
    if (whole.size() + decimals > 32)
        return QStringLiteral("%1 has more digits than the field's %2 before the point")
            .arg(shown(v))
            .arg(32 - decimals);
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    const QString digits = whole.rightJustified(32 - decimals, QLatin1Char('0')) + fraction;
    // A zero is stored as positive even when written "-0.00", so there is one form of it.
    const bool negative = m.captured(1) == QLatin1String("-") && digits.count(QLatin1Char('0')) != digits.size();
    p[0] = uchar((negative ? 0x40 : 0xC0) | decimals);
    for (int i = 0; i < 32; ++i) {
        int n = digits[i].digitValue();
        if (negative)
            n = 15 - n;
        // The digits are merged in with OR, so these bytes must be zero on entry. Even positions
        // take the high half: 1.5 with two decimals ends in 0x01 0x50, and -1.5 in 0xFE 0xAF.
        p[1 + i / 2] |= uchar(i % 2 ? n : n << 4);
    }
    return {};
}

} // namespace

// Gives the bytes a field takes up in the row. Zero marks the types encodeFieldValue() cannot
// write: memo, BLOb and their kin.
int storedFieldSize(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Alpha:
        return f.size;
    case FieldType::Short:
        return 2;
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::AutoIncrement:
        return 4;
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Time:
        return 4;
    case FieldType::Logical:
        return 1;
    case FieldType::Bcd:
        return 17;
    case FieldType::Bytes:
        return f.size;
    default:
        return 0;
    }
}

// Differs from storedFieldSize() for BCD alone, where f.size is the number of decimals: a field
// with two decimals has 2 here but takes 17 bytes in the row.
int descriptorSize(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
    case FieldType::Bcd:
        return f.size;
    default:
        return storedFieldSize(f);
    }
}

// Zero, false and a text of spaces are values, not blanks. A byte array of zeros is not blank here
// either, but encodeFieldValue() refuses it.
bool isBlankValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isEmpty();
    case QMetaType::QByteArray:
        return v.toByteArray().isEmpty();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    default:
        return false;
    }
}

QString encodeFieldValue(const FieldDef& f, const QVariant& v, int codepage, uchar* p) {
    switch (f.type) {
    case FieldType::Alpha: {
        const QString text = v.toString();
        // Reading stops at the first zero byte, so the rest of such a text would be lost.
        if (text.contains(QChar(0)))
            return QStringLiteral("the text contains a NUL character");
        qsizetype bad = -1;
        const std::optional<QByteArray> bytes = encodeCodepage(text, codepage, &bad);
        if (!bytes)
            return QStringLiteral("the character \"%1\" cannot be stored in code page %2")
                .arg(bad >= 0 ? text.mid(bad, 1) : QString())
                .arg(codepage);
        // The size is compared after encoding, because a character may take more than one byte in
        // some code pages.
        if (bytes->size() > f.size)
            return QStringLiteral("the text has %1 characters, the field holds only %2").arg(bytes->size()).arg(f.size);
        // No terminator is written; the zero bytes already behind a shorter text end it.
        std::memcpy(p, bytes->constData(), size_t(bytes->size()));
        return {};
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement: {
        const std::optional<qint64> n = toWholeNumber(v);
        if (!n)
            return QStringLiteral("%1 is not a whole number").arg(shown(v));
        // The lowest value of each width is all zero bytes when stored: it would read back as blank.
        const qint64 limit = f.type == FieldType::Short ? 32767 : 2147483647;
        // Auto-increment values start at 1, so zero and negative numbers are refused for that
        // type.
        const qint64 low = f.type == FieldType::AutoIncrement ? 1 : -limit;
        if (*n < low || *n > limit)
            return QStringLiteral("%1 is outside the range %2 to %3").arg(*n).arg(low).arg(limit);
        if (f.type == FieldType::Short)
            writeShort(p, qint16(*n));
        else
            writeLong(p, qint32(*n));
        return {};
    }
    case FieldType::Number:
    case FieldType::Currency: {
        bool ok = false;
        // Texts are read with a point as the decimal sign whatever the user's locale, so "1,5" is
        // refused.
        const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        if (!ok || v.typeId() == QMetaType::Bool)
            return QStringLiteral("%1 is not a number").arg(shown(v));
        if (!std::isfinite(d))
            return QStringLiteral("%1 is not a finite number").arg(shown(v));
        writeDouble(p, d);
        return {};
    }
    case FieldType::Logical: {
        if (v.typeId() == QMetaType::Bool) {
            // The high bit sets false apart from a blank, whose byte is zero.
            p[0] = v.toBool() ? 0x81 : 0x80;
            return {};
        }
        // Numbers pass through their text form, so an integer 1 or 0 is accepted and 2 is not.
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            p[0] = 0x81;
        else if (s == QLatin1String("false") || s == QLatin1String("0"))
            p[0] = 0x80;
        else
            return QStringLiteral("%1 is not true or false").arg(shown(v));
        return {};
    }
    case FieldType::Date: {
        QDate date;
        if (v.typeId() == QMetaType::QDate)
            date = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime)
            date = v.toDateTime().date();
        else if (v.typeId() == QMetaType::QString)
            date = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
        if (!date.isValid())
            return QStringLiteral("%1 is not a date").arg(shown(v));
        // Day 1 is 1 January of the year 1; earlier days count down, as Paradox stores dates BC.
        const qint64 day = date.toJulianDay() - kJulianDayBeforeDayOne;
        // The bounds make the cast to qint32 lossless and keep clear of the lowest value, whose
        // stored bytes are all zero.
        if (day <= -0x7fffffffLL || day > 0x7fffffffLL)
            return QStringLiteral("the date %1 is outside the range of a Paradox date").arg(shown(v));
        writeLong(p, qint32(day));
        return {};
    }
    case FieldType::Time: {
        QTime time;
        if (v.typeId() == QMetaType::QTime)
            time = v.toTime();
        else if (v.typeId() == QMetaType::QString)
            time = QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
        if (!time.isValid())
            return QStringLiteral("%1 is not a time of day").arg(shown(v));
        writeLong(p, time.msecsSinceStartOfDay());
        return {};
    }
    case FieldType::Timestamp: {
        QDateTime stamp;
        if (v.typeId() == QMetaType::QDateTime)
            stamp = v.toDateTime();
        else if (v.typeId() == QMetaType::QDate)
            stamp = QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
        else if (v.typeId() == QMetaType::QString)
            stamp = QDateTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
        if (!stamp.isValid())
            return QStringLiteral("%1 is not a date and time").arg(shown(v));
        // Wall-clock date and time as given; the format has no zone.
        const double day = double(stamp.date().toJulianDay() - kJulianDayBeforeDayOne);
        // One second past midnight on 2 January of the year 1 gives 2 * 86400000 + 1000 =
        // 172801000. Before day 0 the day part is negative but the time is still added, which
        // matches the rounding down when reading.
        writeDouble(p, day * double(kMsPerDay) + double(stamp.time().msecsSinceStartOfDay()));
        return {};
    }
    case FieldType::Bcd:
        return encodeBcd(v, f.size, p);
    case FieldType::Bytes: {
        const QByteArray bytes = v.toByteArray();
        if (bytes.size() > f.size)
            return QStringLiteral("%1 bytes do not fit in a field of %2").arg(bytes.size()).arg(f.size);
        if (allZero(reinterpret_cast<const uchar*>(bytes.constData()), int(bytes.size())))
            return QStringLiteral("a value of zero bytes only would read back as blank");
        // A shorter value leaves the zero bytes behind it in place, and reading returns the full
        // width: 2 bytes in a field of 4 come back as 4.
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        return {};
    }
    default:
        return QStringLiteral("the field type cannot be written");
    }
}

} // namespace hv::paradox
