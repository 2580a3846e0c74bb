/*
 * Writes a zip archive to a seekable device, entry by entry. beginEntry() puts out a header with
 * zero sizes, write() sends data through one shared Deflater to the device, endEntry() goes back
 * and completes the header, and finish() appends the central directory built from the remembered
 * entries. A PackedPart runs its own Deflater in advance and holds the packed bytes in memory or
 * in a temporary file, and write() can splice them into the open entry without packing them again.
 * Errors stick: after the first one the writer's later calls return false.
 */
#include "platform/spreadsheet/ZipWriter.h"

#include <QDateTime>
#include <QDir>
#include <QIODevice>
#include <QTemporaryFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace hv {

namespace {

// The largest value a 32-bit size or offset field takes; the writer refuses larger archives
// instead of using zip64 records.
constexpr quint64 maxSize32 = 0xFFFFFFFFull;
constexpr quint16 utf8NameFlag = 1 << 11;

void put16(char* at, quint16 v) {
    qToLittleEndian<quint16>(v, at);
}
void put32(char* at, quint32 v) {
    qToLittleEndian<quint32>(v, at);
}

bool isAscii(const QByteArray& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return uchar(c) < 0x80; });
}

// MS-DOS date and time of the entries (local time, two-second steps, from 1980 on).
std::pair<quint16, quint16> dosStamp(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    // Earlier years cannot be expressed. 0x21 is 1 January 1980: month 1 shifted left by 5, plus
    // day 1.
    if (d.year() < 1980)
        return {quint16(0x21), quint16(0)};
    // Example: 5 March 2024, 14:30:20 gives the date (44 << 9) | (3 << 5) | 5 = 22629 and the time
    // (14 << 11) | (30 << 5) | 10 = 29642.
    return {quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day()),
            quint16((h.hour() << 11) | (h.minute() << 5) | (h.second() / 2))};
}

} // namespace

namespace zip {

// Deflates one entry after the other on the calling thread, as the data comes,
// into an output buffer that goes to the sink whenever it is full. A part
// packed beforehand joins the stream after a sync flush (which ends on a byte
// boundary); the stream then starts afresh, so that nothing after the part
// refers back across it.
class Deflater {
public:
    using Sink = std::function<bool(const char*, qsizetype)>;

    // zlib is not set up here but with the first data, so an unused object costs no compression
    // memory.
    explicit Deflater(int level) : m_level(level) {}
    ~Deflater() {
        if (m_open)
            deflateEnd(&m_zs);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Starts a new entry. An open stream is reset rather than closed, which keeps its memory for
    // the next entry; a failed reset shows up later, as run() refuses to work once an error is
    // set.
    void begin() {
        m_crc = crc32(0, nullptr, 0);
        m_size = m_packed = 0;
        m_pending = false;
        m_used = 0;
        m_error.clear();
        if (m_open && deflateReset(&m_zs) != Z_OK)
            m_error = QStringLiteral("zlib kann nicht packen");
    }

    // false when zlib failed (error()) or the sink refused the output.
    bool add(const char* data, qsizetype size, const Sink& sink) {
        // Counts unpacked bytes; finish() tells an empty entry by this sum.
        m_size += quint64(size);
        // avail_in is 32 bits wide: long data goes in pieces.
        constexpr qsizetype piece = qsizetype(1) << 30;
        while (size > 0) {
            const qsizetype n = std::min(size, piece);
            m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(data), size_t(n));
            if (!run(data, n, Z_NO_FLUSH, sink))
                return false;
            // Marks that zlib may still hold back bytes, which flush() then has to push out.
            m_pending = true;
            data += n;
            size -= n;
        }
        return true;
    }

    // Ends the deflate stream with its final block. An entry made up of appended parts alone gets
    // here with a size above zero and no stream open yet; run() opens one, because the parts carry
    // no final block of their own.
    bool finish(const Sink& sink) {
        if (m_size == 0)
            return true; // stored, nothing to pack
        return run(nullptr, 0, Z_FINISH, sink) && drain(sink);
    }

    // Everything handed over is packed and has gone to the sink; the stream
    // stays open for more.
    bool flush(const Sink& sink) {
        if (!m_pending)
            return true;
        // Without this test every call would add another empty block, so flushing twice in a row
        // changes nothing.
        m_pending = false;
        return run(nullptr, 0, Z_SYNC_FLUSH, sink) && drain(sink);
    }

