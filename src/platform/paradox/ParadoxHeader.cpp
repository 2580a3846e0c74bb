/*
 * Turns the header bytes of a table or primary index into a TableInfo. parseHeader() reads the
 * values at fixed offsets first, then moves one position through the variable part: field list,
 * pointers, table name and, for tables, field names, field numbers and sort order. The order
 * matters, since later reads rely on sizes checked earlier. A fault ends the parse through fail(),
 * so the caller gets no half-filled result. The helpers answer with an empty or zero value for
 * what they do not know, and parseHeader() decides whether that is a fault.
 */
#include "platform/paradox/ParadoxHeader.h"

#include "platform/Codepage.h"
#include "platform/paradox/ParadoxFormat.h"

namespace hv::paradox {

using namespace format;

namespace {

QString versionText(int id) {
    if (id == 3)
        return QStringLiteral("3.0");
    if (id == 4)
        return QStringLiteral("3.5");
    if (id >= 5 && id <= 9)
        return QStringLiteral("4");
    if (id == 10 || id == 11)
        return QStringLiteral("5");
    if (id == 12)
        return QStringLiteral("7");
    return {};
}

// Bytes a field of this descriptor takes in the record; 0 when the descriptor is invalid.
int storedSize(int type, int size) {
    // The cast is fine for any byte, but parseHeader() has already turned away unknown types. An
    // Alpha or Bytes field declared with size 0 comes back as 0 and so counts as invalid.
    switch (FieldType(type)) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        return size;
    case FieldType::Short:
        return size == 2 ? 2 : 0;
    case FieldType::Logical:
        return size == 1 ? 1 : 0;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoIncrement:
        return size == 4 ? 4 : 0;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return size == 8 ? 8 : 0;
    case FieldType::Bcd:
        // The declared size of a BCD field is its number of decimals, not its bytes; the record
        // holds 17 bytes in any case.
        return size <= 32 ? 17 : 0;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        // The record part ends in a 10-byte reference to the data in the .mb file, so a smaller
        // size cannot be right.
        return size >= 10 ? size : 0;
    }
    return 0;
}

// A NUL-terminated string starting at pos and ending before end; empty optional when unterminated.
std::optional<QByteArrayView> cString(QByteArrayView d, qsizetype pos, qsizetype end) {
    // The NUL has to lie before end as well. The returned view leaves it out and points into d, so
    // it must not outlive those bytes.
    for (qsizetype i = pos; i < end; ++i)
        if (d[i] == '\0')
            return d.sliced(pos, i - pos);
    return std::nullopt;
}

} // namespace

