#pragma once

// Byte-level encodings of the Paradox file format, shared by reader and writer.
// Header integers are little-endian. Numbers in records are big-endian with the
// sign bit flipped so that byte order equals numeric order; all-zero bytes mean
// a blank value.

#include <QtGlobal>
#include <bit>
#include <cstring>

namespace hv::paradox::format {

// Day 1 of the date fields is 1 January 0001 (proleptic Gregorian).
inline constexpr qint64 kJulianDayBeforeDayOne = 1721425;
inline constexpr qint64 kMsPerDay = 86400000;
inline constexpr int kBlockHeaderSize = 6;
inline constexpr int kMbChunk = 4096;

inline quint16 le16(const uchar* p) {
    return quint16(p[0] | (p[1] << 8));
}
inline quint32 le32(const uchar* p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
inline void putLe16(uchar* p, quint16 v) {
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
}
inline void putLe32(uchar* p, quint32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uchar(v >> (8 * i));
}

inline bool allZero(const uchar* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

inline qint16 readShort(const uchar* p) {
    return qint16(quint16((p[0] << 8) | p[1]) ^ 0x8000u);
}
inline qint32 readLong(const uchar* p) {
    const quint32 v = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    return qint32(v ^ 0x80000000u);
}
inline double readDouble(const uchar* p) {
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    if (v & 0x8000000000000000ull)
        v &= ~0x8000000000000000ull;
    else
        v = ~v;
    return std::bit_cast<double>(v);
}

inline void writeShort(uchar* p, qint16 value) {
    const quint16 v = quint16(value) ^ 0x8000u;
    p[0] = uchar(v >> 8);
    p[1] = uchar(v);
}
inline void writeLong(uchar* p, qint32 value) {
    const quint32 v = quint32(value) ^ 0x80000000u;
    for (int i = 0; i < 4; ++i)
        p[i] = uchar(v >> (24 - 8 * i));
}
inline void writeDouble(uchar* p, double value) {
    quint64 v = std::bit_cast<quint64>(value);
    if (v & 0x8000000000000000ull)
        v = ~v;
    else
        v |= 0x8000000000000000ull;
    for (int i = 0; i < 8; ++i)
        p[i] = uchar(v >> (56 - 8 * i));
}

} // namespace hv::paradox::format