    // Continues the stream with `other`'s, which is flushed: `copy` hands its
    // packed bytes to the sink this stream's output goes to.
    bool append(const Deflater& other, const std::function<bool()>& copy, const Sink& sink) {
        // The stream's own output must reach the sink before the other's bytes, or the two would
        // be swapped in the file.
        if (!flush(sink) || !copy())
            return false;
        // Gives the checksum of both pieces together from their two checksums and the length of
        // the second, so the unpacked data of the part is not needed again.
        m_crc = crc32_combine(m_crc, other.m_crc, z_off_t(other.m_size));
        m_size += other.m_size;
        m_packed += other.m_packed;
        // The reset forgets the window of earlier data. The decompressor has the part's bytes in
        // its window by now but this stream never saw them, so a reference back over the part
        // would have the wrong distance.
        if (m_open && deflateReset(&m_zs) != Z_OK) {
            m_error = QStringLiteral("zlib kann nicht packen");
            return false;
        }
        return true;
    }

    quint32 crc() const { return quint32(m_crc); }
    quint64 size() const { return m_size; }
    quint64 packed() const { return m_packed; }
    const QString& error() const { return m_error; }

private:
    static constexpr size_t outputSize = 256 * 1024;

    // Sets up zlib and the output buffer once; later calls return at once. Negative window bits
    // give raw deflate data, as zip entries need.
    bool open() {
        if (m_open)
            return true;
        if (deflateInit2(&m_zs, m_level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            m_error = QStringLiteral("nicht genug Speicher zum Packen");
            return false;
        }
        m_open = true;
        m_out.reset(new char[outputSize]);
        m_used = 0;
        return true;
    }

    // Feeds one piece of input to deflate() until it is used up, emptying the output buffer
    // whenever it fills. `size` must fit 32 bits, which add() ensures with its pieces.
    bool run(const char* data, qsizetype size, int flush, const Sink& sink) {
        if (!m_error.isEmpty() || !open())
            return false;
        m_zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_zs.avail_in = uInt(size);
        for (;;) {
            // New output goes behind what is still waiting in the buffer, so small inputs gather
            // there instead of each causing a write.
            m_zs.next_out = reinterpret_cast<Bytef*>(m_out.get() + m_used);
            m_zs.avail_out = uInt(outputSize - m_used);
            const int rc = deflate(&m_zs, flush);
            m_used = outputSize - m_zs.avail_out;
            // Z_BUF_ERROR only says that no progress was possible, for instance when a flush had
            // ended exactly as the buffer became full. It is no failure.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                m_error = QStringLiteral("zlib: %1").arg(QString::fromLatin1(m_zs.msg ? m_zs.msg : "Fehler"));
                return false;
            }
            // Emptied before the next round, since deflate() cannot go on without room.
            if (m_used == outputSize && !drain(sink))
                return false;
            // Done when the input is taken and deflate had room to say all it had.
            if (rc == Z_STREAM_END || (m_zs.avail_in == 0 && m_zs.avail_out > 0 && flush != Z_FINISH))
                return true;
        }
    }

    bool drain(const Sink& sink) {
        if (m_used == 0)
            return true;
        // Counts what leaves the buffer, so the packed size is complete only after finish() or
        // flush().
        m_packed += quint64(m_used);
        const bool ok = sink(m_out.get(), qsizetype(m_used));
        m_used = 0;
        return ok;
    }

    int m_level;
    z_stream m_zs{};
    bool m_open = false;
    bool m_pending = false; // data went in since the last flush
    std::unique_ptr<char[]> m_out;
    // Bytes at the start of m_out that have not gone to the sink yet.
    size_t m_used = 0;
    uLong m_crc = 0;
    quint64 m_size = 0, m_packed = 0;
    QString m_error;
};

} // namespace zip

// Offsets count from the start of the device, not from where the archive begins; the current
// position is therefore the first offset.
ZipWriter::ZipWriter(QIODevice& device, int level)
    : m_device(device), m_level(std::clamp(level, 1, 9)), m_offset(quint64(std::max<qint64>(0, device.pos()))),
      m_stamp(dosStamp(QDateTime::currentDateTime())) {}

ZipWriter::~ZipWriter() = default;

void ZipWriter::setTimestamp(const QDateTime& localTime) {
    m_stamp = dosStamp(localTime);
}