std::optional<TableInfo> parseHeader(QByteArrayView d, const QString& fileName, int forcedCodepage, QString* error,
                                     QStringList* warnings, int fallbackCodepage) {
    auto fail = [&](const QString& why) -> std::optional<TableInfo> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, why);
        return std::nullopt;
    };
    const auto* u = reinterpret_cast<const uchar*>(d.data());
    const qsizetype size = d.size();
    // Covers the reads at fixed offsets below 0x58. Those in the data header, up to 0x78, are
    // covered only by the header size check further down.
    if (size < header::kMainSize)
        return fail(QStringLiteral("the file is too short to be a Paradox table (%1 bytes)").arg(size));

    TableInfo t;
    t.fileName = fileName;
    t.fileVersionId = u[header::kVersion];
    t.version = versionText(t.fileVersionId);
    if (t.version.isEmpty())
        return fail(QStringLiteral("not a Paradox table (unknown file version %1)").arg(t.fileVersionId));
    t.fileType = u[header::kFileType];
    // 0 is a table with a key, 1 a primary index, 2 a table without a key; 3 to 8 are reported as
    // secondary indexes.
    if (t.fileType != 0 && t.fileType != 1 && t.fileType != 2) {
        if (t.fileType <= 8)
            return fail(QStringLiteral("this is a secondary index, not a table"));
        return fail(QStringLiteral("not a Paradox table (unknown file type %1)").arg(t.fileType));
    }
    const bool isIndex = t.fileType == 1;
    // Tables from version id 5 on have a second fixed part after the main one, so their field list
    // starts at 0x78 instead of 0x58.
    const bool hasDataHeader = !isIndex && t.fileVersionId >= 5;
    const int fieldInfoPos = hasDataHeader ? header::kDataHeaderEnd : header::kMainSize;

    t.recordSize = le16(u + header::kRecordSize);
    t.headerSize = le16(u + header::kHeaderSize);
    // Must come before anything past the main part is read. From here on, a position below
    // headerSize is also inside the file.
    if (t.headerSize < fieldInfoPos || t.headerSize > size)
        return fail(QStringLiteral("the file is damaged or truncated (header size %1, file size %2)")
                        .arg(t.headerSize)
                        .arg(size));

    // Tables with a data header keep the real value there. Their old place holds a marker that is
    // not zero even without a password, so reading it would turn away every such table.
    const quint32 encryption = hasDataHeader ? le32(u + header::kEncryption) : le32(u + header::kEncryptionOld);
    if (encryption != 0)
        return fail(QStringLiteral("the table is protected by a password (encrypted); remove the password in Paradox "
                                   "and try again"));

    const int blockKb = u[header::kBlockKb];
    if (blockKb < 1 || blockKb > 32)
        return fail(QStringLiteral("the file is damaged (block size %1 KB)").arg(blockKb));
    t.blockSize = blockKb * 1024;
    t.recordCount = le32(u + header::kRecordCount);
    // An index has no key count of its own: its listed fields are the key.
    t.keyFieldCount = isIndex ? 0 : le16(u + header::kKeyFieldCount);
    t.sortOrder = QString();
    t.storedCodepage = hasDataHeader ? le16(u + header::kCodepage) : 0;
    // An index file uses this offset for something else, so the value is taken from tables only.
    if (!isIndex && t.fileVersionId >= 10)
        t.autoIncrementValue = qint32(le32(u + header::kAutoIncrement));
    if (isIndex) {
        t.indexRootBlock = le16(u + header::kIndexRoot);
        t.indexLevels = u[header::kIndexLevels];
    }

    // The order is forced, stored, fallback, then 1252. A forced code page that is not supported
    // is passed over without a warning, and the stored one gets its turn.
    if (forcedCodepage != 0 && isSupportedCodepage(forcedCodepage)) {
        t.codepage = forcedCodepage;
    } else if (isSupportedCodepage(t.storedCodepage)) {
        t.codepage = t.storedCodepage;
    } else {
        t.codepage = isSupportedCodepage(fallbackCodepage) ? fallbackCodepage : 1252;
        // An index gives no warning, as its fields get made-up names below.
        if (warnings && !isIndex) {
            if (t.storedCodepage == 0)
                *warnings << QStringLiteral("%1: the table names no code page; texts are read as code page %2")
                                 .arg(fileName)
                                 .arg(t.codepage);
            else
                *warnings << QStringLiteral("%1: code page %2 is not supported; texts are read as code page %3")
                                 .arg(fileName)
                                 .arg(t.storedCodepage)
                                 .arg(t.codepage);
        }
    }

    const int fieldCount = le16(u + header::kFieldCount);
    if (fieldCount < 1 || fieldCount > 255)
        return fail(QStringLiteral("the file is damaged (%1 fields)").arg(fieldCount));
    if (t.keyFieldCount > fieldCount)
        return fail(QStringLiteral("the file is damaged (%1 key fields of %2)").arg(t.keyFieldCount).arg(fieldCount));
    qsizetype pos = fieldInfoPos;
    // A descriptor is two bytes, type and size. Ten fields of a table with a data header take
    // bytes 120 to 139, and the loop below reads them without further checks.
    if (pos + 2 * fieldCount > t.headerSize)
        return fail(QStringLiteral("the file is damaged (the field list does not fit in the header)"));

    int offset = 0;
    for (int i = 0; i < fieldCount; ++i, pos += 2) {
        const int type = u[pos];
        const int declared = u[pos + 1];
        if (!isKnownFieldType(type))
            return fail(QStringLiteral("field %1 has an unknown type (%2)").arg(i + 1).arg(type));
        const int bytes = storedSize(type, declared);
        if (bytes <= 0)
            return fail(QStringLiteral("field %1 (%2) has an invalid size %3")
                            .arg(i + 1)
                            .arg(fieldTypeName(FieldType(type)))
                            .arg(declared));
        Field f;
        f.type = FieldType(type);
        f.size = bytes;
        f.decimals = f.type == FieldType::Bcd ? declared : 0;
        // Offsets are the running sum of the sizes: fields of 4, 20 and 8 bytes start at 0, 4 and
        // 24 and make a record of 32.
        f.offset = offset;
        offset += bytes;
        t.fields << f;
    }
    if (isIndex) {
        // Each index record ends with the block it points to, the rows below it and a spare.
        static const char* const extra[] = {"BlockNumber", "RecordCount", "Reserved"};
        // The field list in the file does not name these three, so they are added here, before the
        // sum is compared with the record size. A key of 4 bytes gives index records of 10.
        for (const char* name : extra) {
            Field f{QString::fromLatin1(name), FieldType::Short, 2, 0, offset};
            offset += 2;
            t.fields << f;
        }
    }
    // A wrong size in any descriptor would shift all later fields, so the sum has to agree with
    // the header exactly.
    if (offset != t.recordSize)
        return fail(QStringLiteral("the file is damaged (record size %1 in the header, %2 by the fields)")
                        .arg(t.recordSize)
                        .arg(offset));
    // At least one record must fit behind the 6-byte block header: a 1 KB block leaves 1018 bytes.
    if (t.recordSize > t.blockSize - kBlockHeaderSize)
        return fail(QStringLiteral("the file is damaged (records of %1 bytes in blocks of %2)")
                        .arg(t.recordSize)
                        .arg(t.blockSize));

    // Names: pointer to the table name, pointers to the field names (tables
    // only), the table name in a fixed area, then the field names.
    pos += 4;
    if (!isIndex)
        pos += 4 * qsizetype(fieldCount);
    // The area has a fixed length whatever the name's length, and it grew with version id 12. A
    // wrong length here would misplace all field names.
    const int tableNameArea = t.fileVersionId >= 12 ? 261 : 79;
    if (pos + tableNameArea > t.headerSize)
        return fail(QStringLiteral("the file is damaged (the names do not fit in the header)"));
    const auto tableName = cString(d, pos, pos + tableNameArea);
    // A name that fills the area without a NUL is taken whole rather than refused.
    t.tableName = decodeCodepage(tableName ? *tableName : d.sliced(pos, tableNameArea), t.codepage);
    pos += tableNameArea;
    // Index files carry no field names, so the key fields become Key1, Key2 and so on. The loop
    // stops at fieldCount and leaves the names of the three added fields alone.
    if (isIndex) {
        for (int i = 0; i < fieldCount; ++i)
            t.fields[i].name = QStringLiteral("Key%1").arg(i + 1);
        return t;
    }
    for (int i = 0; i < fieldCount; ++i) {
        const auto name = cString(d, pos, t.headerSize);
        if (!name)
            return fail(QStringLiteral("the file is damaged (the field names do not fit in the header)"));
        t.fields[i].name = decodeCodepage(*name, t.codepage);
        // An empty name is replaced by its position, so the third field becomes Field3.
        if (t.fields[i].name.isEmpty())
            t.fields[i].name = QStringLiteral("Field%1").arg(i + 1);
        pos += name->size() + 1;
    }
    // Field numbers, then the name of the sort order (absent before version 4).
    pos += 2 * qsizetype(fieldCount);
    // The sort order is optional: when it is missing or has no NUL, it stays empty and the table
    // is still accepted.
    if (hasDataHeader && pos < t.headerSize) {
        if (const auto sort = cString(d, pos, t.headerSize))
            t.sortOrder = QString::fromLatin1(*sort);
    }
    return t;
}

} // namespace hv::paradox
