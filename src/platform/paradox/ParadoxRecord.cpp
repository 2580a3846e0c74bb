/*
 * Decodes the bytes of one table row into typed values, text or numbers. The accessors find a
 * field through the offset and size kept in the shared ReaderState and read the row's bytes in
 * place, without owning them. Blanks are tested before decoding, so an empty field never turns
 * into a number or a date. value() is the general path; text() falls back on it for types other
 * than alpha, and integer() falls back on number(). Long memo and BLOb content is fetched from the
 * memo file on demand, and a failed fetch adds a warning to the shared state while the call still
 * returns what the row holds.
 */
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/ParadoxReader.h"
#include "platform/paradox/ParadoxReaderState.h"

#include "platform/Codepage.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>

namespace hv::paradox {

using namespace format;

namespace {

// 17 bytes: sign and digits after the point in the first byte, then 32 BCD
// digits; negative values store every digit as its complement to 15.
double decodeBcd(const uchar* p) {
    // The top bit is set for positive values, and the low six bits count the decimals. For -1.5
    // with two decimals the bytes are 0x42, fourteen times 0xFF, 0xFE and 0xAF; complementing the
    // digits gives 0...0150, and the point goes in before the last two.
    const bool negative = !(p[0] & 0x80);
    const int decimals = qMin(p[0] & 0x3F, 32);
    QByteArray text;
    text.reserve(36);
    if (negative)
        text += '-';
    for (int i = 0; i < 32; ++i) {
        int digit = (i % 2 == 0) ? (p[1 + i / 2] >> 4) : (p[1 + i / 2] & 0x0F);
        if (negative)
            digit = 15 - digit;
        // Some writers leave noise after the last significant digit.
        if (digit > 9)
            digit = 0;
        if (i == 32 - decimals)
            text += '.';
        text += char('0' + digit);
    }
    return text.toDouble();
}

// Milliseconds since the start of day 0; negative ones lie before the year 1.
QDateTime decodeTimestamp(double ms) {
    // NaN and infinity have no integer value to convert to, and the limit keeps the day count far
    // inside qint64.
    if (!std::isfinite(ms) || std::fabs(ms) > 3.2e17)
        return {};
    // Rounding down instead of towards zero keeps the time of day positive before day 0: -1 ms
    // becomes day -1 and 86399999 ms. Rounding the rest can still reach a full day, as 86399999.6
    // does, so the time is capped at the last millisecond below.
    const double days = std::floor(ms / double(kMsPerDay));
    const qint64 msOfDay = qint64(std::llround(ms - days * double(kMsPerDay)));
    const QDate date = QDate::fromJulianDay(qint64(days) + kJulianDayBeforeDayOne);
    // Wall-clock values without a zone: UTC keeps them from moving around DST changes.
    return QDateTime(date, QTime(0, 0).addMSecs(int(qMin<qint64>(msOfDay, kMsPerDay - 1))), Qt::UTC);
}

} // namespace

int Record::fieldCount() const {
    return int(m_state->info.fields.size());
}

// The view points into the row's own buffer and must not outlive the visit. As in the other
// accessors, field has to lie between 0 and fieldCount() - 1.
QByteArrayView Record::raw(int field) const {
    const Field& f = m_state->info.fields[field];
    return QByteArrayView(m_data + f.offset, f.size);
}

bool Record::isBlank(int field) const {
    const Field& f = m_state->info.fields[field];
    const uchar* p = m_data + f.offset;
    switch (f.type) {
    case FieldType::Alpha:
        return p[0] == 0;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        // The length of the whole content sits six bytes before the field's end. Zero means blank,
        // whatever the leading bytes hold.
        return le32(p + f.size - 6) == 0;
    default:
        return allZero(p, f.size);
    }
}

std::optional<QString> Record::text(int field) const {
    const Field& f = m_state->info.fields[field];
    if (isBlank(field))
        return std::nullopt;
    const uchar* p = m_data + f.offset;
    if (f.type == FieldType::Alpha) {
        // A text that fills the field has no terminator: "ABCDE" in a field of 5 takes all 5
        // bytes, while "AB" ends at its first zero byte.
        const void* nul = std::memchr(p, 0, size_t(f.size));
        const qsizetype n = nul ? static_cast<const uchar*>(nul) - p : f.size;
        return decodeCodepage(QByteArrayView(p, n), m_state->info.codepage);
    }
    return value(field).toString();
}

std::optional<qint64> Record::integer(int field) const {
    const Field& f = m_state->info.fields[field];
    const uchar* p = m_data + f.offset;
    if (allZero(p, f.size))
        return std::nullopt;
    switch (f.type) {
    case FieldType::Short:
        return readShort(p);
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return readLong(p);
    case FieldType::Logical:
        // The high bit only marks the field as filled: 0x80 is false and 0x81 is true.
        return (p[0] & 0x7F) ? 1 : 0;
    default: {
        const std::optional<double> d = number(field);
        if (!d || !std::isfinite(*d))
            return std::nullopt;
        // Fractions round to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5
        // gives -3.
        return qint64(std::llround(*d));
    }
    }
}

std::optional<double> Record::number(int field) const {
    const Field& f = m_state->info.fields[field];
    const uchar* p = m_data + f.offset;
    if (allZero(p, f.size))
        return std::nullopt;
    switch (f.type) {
    case FieldType::Number:
    case FieldType::Currency:
        return readDouble(p);
    case FieldType::Bcd:
        return decodeBcd(p);
    case FieldType::Short:
        return readShort(p);
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return readLong(p);
    default:
        return std::nullopt;
    }
}

QVariant Record::value(int field) const {
    const Field& f = m_state->info.fields[field];
    const uchar* p = m_data + f.offset;
    if (f.type == FieldType::Alpha) {
        if (p[0] == 0)
            return {};
        const void* nul = std::memchr(p, 0, size_t(f.size));
        const qsizetype n = nul ? static_cast<const uchar*>(nul) - p : f.size;
        return decodeCodepage(QByteArrayView(p, n), m_state->info.codepage);
    }
    if (isBlank(field))
        return {};
    switch (f.type) {
    case FieldType::Alpha:
        break;
    case FieldType::Short:
        return int(readShort(p));
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return int(readLong(p));
    case FieldType::Number:
    case FieldType::Currency:
        return readDouble(p);
    case FieldType::Bcd:
        return decodeBcd(p);
    case FieldType::Logical:
        return bool(p[0] & 0x7F);
    case FieldType::Date:
        return QDate::fromJulianDay(qint64(readLong(p)) + kJulianDayBeforeDayOne);
    case FieldType::Time: {
        const qint32 ms = readLong(p);
        return ms >= 0 && ms < kMsPerDay ? QTime::fromMSecsSinceStartOfDay(ms) : QTime();
    }
    case FieldType::Timestamp:
        return decodeTimestamp(readDouble(p));
    case FieldType::Bytes:
        return QByteArray(reinterpret_cast<const char*>(p), f.size);
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        break;
    }
    // Memo and BLOb: the leading part is in the record, all of it in the .mb
    // file unless it fits in the record.
    const int lead = f.size - 10;
    const quint32 pointer = le32(p + lead);
    const quint32 length = le32(p + lead + 4);
    QByteArray bytes;
    if (length <= quint32(lead)) {
        bytes = QByteArray(reinterpret_cast<const char*>(p), length);
    } else {
        QString error;
        std::optional<QByteArray> stored;
        if (m_state->memo)
            stored = m_state->memo->read(pointer, length, &error);
        if (stored) {
            bytes = *stored;
        } else {
            // Without a memo file the value is cut to its leading part silently; a warning is
            // added only when an existing file could not deliver the content.
            if (m_state->memo)
                m_state->warn(QStringLiteral("%1 (row %2, field %3): only the first %4 bytes were read")
                                  .arg(error)
                                  .arg(m_index + 1)
                                  .arg(f.name)
                                  .arg(lead));
            bytes = QByteArray(reinterpret_cast<const char*>(p), lead);
        }
    }
    // Only plain memos become text. The other types stay bytes, which keeps the result in line
    // with valueType().
    if (f.type == FieldType::Memo)
        return decodeCodepage(bytes, m_state->info.codepage);
    return bytes;
}

QVariantList Record::values() const {
    QVariantList out;
    out.reserve(fieldCount());
    for (int i = 0; i < fieldCount(); ++i)
        out << value(i);
    return out;
}

} // namespace hv::paradox
