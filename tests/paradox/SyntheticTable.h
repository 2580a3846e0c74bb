#pragma once

// Builds Paradox files byte by byte, for layouts no fixture has: other
// versions, block sizes and orders, memo block kinds, encryption markers.

#include "platform/paradox/ParadoxFormat.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <cmath>

namespace hvtest::px {

namespace fmt = hv::paradox::format;

inline void put16(QByteArray& d, int pos, int v) {
    fmt::putLe16(reinterpret_cast<uchar*>(d.data()) + pos, quint16(v));
}
inline void put32(QByteArray& d, int pos, quint32 v) {
    fmt::putLe32(reinterpret_cast<uchar*>(d.data()) + pos, v);
}

// ---- field values as stored in a record ------------------------------------------

inline QByteArray blank(int size) {
    return QByteArray(size, '\0');
}
inline QByteArray alpha(const QByteArray& bytes, int size) {
    QByteArray b = bytes.left(size);
    b.resize(size, '\0');
    return b;
}
inline QByteArray shortValue(qint16 v) {
    QByteArray b(2, '\0');
    fmt::writeShort(reinterpret_cast<uchar*>(b.data()), v);
    return b;
}
inline QByteArray longValue(qint32 v) {
    QByteArray b(4, '\0');
    fmt::writeLong(reinterpret_cast<uchar*>(b.data()), v);
    return b;
}
inline QByteArray doubleValue(double v) {
    QByteArray b(8, '\0');
    fmt::writeDouble(reinterpret_cast<uchar*>(b.data()), v);
    return b;
}
inline QByteArray dateValue(const QDate& d) {
    return longValue(qint32(d.toJulianDay() - fmt::kJulianDayBeforeDayOne));
}
inline QByteArray logicalValue(bool v) {
    return QByteArray(1, char(v ? 0x81 : 0x80));
}
// digits: the number without sign and point, e.g. "12345" with decimals 2 for 123.45.
inline QByteArray bcdValue(bool negative, const QByteArray& digits, int decimals) {
    QByteArray nibbles(32, '\0');
    for (qsizetype i = 0; i < digits.size(); ++i)
        nibbles[32 - digits.size() + i] = char(digits[i] - '0');
    QByteArray b(17, '\0');
    b[0] = char((negative ? 0x40 : 0xC0) | decimals);
    for (int i = 0; i < 32; ++i) {
        int n = nibbles[i];
        if (negative)
            n = 15 - n;
        b[1 + i / 2] = char(uchar(b[1 + i / 2]) | (i % 2 ? n : n << 4));
    }
    return b;
}
// The part of a memo or BLOb field in the record: leader, then pointer, length, modifier.
inline QByteArray blobValue(const QByteArray& leader, int size, quint32 pointer, quint32 length, quint16 modifier) {
    QByteArray b = alpha(leader, size - 10);
    QByteArray tail(10, '\0');
    put32(tail, 0, pointer);
    put32(tail, 4, length);
    put16(tail, 8, modifier);
    return b + tail;
}

// ---- tables ----------------------------------------------------------------------

struct Field {
    int type;
    int sizeByte; // as in the descriptor (characters, decimals of a BCD, leader + 10 of a memo)
    QByteArray name;
};

struct Table {
    int version = 12; // file version id: 3, 4 (3.5), 5..9 (4), 10..11 (5), 12 (7)
    int fileType = 2;
    int blockKb = 2;
    int codepage = 1252; // stored from version 5 on
    QByteArray sortOrder = "ascii";
    QByteArray tableName = "synth.db";
    int keyFields = 0;
    quint32 encryption1 = 0xffffffff; // 0xffffffff: what the version writes without a password
    quint32 encryption2 = 0;
    qint64 headerRecordCount = -1; // -1: the rows in the chain
    quint32 autoIncrement = 0;
    QList<Field> fields;
    int recordSize = 0; // computed from the fields when 0

    // Data blocks in chain order, each a list of records; slots[i] is the block
    // number (position in the file) of chain block i, default 1, 2, 3, ...
    QList<QList<QByteArray>> blocks;
    QList<int> slots;
    // Blocks in the file but not in the chain (freed ones); placed after the chain blocks.
    QList<QList<QByteArray>> freeBlocks;
    // Stale bytes left after the last record of every block, as after a deletion.
    QByteArray leftover;

    static int bytesOf(const Field& f) {
        switch (f.type) {
        case 0x03:
            return 2;
        case 0x02:
        case 0x04:
        case 0x14:
        case 0x16:
            return 4;
        case 0x05:
        case 0x06:
        case 0x15:
            return 8;
        case 0x09:
            return 1;
        case 0x17:
            return 17;
        default:
            return f.sizeByte;
        }
    }

    int rowSize() const {
        if (recordSize)
            return recordSize;
        int rs = 0;
        for (const Field& f : fields)
            rs += bytesOf(f);
        return rs;
    }

