/*
 * Reads a zip archive held in memory by way of its central directory. open() searches backwards
 * for the end record, then turns the directory into a list of entries with two name indexes, one
 * exact and one case-folded. read() looks an entry up there, checks its declared sizes against the
 * limits and its local header, then copies or inflates the data and compares length and checksum.
 * Offsets and lengths come from the file, so they are compared with the bounds before they are
 * used. The running total of unpacked bytes links the reads of one archive and starts again with
 * open().
 */
#include "platform/spreadsheet/ZipReader.h"

#include <QStringDecoder>
#include <QStringList>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <iterator>

namespace hv {

namespace {

// The signatures are written as little-endian numbers: 0x04034b50 lies in the file as the bytes 50
// 4B 03 04, which begin with "PK".
constexpr quint32 localSignature = 0x04034b50;
constexpr quint32 centralSignature = 0x02014b50;
constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 end64Signature = 0x06064b50;
constexpr quint32 end64LocatorSignature = 0x07064b50;
constexpr quint16 encryptedFlag = 1 << 0;
constexpr quint16 strongEncryptionFlag = 1 << 6;
constexpr quint16 utf8NameFlag = 1 << 11;
constexpr quint16 aesMethod = 99;

// The upper half of code page 437, in which zip tools without the UTF-8 flag store names.
const char16_t cp437High[] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// 128 characters and the closing zero, so each byte from 0x80 to 0xFF has its character at index
// byte - 0x80.
static_assert(std::size(cp437High) == 129);

// Bounds-checked little-endian reads of the archive.
class Bytes {
public:
    // Keeps a reference, not a copy: the array must outlive this object.
    explicit Bytes(const QByteArray& data) : m_data(data) {}
    qint64 size() const { return m_data.size(); }
    // Written as a subtraction because at + n could wrap around with 64-bit values from the file.
    bool has(quint64 at, quint64 n) const { return at <= quint64(m_data.size()) && n <= quint64(m_data.size()) - at; }
    // The reads below do not check anything themselves; the caller has to know that the bytes
    // exist, through has() or through a bound it has already tested.
    quint16 u16(quint64 at) const { return qFromLittleEndian<quint16>(m_data.constData() + at); }
    quint32 u32(quint64 at) const { return qFromLittleEndian<quint32>(m_data.constData() + at); }
    quint64 u64(quint64 at) const { return qFromLittleEndian<quint64>(m_data.constData() + at); }
    const char* at(quint64 at) const { return m_data.constData() + at; }

private:
    const QByteArray& m_data;
};

QString entryName(const char* p, qsizetype n, bool utf8) {
    const QByteArrayView raw(p, n);
    // Stateless, so that a sequence cut off at the end of the name counts as an error instead of
    // waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder(raw);
    // Valid UTF-8 is accepted even without the flag. With the flag the name stays UTF-8 even if it
    // has errors, which then show as replacement characters.
    if (utf8 || !decoder.hasError())
        return name;
    name.clear();
    // Example: byte 0x81 gives index 1, "ü"; bytes below 0x80 are plain ASCII.
    for (char c : raw)
        name += uchar(c) < 0x80 ? QChar(c) : QChar(cp437High[uchar(c) - 0x80]);
    return name;
}

struct Directory {
    quint64 count = 0, size = 0, offset = 0;
};

// The end record of the central directory: the last one whose directory lies
// before it (an archive may end with a comment of up to 64 KB).
bool findDirectory(const Bytes& b, Directory& dir) {
    // The end record has 22 bytes without its comment. For shorter data this is negative and the
    // loop does not run.
    const qint64 last = b.size() - 22;
    for (qint64 pos = last; pos >= 0 && pos >= last - 0xFFFF; --pos) {
        if (b.u32(quint64(pos)) != endSignature)
            continue;
        Directory d{b.u16(quint64(pos) + 10), b.u32(quint64(pos) + 12), b.u32(quint64(pos) + 16)};
        // The comment length at +20 must fit into the data. This rules out many chance matches of
        // the signature inside a comment.
        if (quint64(pos) + 22 + b.u16(quint64(pos) + 20) > quint64(b.size()))
            continue;
        // A field filled with ones means that the real value is in the zip64 end record. Its
        // locator takes the 20 bytes right before this record and holds the position of the zip64
        // record at +8.
        if ((d.count == 0xFFFF || d.size == 0xFFFFFFFF || d.offset == 0xFFFFFFFF) && pos >= 20 &&
            b.u32(quint64(pos - 20)) == end64LocatorSignature) {
            const quint64 at = b.u64(quint64(pos - 20) + 8);
            if (!b.has(at, 56) || b.u32(at) != end64Signature)
                continue;
            d = {b.u64(at + 32), b.u64(at + 40), b.u64(at + 48)};
        }
        // The directory must end at or before this record. Testing the offset first keeps the
        // subtraction from wrapping, and open() relies on the result for its own bounds.
        if (d.offset <= quint64(pos) && d.size <= quint64(pos) - d.offset) {
            dir = d;
            return true;
        }
    }
    return false;
}

} // namespace

bool ZipReader::open(const QByteArray& data, ReadProblem& problem) {
    // The archive is kept here because read() goes back to it long after open() has returned.
    m_data = data;
    m_entries.clear();
    m_byName.clear();
    m_byFoldedName.clear();
    m_inflated = 0;
    const Bytes b(m_data);
    Directory dir;
    // Only content that starts like a zip gets here: a missing directory means a cut-off file.
    if (!findDirectory(b, dir))
        return problem.set(ReadProblem::Kind::Damaged, QStringLiteral("Datei unvollständig (Inhaltsverzeichnis fehlt)"));
    const auto damaged = [&] {
        m_entries.clear();
        m_byName.clear();
        m_byFoldedName.clear();
        return problem.set(ReadProblem::Kind::Damaged, QStringLiteral("Inhaltsverzeichnis beschädigt"));
    };
    // A directory record has at least 46 bytes, so 460 bytes can hold 10 entries at most. Tested
    // before reserve(), so that an invented count cannot claim a huge amount of memory.
    if (dir.count > dir.size / 46)
        return damaged();
    m_entries.reserve(size_t(dir.count));
    quint64 at = dir.offset;
    const quint64 end = dir.offset + dir.size;
    for (quint64 i = 0; i < dir.count; ++i) {
        if (at + 46 > end || b.u32(at) != centralSignature)
            return damaged();
        const quint16 nameLength = b.u16(at + 28), extraLength = b.u16(at + 30), commentLength = b.u16(at + 32);
        // The fixed 46 bytes are followed by name, extra field and comment. The lengths have 16
        // bits each, so this sum stays small enough not to wrap.
        const quint64 next = at + 46 + nameLength + extraLength + commentLength;
        if (next > end)
            return damaged();
        Entry e;
        e.flags = b.u16(at + 8);
        e.method = b.u16(at + 10);
        e.crc = b.u32(at + 16);
        e.packed = b.u32(at + 20);
        e.size = b.u32(at + 24);
        e.offset = b.u32(at + 42);
        e.name = entryName(b.at(at + 46), nameLength, e.flags & utf8NameFlag);
        // Sizes and offset that do not fit 32 bits are in the zip64 extra field, in this order.
        for (quint64 x = at + 46 + nameLength; x + 4 <= at + 46 + nameLength + extraLength;) {
            // Each block of the extra field starts with a 16-bit id and a 16-bit length. A block
            // that runs past the field ends the search without rejecting the entry.
            const quint16 id = b.u16(x), length = b.u16(x + 2);
            quint64 field = x + 4;
            const quint64 fieldEnd = field + length;
            if (fieldEnd > at + 46 + nameLength + extraLength)
                break;
            if (id == 0x0001) {
                // Only the values that overflowed are present, without gaps. If size and offset
                // are 0xFFFFFFFF but packed is not, size takes the first 8 bytes and offset the
                // next 8.
                for (quint64* v : {&e.size, &e.packed, &e.offset})
                    if (*v == 0xFFFFFFFF && field + 8 <= fieldEnd) {
                        *v = b.u64(field);
                        field += 8;
                    }
            }
            x = fieldEnd;
        }
        const qint64 index = qint64(m_entries.size());
        // The first entry of a name wins in both maps, while m_entries keeps duplicates as well.
        // The maps hold indexes, which stay valid while the vector grows.
        if (!m_byName.contains(e.name))
            m_byName.insert(e.name, index);
        if (const QString folded = e.name.toCaseFolded(); !m_byFoldedName.contains(folded))
            m_byFoldedName.insert(folded, index);
        m_entries.push_back(std::move(e));
        at = next;
    }
    return true;
}

qint64 ZipReader::locate(const QString& name) const {
    if (const auto it = m_byName.constFind(name); it != m_byName.cend())
        return *it;
    if (const auto it = m_byFoldedName.constFind(name.toCaseFolded()); it != m_byFoldedName.cend())
        return *it;
    return -1;
}

bool ZipReader::contains(const QString& name) const {
    return locate(name) >= 0;
}

QStringList ZipReader::names() const {
    QStringList out;
    out.reserve(qsizetype(m_entries.size()));
    for (const Entry& e : m_entries)
        out << e.name;
    return out;
}

// An entry that is absent leaves `problem` alone; the later failures set it. Only a complete entry
// with matching length and checksum is returned.
std::optional<QByteArray> ZipReader::read(const QString& name, ReadProblem& problem, qint64 maxSize) {
    const qint64 index = locate(name);
    if (index < 0)
        return std::nullopt;
    const Entry& e = m_entries[size_t(index)];
    const auto damaged = [&](const QString& why) {
        problem.set(ReadProblem::Kind::Damaged, why);
        return std::nullopt;
    };
    if ((e.flags & (encryptedFlag | strongEncryptionFlag)) || e.method == aesMethod) {
        problem.set(ReadProblem::Kind::Password);
        return std::nullopt;
    }
    if (e.method != 0 && e.method != Z_DEFLATED) {
        problem.set(ReadProblem::Kind::Unsupported,
                    QStringLiteral("der Teil %1 ist mit Verfahren %2 gepackt").arg(name).arg(e.method));
        return std::nullopt;
    }
    // The order matters: once the size is known not to exceed maxSize, it fits the signed sum with
    // the bytes already handed out. Both tests use the declared size, before any memory is taken.
    if (e.size > quint64(maxSize) || m_inflated + qint64(e.size) > readLimits::maxPackageSize) {
        problem.set(ReadProblem::Kind::TooLarge,
                    QStringLiteral("der Teil %1 wäre entpackt %2 MB groß").arg(name).arg(e.size / (1024 * 1024)));
        return std::nullopt;
    }
    const Bytes b(m_data);
    if (!b.has(e.offset, 30) || b.u32(e.offset) != localSignature)
        return damaged(QStringLiteral("Eintrag %1 unlesbar").arg(name));
    // The local header has its own name and extra lengths at +26 and +28, and the extra field may
    // differ from the directory's, so the start of the data is computed from here.
    const quint64 start = e.offset + 30 + b.u16(e.offset + 26) + b.u16(e.offset + 28);
    if (!b.has(start, e.packed))
        return damaged(QStringLiteral("der Teil %1 ist unvollständig").arg(name));
    const auto lengthWrong = [&] { return damaged(QStringLiteral("Länge des Teils %1 stimmt nicht").arg(name)); };

    QByteArray out;
    if (e.method == 0) {
        if (e.packed != e.size)
            return lengthWrong();
        out = QByteArray(b.at(start), qsizetype(e.size));
    } else {
        // One byte more room than declared: an entry that inflates beyond its stated size is damaged.
        // Deflate packs at most 1032:1, so a declared size beyond that needs no room: it cannot be met.
        out.resize(qsizetype(std::min(e.size + 1, e.packed * 1032 + 1024)));
        z_stream zs{};
        // Negative window bits select raw deflate data: a zip entry has no zlib header or trailer.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            return damaged(QStringLiteral("%1: nicht genug Speicher").arg(name));
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.at(start)));
        zs.avail_in = uInt(e.packed);
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        // All input and all room are given at once, so a single call with Z_FINISH must reach the
        // end of the stream.
        const int rc = inflate(&zs, Z_FINISH);
        // Message and byte count are copied out before inflateEnd() releases the stream.
        const QString message = zs.msg ? QString::fromLatin1(zs.msg) : QString();
        const quint64 got = zs.total_out;
        inflateEnd(&zs);
        if (rc != Z_STREAM_END) {
            // With no room left, the data was longer than declared. Otherwise the input ended
            // early or was invalid.
            if (zs.avail_out == 0)
                return lengthWrong();
            return damaged(message.isEmpty() ? QStringLiteral("der Teil %1 ist unvollständig").arg(name)
                                             : QStringLiteral("%1: %2").arg(name, message));
        }
        if (got != e.size)
            return lengthWrong();
        // Cuts off the spare room, which the checksum must not cover.
        out.resize(qsizetype(got));
    }
    if (crc32_z(0, reinterpret_cast<const Bytef*>(out.constData()), size_t(out.size())) != e.crc)
        return damaged(QStringLiteral("Prüfsumme des Teils %1 stimmt nicht").arg(name));
    // Counted only on success, and again for each repeated read of the same entry.
    m_inflated += out.size();
    return out;
}

} // namespace hv