// Keeps the first reason, since later failures tend to follow from it, and returns false so that
// callers can write "return fail(...)".
bool ZipWriter::fail(const QString& why) {
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

// A short write counts as a failure. m_offset moves only after a full write, so it stays equal to
// the position of the next byte.
bool ZipWriter::put(const char* data, qsizetype size) {
    if (m_device.write(data, size) != size)
        return fail(m_device.errorString().isEmpty() ? QStringLiteral("Schreibfehler") : m_device.errorString());
    m_offset += quint64(size);
    return true;
}

bool ZipWriter::checkedOffset() {
    if (m_offset > maxSize32)
        return fail(QStringLiteral("das Archiv wird größer als 4 GB"));
    return true;
}

namespace {

// Builds the 30 fixed bytes and the name. It is used twice per entry, and both results have the
// same length because only the name changes the length.
QByteArray localHeader(const QByteArray& name, quint16 method, quint32 crc, quint32 packed, quint32 size,
                       std::pair<quint16, quint16> stamp) {
    QByteArray h(30, '\0');
    char* p = h.data();
    put32(p, 0x04034b50);
    put16(p + 4, 20);
    // The flag is set only for names that need it; plain ASCII reads the same in either encoding.
    put16(p + 6, isAscii(name) ? 0 : utf8NameFlag);
    put16(p + 8, method);
    put16(p + 10, stamp.second);
    put16(p + 12, stamp.first);
    put32(p + 14, crc);
    put32(p + 18, packed);
    put32(p + 22, size);
    put16(p + 26, quint16(name.size()));
    put16(p + 28, 0);
    return h + name;
}

} // namespace

bool ZipWriter::beginEntry(const QString& name) {
    if (!m_error.isEmpty())
        return false;
    // Entries cannot be nested, and none can follow the directory.
    if (m_inEntry || m_finished)
        return fail(QStringLiteral("Eintrag %1 angefangen, bevor der vorige fertig war").arg(name));
    const QByteArray n = name.toUtf8();
    if (n.isEmpty() || n.size() > 0xFFFF)
        return fail(QStringLiteral("ungültiger Name eines Eintrags: %1").arg(name.left(80)));
    // The end record counts entries in 16 bits.
    if (m_entries.size() >= 0xFFFF)
        return fail(QStringLiteral("zu viele Einträge im Archiv"));
    if (!checkedOffset())
        return false;
    Entry e;
    e.name = n;
    // Taken before the header is written: endEntry() seeks here and the directory records it.
    e.offset = m_offset;
    e.method = Z_DEFLATED;
    m_entries.push_back(e);
    if (!m_deflater)
        m_deflater = std::make_unique<zip::Deflater>(m_level);
    m_deflater->begin();
    m_inEntry = true;
    // Sizes and checksum are filled in by endEntry().
    return put(localHeader(n, Z_DEFLATED, 0, 0, 0, m_stamp));
}

bool ZipWriter::write(const char* data, qsizetype size) {
    if (!m_error.isEmpty())
        return false;
    if (!m_inEntry)
        return fail(QStringLiteral("Daten außerhalb eines Eintrags"));
    // Tested before packing, with the data already in the entry included, so that the size still
    // fits the header field.
    if (m_deflater->size() + quint64(size) > maxSize32)
        return fail(QStringLiteral("der Teil %1 ist größer als 4 GB").arg(QString::fromUtf8(m_entries.back().name)));
    const auto sink = [this](const char* data, qsizetype size) { return put(data, size); };
    // If the device failed, put() has already stored the reason and the deflater's empty text does
    // not replace it.
    if (!m_deflater->add(data, size, sink))
        return fail(m_deflater->error());
    return true;
}

// Splices a finished part into the open entry. The part may stand between plain write() calls; its
// bytes are copied as they are.
bool ZipWriter::write(PackedPart& part) {
    if (!m_error.isEmpty())
        return false;
    if (!m_inEntry)
        return fail(QStringLiteral("Daten außerhalb eines Eintrags"));
    if (m_deflater->size() + part.size() > maxSize32)
        return fail(QStringLiteral("der Teil %1 ist größer als 4 GB").arg(QString::fromUtf8(m_entries.back().name)));
    // Closes the part and flushes it, so that its packed bytes end on a byte boundary. append()
    // depends on that.
    if (!part.complete())
        return fail(part.error());
    const auto sink = [this](const char* data, qsizetype size) { return put(data, size); };
    const auto copy = [&part, &sink] { return part.copyTo(sink); };
    // Three places can fail: zlib, reading the part back, and the device. The last case has
    // already set m_error.
    if (!m_deflater->append(*part.m_deflater, copy, sink))
        return fail(!m_deflater->error().isEmpty() ? m_deflater->error()
                    : !part.error().isEmpty()      ? part.error()
                                                   : m_error);
    return true;
}

bool ZipWriter::endEntry() {
    if (!m_error.isEmpty())
        return false;
    if (!m_inEntry)
        return fail(QStringLiteral("kein Eintrag angefangen"));
    const auto sink = [this](const char* data, qsizetype size) { return put(data, size); };
    if (!m_deflater->finish(sink))
        return fail(m_deflater->error());
    m_inEntry = false;
    Entry& e = m_entries.back();
    // Read only after finish(), when the last packed bytes have been counted.
    e.size = m_deflater->size();
    e.packed = m_deflater->packed();
    e.crc = m_deflater->crc();
    // finish() wrote no bytes for it, not even an empty deflate block, so the method must not
    // claim deflated data.
    if (e.size == 0)
        e.method = 0; // an empty entry is stored
    // Checked separately from the unpacked size, because data that does not compress grows
    // slightly when packed.
    if (e.packed > maxSize32 || !checkedOffset())
        return fail(QStringLiteral("der Teil %1 ist größer als 4 GB").arg(QString::fromUtf8(e.name)));
    // The local header, now complete, over the one written before the data.
    const qint64 end = m_device.pos();
    const QByteArray header = localHeader(e.name, e.method, e.crc, quint32(e.packed), quint32(e.size), m_stamp);
    // Overwrites exactly the placeholder and returns to the end, where the next entry starts.
    // m_offset is left alone, since the archive has not grown.
    if (!m_device.seek(qint64(e.offset)) || m_device.write(header) != header.size() || !m_device.seek(end))
        return fail(m_device.errorString().isEmpty() ? QStringLiteral("Schreibfehler") : m_device.errorString());
    return true;
}

bool ZipWriter::addEntry(const QString& name, const QByteArray& data) {
    return beginEntry(name) && write(data) && endEntry();
}

// Writes the directory and the end record. A second call after success does nothing and returns
// true.
bool ZipWriter::finish() {
    if (!m_error.isEmpty())
        return false;
    if (m_inEntry)
        return fail(
            QStringLiteral("der Teil %1 ist nicht abgeschlossen").arg(QString::fromUtf8(m_entries.back().name)));
    if (m_finished)
        return true;
    const auto stamp = m_stamp;
    // The directory begins where the last entry ended; the end record needs this position.
    const quint64 start = m_offset;
    QByteArray directory;
    for (const Entry& e : m_entries) {
        // Fields not set below stay zero: extra and comment lengths, disk number and attributes.
        QByteArray h(46, '\0');
        char* p = h.data();
        put32(p, 0x02014b50);
        put16(p + 4, 20); // made by: MS-DOS, 2.0
        put16(p + 6, 20);
        put16(p + 8, isAscii(e.name) ? 0 : utf8NameFlag);
        put16(p + 10, e.method);
        put16(p + 12, stamp.second);
        put16(p + 14, stamp.first);
        put32(p + 16, e.crc);
        put32(p + 20, quint32(e.packed));
        put32(p + 24, quint32(e.size));
        put16(p + 28, quint16(e.name.size()));
        // Points back to the local header. beginEntry() has checked that this value fits 32 bits.
        put32(p + 42, quint32(e.offset));
        directory += h + e.name;
    }
    if (!put(directory) || !checkedOffset())
        return false;
    QByteArray end(22, '\0');
    char* p = end.data();
    put32(p, 0x06054b50);
    // The count appears twice, for this disk and for the whole archive; with a single file both
    // are the same.
    put16(p + 8, quint16(m_entries.size()));
    put16(p + 10, quint16(m_entries.size()));
    put32(p + 12, quint32(directory.size()));
    put32(p + 16, quint32(start));
    if (!put(end))
        return false;
    m_finished = true;
    return true;
}

} // namespace hv