    QByteArray header() const {
        const bool dataHeader = version >= 5;
        const int rs = rowSize();
        QByteArray h(dataHeader ? 0x78 : 0x58, '\0');
        put16(h, 0x00, rs);
        h[0x04] = char(fileType);
        h[0x05] = char(blockKb);
        qint64 rows = 0;
        for (const auto& b : blocks)
            rows += b.size();
        put32(h, 0x06, quint32(headerRecordCount < 0 ? rows : headerRecordCount));
        const int total = int(blocks.size() + freeBlocks.size());
        put16(h, 0x0A, total);
        put16(h, 0x0C, total);
        put16(h, 0x0E, blocks.isEmpty() ? 0 : slot(0));
        put16(h, 0x10, blocks.isEmpty() ? 0 : slot(int(blocks.size()) - 1));
        put16(h, 0x21, int(fields.size()));
        put16(h, 0x23, keyFields);
        put32(h, 0x25, encryption1 != 0xffffffff ? encryption1 : (dataHeader ? 0xff00ff00u : 0u));
        h[0x39] = char(version);
        put32(h, 0x49, autoIncrement);
        if (dataHeader) {
            put32(h, 0x5C, encryption2);
            put16(h, 0x6A, codepage);
        }
        for (const Field& f : fields) {
            h += char(f.type);
            h += char(f.sizeByte);
        }
        h += QByteArray(4 + 4 * fields.size(), '\0');
        h += alpha(tableName, version >= 12 ? 261 : 79);
        for (const Field& f : fields)
            h += f.name + '\0';
        if (dataHeader) {
            for (int i = 1; i <= fields.size(); ++i) {
                h += char(i);
                h += '\0';
            }
            h += sortOrder + '\0';
        }
        const int size = int((h.size() + 2047) / 2048 * 2048);
        h.resize(size, '\0');
        put16(h, 0x02, size);
        return h;
    }

    int slot(int chainIndex) const { return slots.isEmpty() ? chainIndex + 1 : slots[chainIndex]; }

    QByteArray build() const {
        QByteArray out = header();
        const int bs = blockKb * 1024;
        const int total = int(blocks.size() + freeBlocks.size());
        QList<QByteArray> file(total, QByteArray(bs, '\0'));
        auto fill = [&](QByteArray& b, const QList<QByteArray>& records, int next, int prev) {
            put16(b, 0, next);
            put16(b, 2, prev);
            // Offset of the last record; an empty block says minus one record.
            put16(b, 4, quint16(qint16((records.size() - 1) * rowSize())));
            int pos = 6;
            for (const QByteArray& r : records) {
                b.replace(pos, r.size(), r);
                pos += int(r.size());
            }
            if (!leftover.isEmpty() && pos + leftover.size() <= bs)
                b.replace(pos, leftover.size(), leftover);
        };
        for (int i = 0; i < blocks.size(); ++i) {
            const int next = i + 1 < blocks.size() ? slot(i + 1) : 0;
            const int prev = i > 0 ? slot(i - 1) : 0;
            fill(file[slot(i) - 1], blocks[i], next, prev);
        }
        for (int i = 0; i < freeBlocks.size(); ++i)
            fill(file[int(blocks.size()) + i], freeBlocks[i], 0, 0);
        for (const QByteArray& b : file)
            out += b;
        return out;
    }
};

// ---- memo files ------------------------------------------------------------------

// A .mb file: a header block, then blocks added in order; every add returns the
// pointer a record stores (offset of the block, plus the piece index).
struct MemoFile {
    QByteArray bytes = QByteArray(4096, '\0'); // block 0: the header

    // A value alone in a block of its own (type 2), as many 4 KB chunks as it needs.
    quint32 addSingle(const QByteArray& value, quint16 modifier) {
        const quint32 offset = quint32(bytes.size());
        const int chunks = int((9 + value.size() + 4095) / 4096);
        QByteArray b(chunks * 4096, '\0');
        b[0] = 2;
        put16(b, 1, chunks);
        put32(b, 3, quint32(value.size()));
        put16(b, 7, modifier);
        b.replace(9, value.size(), value);
        bytes += b;
        return offset | 0xFF;
    }
    // Up to 64 small values sharing one block (type 3); returns their pointers.
    QList<quint32> addShared(const QList<QByteArray>& values, quint16 modifier) {
        const quint32 offset = quint32(bytes.size());
        QByteArray b(4096, '\0');
        b[0] = 3;
        put16(b, 1, 1);
        int pos = 12 + 64 * 5 + 4; // data starts on a 16-byte boundary after the pointer table
        QList<quint32> pointers;
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray& v = values[i];
            const int entry = 12 + 5 * i;
            b[entry] = char(pos / 16);
            b[entry + 1] = char((v.size() + 15) / 16);
            put16(b, entry + 2, modifier + i);
            b[entry + 4] = char(v.size() % 16);
            b.replace(pos, v.size(), v);
            pos += int((v.size() + 15) / 16 * 16);
            pointers << (offset | quint32(i));
        }
        bytes += b;
        return pointers;
    }
    // A freed block (type 4) between the others.
    void addFree() {
        QByteArray b(4096, '\0');
        b[0] = 4;
        put16(b, 1, 1);
        bytes += b;
    }
};

} // namespace hvtest::px
