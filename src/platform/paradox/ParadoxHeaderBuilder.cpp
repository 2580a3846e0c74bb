/*
 * Builds the whole header of a table or primary index in the layout that parseHeader() reads back.
 * The main part is filled by offset; the data header (tables only), field list, pointers and names
 * are then appended in file order. The header size goes in last, once the padded length is known.
 * An empty result means that the header would be too large.
 */
#include "platform/paradox/ParadoxHeaderBuilder.h"

#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/ParadoxHeader.h"

namespace hv::paradox {

using namespace format;

QByteArray buildHeader(const HeaderFacts& f) {
    const int n = int(f.fields.size());
    QByteArray h(header::kMainSize, '\0');
    // Works out the address anew at each call, because appending to h may move its bytes; do not
    // keep the pointer across an append.
    auto u = [&](int pos) { return reinterpret_cast<uchar*>(h.data()) + pos; };

    putLe16(u(header::kRecordSize), quint16(f.recordSize));
    h[header::kFileType] = char(f.index ? 1 : (f.keyed ? 0 : 2));
    h[header::kBlockKb] = char(f.blockKb);
    putLe32(u(header::kRecordCount), quint32(f.recordCount));
    putLe16(u(header::kBlocksInUse), quint16(f.blockCount));
    putLe16(u(header::kFileBlocks), quint16(f.blockCount));
    putLe16(u(header::kFirstBlock), quint16(f.firstBlock));
    putLe16(u(header::kLastBlock), quint16(f.lastBlock));
    h[0x12] = char(f.index ? 6 : 5); // as Paradox 7 writes it
    putLe16(u(header::kFieldCount), quint16(n));
    if (f.index) {
        putLe16(u(header::kIndexRoot), quint16(f.indexRoot));
        h[header::kIndexLevels] = char(f.indexLevels);
        h[0x49] = 1;
    } else {
        putLe16(u(header::kKeyFieldCount), quint16(f.keyFieldCount));
        putLe32(u(header::kEncryptionOld), 0xff00ff00u); // "no password" marker of version 4 and later
        h[0x3E] = char(0x1f);
        h[0x3F] = char(0x0f);
        putLe32(u(header::kAutoIncrement), quint32(f.autoIncrement));
        h[0x56] = char(0x20);
    }
    h[header::kSortOrder] = 0; // "ascii": keys sorted by their bytes
    h[header::kVersion] = 12;  // Paradox 7
    putLe16(u(header::kMaxBlocks), quint16(f.blockCount));

    if (!f.index) {
        QByteArray d(header::kDataHeaderEnd - header::kMainSize, '\0');
        // Takes offsets counted from the start of the file, like the header constants: kCodepage,
        // 0x6A, lands at byte 18 of d.
        auto du = [&](int pos) { return reinterpret_cast<uchar*>(d.data()) + pos - header::kMainSize; };
        putLe16(du(0x58), 0x010c);
        putLe16(du(0x5A), 0x010c);
        putLe16(du(0x64), quint16(n + 1)); // highest field id
        putLe16(du(header::kCodepage), quint16(f.codepage));
        putLe16(du(0x6C), 0x0101);
        putLe16(du(0x70), 1);
        h += d;
    }
    for (const auto& [type, size] : f.fields) {
        h += char(type);
        h += char(size);
    }
    h += QByteArray(4, '\0'); // pointer to the table name (only meaningful in memory)
    if (!f.index)
        h += QByteArray(4 * n, '\0'); // pointers to the field names
    // Cutting at 260 leaves at least one NUL in the 261 bytes that the reader expects for version
    // id 12.
    QByteArray name = f.tableName.left(260);
    name.resize(261, '\0');
    h += name;
    if (!f.index) {
        // There must be as many names as fields, since the reader takes one string per field and
        // then skips the numbers.
        for (const QByteArray& fieldName : f.fieldNames)
            h += fieldName + '\0';
        for (int i = 1; i <= n; ++i) {
            char num[2];
            putLe16(reinterpret_cast<uchar*>(num), quint16(i));
            h += QByteArray(num, 2);
        }
        h += QByteArrayLiteral("ascii");
        h += '\0';
    }
    // Rounds up to a multiple of 2048: 2048 stays, 2049 becomes 4096.
    const int size = int((h.size() + 2047) / 2048 * 2048);
    // 0xF800 is 31 times 2048. The next step, 65536, no longer fits the 16-bit size field.
    if (size > 0xF800)
        return {};
    h.resize(size, '\0');
    putLe16(u(header::kHeaderSize), quint16(size));
    return h;
}

} // namespace hv::paradox