namespace hv {

// ---- PackedPart ----

PackedPart::PackedPart(int level, qsizetype memoryLimit)
    : m_deflater(std::make_unique<zip::Deflater>(std::clamp(level, 1, 9))),
      m_memoryLimit(std::max<qsizetype>(0, memoryLimit)) {
    // Needed before the first add(): it sets the start value of the checksum.
    m_deflater->begin();
}

PackedPart::~PackedPart() = default;

quint64 PackedPart::size() const {
    return m_deflater->size();
}

bool PackedPart::fail(const QString& why) {
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

// Packed bytes, appended to the last piece held while it has room (pieces of
// about a chunk each); all of them go to the temporary file once they pass
// the memory limit.
bool PackedPart::hold(const char* data, qsizetype size) {
    constexpr size_t piece = 1 << 20;
    // A piece is never filled beyond its capacity, so the held bytes are not moved to larger
    // memory as they grow. Output that does not fit starts a new piece.
    if (m_held.empty() || m_held.back().size() + size_t(size) > m_held.back().capacity()) {
        m_held.emplace_back();
        // Output larger than the usual piece gets one of its own size.
        m_held.back().reserve(std::max(piece, size_t(size)));
    }
    m_held.back().append(data, size_t(size));
    m_heldBytes += size;
    if (m_heldBytes <= m_memoryLimit)
        return true;
    // Created on the first overflow only and then kept. With a limit of 0 the first packed output
    // already goes to the file.
    if (!m_file) {
        m_file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("hvpart")));
        if (!m_file->open())
            return fail(QStringLiteral("keine temporäre Datei zum Packen (%1)").arg(m_file->errorString()));
    }
    // Earlier overflows are in the file already, so the bytes in the file come before those held
    // in memory. copyTo() relies on this order.
    for (const std::string& h : m_held)
        if (m_file->write(h.data(), qint64(h.size())) != qint64(h.size()))
            return fail(
                QStringLiteral("die temporäre Datei kann nicht geschrieben werden (%1)").arg(m_file->errorString()));
    m_held.clear();
    m_heldBytes = 0;
    return true;
}

