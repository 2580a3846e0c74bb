/*
 * Converts between single-byte code pages and QString or UTF-8. Decoding indexes a table of 128
 * characters with the byte minus 0x80; encoding searches a reverse table sorted by character,
 * built from the same data. An unknown code page is decoded with a substitute table but makes
 * encoding fail. encodeCodepage only wraps appendCodepage, which does the work.
 */
#include "platform/Codepage.h"

#include "platform/CodepageTables.h"

#include <algorithm>
#include <array>
#include <map>

namespace hv {

namespace {

using codepage_tables::upperHalf;

// Reverse table of one code page: (character, byte) sorted by character.
struct Reverse {
    std::array<std::pair<char16_t, char>, 128> entries;
    explicit Reverse(const char16_t* table) {
        for (int i = 0; i < 128; ++i)
            entries[size_t(i)] = {table[i], char(0x80 + i)};
        // Pairs sort by character and then by byte, so if two bytes share a character, the lower
        // byte comes first and is the one find() returns.
        std::sort(entries.begin(), entries.end());
    }
    std::optional<char> find(char16_t c) const {
        // Only the characters are compared; the byte in the search pair is a filler.
        auto it = std::lower_bound(entries.begin(), entries.end(), std::pair<char16_t, char>{c, char(-128)},
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
        // lower_bound gives the first entry not less than c, which may be a different character.
        if (it == entries.end() || it->first != c)
            return std::nullopt;
        return it->second;
    }
};

const Reverse* reverseTable(int codepage) {
    // Built once for every code page; the tables never change.
    static const std::map<int, Reverse> tables = [] {
        std::map<int, Reverse> m;
        for (int cp : codepage_tables::all())
            m.emplace(cp, Reverse(upperHalf(cp)));
        return m;
    }();
    const auto it = tables.find(codepage);
    // The map is never changed after it is built, so the pointer stays valid while the program
    // runs.
    return it == tables.end() ? nullptr : &it->second;
}

} // namespace

bool isSupportedCodepage(int codepage) {
    return upperHalf(codepage) != nullptr;
}

QList<int> supportedCodepages() {
    return codepage_tables::all();
}

QString decodeCodepage(QByteArrayView bytes, int codepage) {
    const char16_t* table = upperHalf(codepage);
    if (!table)
        table = upperHalf(1252);
    const qsizetype n = bytes.size();
    // Unsigned, since a signed char would make bytes from 0x80 up negative and break both the
    // comparison and the table index.
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    // Most texts are plain ASCII: Qt's Latin-1 conversion is vectorised.
    qsizetype i = 0;
    while (i < n && src[i] < 0x80)
        ++i;
    if (i == n)
        return QString::fromLatin1(bytes.data(), n);
    // The memory starts uninitialised: the first loop fills the ASCII run already counted, the
    // second everything from the first upper byte on. Each byte becomes exactly one UTF-16 unit,
    // so the length is known beforehand.
    QString out(n, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype k = 0; k < i; ++k)
        dst[k] = src[k];
    for (; i < n; ++i) {
        const unsigned char b = src[i];
        dst[i] = b < 0x80 ? char16_t(b) : table[b - 0x80];
    }
    return out;
}

void appendCodepageAsUtf8(QByteArray& out, QByteArrayView bytes, int codepage) {
    const char16_t* table = upperHalf(codepage);
    if (!table)
        table = upperHalf(1252);
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    const qsizetype at = out.size();
    out.resize(at + 3 * n); // a byte of the upper half is at most three in UTF-8
    char* d = out.data() + at;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = src[i];
        if (b < 0x80) {
            *d++ = char(b);
            continue;
        }
        const char16_t c = table[b - 0x80];
        // Below 0x800 two bytes are enough: U+00E9 becomes C3 A9. Above that it takes three:
        // U+20AC becomes E2 82 AC. The last byte is written the same way in both cases.
        if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
        } else {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *d++ = char(0x80 | (c & 0x3F));
    }
    // Gives back the unused part of the reserve: ten ASCII bytes reserve 30 and keep 10.
    out.truncate(d - out.constData());
}

bool appendCodepage(QByteArray& out, QStringView text, int codepage, qsizetype* badIndex) {
    const Reverse* rev = reverseTable(codepage);
    if (!rev) {
        // -1 marks an unsupported code page, as opposed to the index of a character that has no
        // byte. On success *badIndex is not touched.
        if (badIndex)
            *badIndex = -1;
        return false;
    }
    const qsizetype at = out.size();
    // One byte per UTF-16 unit. A character outside the basic plane is two units, each looked up
    // by itself.
    out.resize(at + text.size());
    char* dst = out.data() + at;
    const char16_t* src = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = src[i];
        if (c < 0x80) {
            dst[i] = char(c);
            continue;
        }
        const std::optional<char> b = rev->find(c);
        if (!b) {
            if (badIndex)
                *badIndex = i;
            out.truncate(at);
            return false;
        }
        dst[i] = *b;
    }
    return true;
}

std::optional<QByteArray> encodeCodepage(const QString& text, int codepage, qsizetype* badIndex) {
    QByteArray out;
    if (!appendCodepage(out, text, codepage, badIndex))
        return std::nullopt;
    return out;
}

} // namespace hv
