/*
 * Holds the fixed facts about field types: which codes exist, what they are called, which of them
 * keep content outside the row, and which Qt type their values have. The functions are plain
 * lookups without state, and each switch over FieldType lists its cases by hand. A new type
 * therefore has to be added to the enum, to these switches and to the code that decodes and
 * encodes values. The field lookup by name works on the list held in TableInfo.
 */
#include "platform/paradox/ParadoxTypes.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace hv::paradox {

// Takes an int so that a code can be tested before it is cast to FieldType: 0x101 is refused here,
// but would be cut to 0x01, Alpha, by the cast. The codes have gaps, such as 0x07 and 0x11, so a
// range test would not do.
bool isKnownFieldType(int code) {
    switch (code) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x09:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x18:
        return true;
    default:
        return false;
    }
}

QString fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Alpha:
        return QStringLiteral("Alpha");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Short:
        return QStringLiteral("Short");
    case FieldType::Long:
        return QStringLiteral("Long");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::Number:
        return QStringLiteral("Number");
    case FieldType::Logical:
        return QStringLiteral("Logical");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Blob:
        return QStringLiteral("BLOb");
    case FieldType::FormattedMemo:
        return QStringLiteral("FormattedMemo");
    case FieldType::Ole:
        return QStringLiteral("OLE");
    case FieldType::Graphic:
        return QStringLiteral("Graphic");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::Timestamp:
        return QStringLiteral("Timestamp");
    case FieldType::AutoIncrement:
        return QStringLiteral("AutoIncrement");
    case FieldType::Bcd:
        return QStringLiteral("BCD");
    case FieldType::Bytes:
        return QStringLiteral("Bytes");
    }
    // Reached only by a value outside the enum. Having no default label lets the compiler warn
    // when a new type is left out of the switch.
    return QStringLiteral("Unknown");
}

// These are the types whose field ends in the ten-byte tail that Record::value() follows. Bytes is
// not among them: it also yields a QByteArray, but lies wholly in the row.
bool isBlobType(FieldType type) {
    switch (type) {
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return true;
    default:
        return false;
    }
}

// Must agree with what Record::value() returns for each type. A blank field still gives an invalid
// QVariant, so this is the type of filled fields only.
QMetaType valueType(FieldType type) {
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        return QMetaType::fromType<QString>();
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return QMetaType::fromType<int>();
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Bcd:
        return QMetaType::fromType<double>();
    case FieldType::Logical:
        return QMetaType::fromType<bool>();
    case FieldType::Date:
        return QMetaType::fromType<QDate>();
    case FieldType::Time:
        return QMetaType::fromType<QTime>();
    case FieldType::Timestamp:
        return QMetaType::fromType<QDateTime>();
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Bytes:
        return QMetaType::fromType<QByteArray>();
    }
    return {};
}

// Searches from the front, so the first of two names differing only in case wins. Check for -1
// before using the result as a field number.
int TableInfo::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace hv::paradox