// Takes the block over and hands it back empty, so that the caller can fill the same memory again.
// Failures are not returned but stay in m_error, and later blocks are then dropped.
std::string PackedPart::add(std::string&& block) {
    if (!m_error.isEmpty() || m_closed) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Daten nach dem Ende eines gepackten Teils");
        block.clear();
        return std::move(block);
    }
    if (m_deflater->size() + quint64(block.size()) > maxSize32) {
        fail(QStringLiteral("ein Teil des Archivs ist größer als 4 GB"));
        block.clear();
        return std::move(block);
    }
    const auto sink = [this](const char* data, qsizetype size) { return hold(data, size); };
    // A failure in hold() has set m_error already; otherwise the reason lies with the deflater.
    if (!m_deflater->add(block.data(), qsizetype(block.size()), sink))
        fail(m_error.isEmpty() ? m_deflater->error() : m_error);
    block.clear(); // its room serves the next bytes
    return std::move(block);
}

// The result is dropped here on purpose of the interface: a failure stays in m_error and comes
// back from the next complete().
void PackedPart::close() {
    complete();
}

// Ends the part with a sync flush instead of a final block, so that more data can follow it in the
// entry. Repeated calls find nothing pending and give the same answer.
bool PackedPart::complete() {
    m_closed = true;
    if (!m_error.isEmpty())
        return false;
    const auto sink = [this](const char* data, qsizetype size) { return hold(data, size); };
    if (!m_deflater->flush(sink))
        return fail(m_error.isEmpty() ? m_deflater->error() : m_error);
    return true;
}

// Hands the packed bytes to `sink` in the order they were made: first the file, then the pieces in
// memory. Nothing is used up. It must run after complete(), or the last bytes would still be
// inside zlib.
bool PackedPart::copyTo(const std::function<bool(const char*, qsizetype)>& sink) {
    if (m_file) {
        if (!m_file->seek(0))
            return fail(QStringLiteral("die temporäre Datei ist nicht lesbar (%1)").arg(m_file->errorString()));
        std::vector<char> buffer(size_t(1) << 20);
        for (;;) {
            const qint64 n = m_file->read(buffer.data(), qint64(buffer.size()));
            if (n < 0)
                return fail(QStringLiteral("die temporäre Datei ist nicht lesbar (%1)").arg(m_file->errorString()));
            if (n == 0)
                break;
            // The sink keeps its own reason, so m_error stays empty here and ZipWriter::write()
            // can tell the two apart.
            if (!sink(buffer.data(), qsizetype(n)))
                return false;
        }
    }
    for (const std::string& h : m_held)
        if (!sink(h.data(), qsizetype(h.size())))
            return false;
    return true;
}

} // namespace hv
