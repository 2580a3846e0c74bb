#include "platform/spreadsheet/ZipWriter.h"

#include <QDateTime>
#include <QDir>
#include <QIODevice>
#include <QTemporaryFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace hv {

namespace {

constexpr quint64 maxSize32 = 0xFFFFFFFFull;
constexpr qsizetype windowSize = 32 * 1024; // deflate looks back this far
// A chunk this short is packed where it is handed over: a thread would cost more.
constexpr size_t smallChunk = 64 * 1024;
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
    if (d.year() < 1980)
        return {quint16(0x21), quint16(0)};
    return {quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day()),
            quint16((h.hour() << 11) | (h.minute() << 5) | (h.second() / 2))};
}

// One piece of an entry and what deflate made of it.
// Bytes that are written before they are read: growing them fills nothing in.
struct Output {
    std::unique_ptr<char[]> data;
    size_t size = 0, capacity = 0;
    void reserve(size_t n) {
        if (n <= capacity)
            return;
        std::unique_ptr<char[]> more(new char[n]);
        if (size)
            std::memcpy(more.get(), data.get(), size);
        data = std::move(more);
        capacity = n;
    }
};

// Chunks are used again for the next pieces: their buffers stay allocated.
struct Chunk {
    std::string input;
    std::string dictionary; // the end of the piece before
    bool last = false;
    Output output;
    uLong crc = 0;
    QString error;
    std::atomic<bool> finished = false; // set by the worker, read by the writer
};

// A raw deflate stream of one piece: a continuation of the pieces before
// (primed with their last 32 KB), ended on a byte boundary so that the
// pieces join into one stream, the last one closing it.
void deflateChunk(z_stream& zs, Chunk& c) {
    c.crc = crc32_z(0, reinterpret_cast<const Bytef*>(c.input.data()), c.input.size());
    if (deflateReset(&zs) != Z_OK) {
        c.error = QStringLiteral("zlib kann nicht packen");
        return;
    }
    if (!c.dictionary.empty() &&
        deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(c.dictionary.data()), uInt(c.dictionary.size())) !=
            Z_OK) {
        c.error = QStringLiteral("zlib kann nicht packen");
        return;
    }
    Output& out = c.output;
    out.size = 0;
    out.reserve(deflateBound(&zs, uLong(c.input.size())) + 64);
    zs.next_in = reinterpret_cast<Bytef*>(c.input.data());
    zs.avail_in = uInt(c.input.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data.get());
    zs.avail_out = uInt(out.capacity);
    const int flush = c.last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        const int rc = deflate(&zs, flush);
        if (rc == Z_STREAM_END || (flush == Z_SYNC_FLUSH && rc == Z_OK && zs.avail_in == 0 && zs.avail_out > 0))
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            c.error = QStringLiteral("zlib: %1").arg(QString::fromLatin1(zs.msg ? zs.msg : "Fehler"));
            return;
        }
        if (zs.avail_out == 0) { // deflateBound is an upper limit, but stay safe
            out.size = out.capacity;
            out.reserve(out.capacity * 2);
            zs.next_out = reinterpret_cast<Bytef*>(out.data.get() + out.size);
            zs.avail_out = uInt(out.capacity - out.size);
        }
    }
    out.size = size_t(reinterpret_cast<char*>(zs.next_out) - out.data.get());
}

struct DeflateStream {
    z_stream zs{};
    bool ok = false;
    explicit DeflateStream(int level) { ok = deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~DeflateStream() {
        if (ok)
            deflateEnd(&zs);
    }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
    void run(Chunk& c) {
        if (ok)
            deflateChunk(zs, c);
        else
            c.error = QStringLiteral("nicht genug Speicher zum Packen");
    }
};

// Worker threads that deflate chunks, each with a stream of its own. A
// thread is started when a chunk finds none idle, up to `count`: a sheet of a
// few chunks does not pay for threads (and their streams' memory) it never uses.
class Workers {
public:
    Workers(int count, int level) : m_count(count), m_level(level) {}
    ~Workers() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    void start(Chunk* c) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(c);
            if (m_idle < qsizetype(m_queue.size()) && int(m_threads.size()) < m_count)
                m_threads.emplace_back([this] { loop(m_level); });
        }
        m_work.notify_one();
    }
    void wait(Chunk* c) {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [c] { return c->finished.load(); });
    }

private:
    void loop(int level) {
        DeflateStream stream(level);
        for (;;) {
            Chunk* c;
            {
                std::unique_lock lock(m_mutex);
                ++m_idle;
                m_work.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                --m_idle;
                if (m_queue.empty())
                    return;
                c = m_queue.front();
                m_queue.pop_front();
            }
            stream.run(*c);
            {
                std::lock_guard lock(m_mutex);
                c->finished = true;
            }
            m_done.notify_all();
        }
    }

    const int m_count, m_level;
    std::mutex m_mutex;
    std::condition_variable m_work, m_done;
    std::deque<Chunk*> m_queue;
    bool m_stop = false;
    qsizetype m_idle = 0; // threads waiting for a chunk
    std::vector<std::thread> m_threads;
};

} // namespace

namespace zip {

// Deflates one entry after the other. Data is cut into chunks; an entry of a
// single chunk, and a short chunk, is packed on the calling thread, longer
// ones on the workers, with at most two chunks more than workers under way.
// The output goes to the sink in order, on the calling thread.
class Deflater {
public:
    using Sink = std::function<bool(const char*, qsizetype)>;

    Deflater(int level, int threads, qsizetype chunkSize) : m_level(level), m_threads(threads), m_chunkSize(chunkSize) {}

    void begin() {
        m_current.clear();
        m_tail.clear();
        m_crc = crc32(0, nullptr, 0);
        m_size = m_packed = 0;
        m_chunks = 0;
        m_error.clear();
    }

    // false when a chunk failed (error()) or the sink refused its output.
    bool add(const char* data, qsizetype size, const Sink& sink) {
        m_size += quint64(size);
        while (size > 0) {
            if (m_current.capacity() < size_t(m_chunkSize))
                m_current.reserve(size_t(m_chunkSize));
            const qsizetype room = m_chunkSize - qsizetype(m_current.size());
            const qsizetype n = std::min(room, size);
            m_current.append(data, size_t(n));
            data += n;
            size -= n;
            if (qsizetype(m_current.size()) == m_chunkSize && !submit(false, sink))
                return false;
        }
        return true;
    }

    // The caller's bytes as chunks of their own, without a copy: the piece
    // begun before goes first, as a chunk however short.
    bool addOwned(std::string&& block, const Sink& sink) {
        if (block.empty())
            return true;
        if (!m_current.empty() && !submit(false, sink))
            return false;
        m_size += quint64(block.size());
        m_current.swap(block);
        if (!submit(false, sink))
            return false;
        // The caller gets the room of a chunk packed before, where there is one.
        if (block.capacity() < m_current.capacity())
            block.swap(m_current);
        if (!m_spare.empty() && block.capacity() < m_spare.back()->input.capacity())
            block.swap(m_spare.back()->input);
        block.clear();
        return true;
    }

    bool finish(const Sink& sink) {
        if (m_size == 0)
            return true; // stored, nothing to pack
        return submit(true, sink) && drainAll(sink);
    }

    // Everything handed over is packed and has gone to the sink; the stream
    // stays open for more.
    bool flush(const Sink& sink) {
        if (!m_current.empty() && !submit(false, sink))
            return false;
        return drainAll(sink);
    }

    // Continues the stream with `other`'s, which is flushed: `copy` hands its
    // packed bytes to the sink this stream's output goes to.
    bool append(const Deflater& other, const std::function<bool()>& copy, const Sink& sink) {
        if (!flush(sink) || !copy())
            return false;
        m_crc = crc32_combine(m_crc, other.m_crc, z_off_t(other.m_size));
        m_size += other.m_size;
        m_packed += other.m_packed;
        m_chunks += other.m_chunks;
        m_tail += other.m_tail;
        if (qsizetype(m_tail.size()) > windowSize)
            m_tail.erase(0, m_tail.size() - size_t(windowSize));
        return true;
    }

    // Chunks still under way are waited for (they point into this object).
    void abandon() {
        while (!m_flight.empty()) {
            if (!m_flight.front()->finished)
                m_workers->wait(m_flight.front().get());
            m_flight.pop_front();
        }
    }

    // Once nothing is under way: the threads and their streams' memory go.
    void releaseThreads() {
        if (m_flight.empty()) {
            m_workers.reset();
            m_inline.reset();
            m_spare.clear();
        }
    }

    quint32 crc() const { return quint32(m_crc); }
    quint64 size() const { return m_size; }
    quint64 packed() const { return m_packed; }
    const QString& error() const { return m_error; }

    ~Deflater() {
        if (m_workers)
            abandon();
    }

private:
    int threadCount() const {
        if (m_threads > 0)
            return m_threads;
        return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    }

    bool submit(bool last, const Sink& sink) {
        std::unique_ptr<Chunk> c;
        if (m_spare.empty()) {
            c = std::make_unique<Chunk>();
        } else {
            c = std::move(m_spare.back());
            m_spare.pop_back();
        }
        c->input.swap(m_current);
        m_current.clear();
        c->dictionary = m_tail;
        c->last = last;
        c->error.clear();
        c->finished = false;
        if (!last) {
            // The window the next chunk is primed with: the end of the data so
            // far, reaching into the chunk before where this one is short.
            const std::string& in = c->input;
            if (qsizetype(in.size()) >= windowSize) {
                m_tail.assign(in.end() - windowSize, in.end());
            } else {
                m_tail += in;
                if (qsizetype(m_tail.size()) > windowSize)
                    m_tail.erase(0, m_tail.size() - size_t(windowSize));
            }
        }
        const bool first = m_chunks++ == 0;
        if ((last && first) || threadCount() == 1 || c->input.size() < smallChunk) {
            if (!m_inline)
                m_inline = std::make_unique<DeflateStream>(m_level);
            m_inline->run(*c);
            c->finished = true;
            m_flight.push_back(std::move(c));
        } else {
            if (!m_workers)
                m_workers = std::make_unique<Workers>(threadCount(), m_level);
            m_workers->start(c.get());
            m_flight.push_back(std::move(c));
            while (qsizetype(m_flight.size()) > threadCount() + 2)
                if (!drainOne(sink))
                    return false;
        }
        // What is done goes on at once: its chunk (and its room) serves the next piece.
        while (!m_flight.empty() && m_flight.front()->finished)
            if (!drainOne(sink))
                return false;
        return true;
    }

    bool drainAll(const Sink& sink) {
        while (!m_flight.empty())
            if (!drainOne(sink))
                return false;
        return true;
    }

    bool drainOne(const Sink& sink) {
        std::unique_ptr<Chunk> c = std::move(m_flight.front());
        m_flight.pop_front();
        if (!c->finished)
            m_workers->wait(c.get());
        if (!c->error.isEmpty()) {
            m_error = c->error;
            return false;
        }
        m_crc = crc32_combine(m_crc, c->crc, z_off_t(c->input.size()));
        m_packed += quint64(c->output.size);
        const bool ok = sink(c->output.data.get(), qsizetype(c->output.size));
        m_spare.push_back(std::move(c));
        return ok;
    }

    int m_level, m_threads;
    qsizetype m_chunkSize;
    std::string m_current, m_tail;
    uLong m_crc = 0;
    quint64 m_size = 0, m_packed = 0;
    qint64 m_chunks = 0;
    QString m_error;
    std::deque<std::unique_ptr<Chunk>> m_flight;
    std::vector<std::unique_ptr<Chunk>> m_spare;
    std::unique_ptr<DeflateStream> m_inline;
    std::unique_ptr<Workers> m_workers;
};

} // namespace zip

ZipWriter::ZipWriter(QIODevice& device, int level)
    : m_device(device), m_level(std::clamp(level, 1, 9)), m_offset(quint64(std::max<qint64>(0, device.pos()))),
      m_stamp(dosStamp(QDateTime::currentDateTime())) {}

ZipWriter::~ZipWriter() = default;

void ZipWriter::setTimestamp(const QDateTime& localTime) {
    m_stamp = dosStamp(localTime);
}

void ZipWriter::setThreads(int threads) {
    m_threads = std::max(0, threads);
    m_deflater.reset();
}

void ZipWriter::setChunkSize(qsizetype bytes) {
    m_chunkSize = std::max<qsizetype>(windowSize, bytes);
    m_deflater.reset();
}

bool ZipWriter::fail(const QString& why) {
    if (m_error.isEmpty())
        m_error = why;
    if (m_deflater)
        m_deflater->abandon();
    return false;
}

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

QByteArray localHeader(const QByteArray& name, quint16 method, quint32 crc, quint32 packed, quint32 size,
                       std::pair<quint16, quint16> stamp) {
    QByteArray h(30, '\0');
    char* p = h.data();
    put32(p, 0x04034b50);
    put16(p + 4, 20);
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
    if (m_inEntry || m_finished)
        return fail(QStringLiteral("Eintrag %1 angefangen, bevor der vorige fertig war").arg(name));
    const QByteArray n = name.toUtf8();
    if (n.isEmpty() || n.size() > 0xFFFF)
        return fail(QStringLiteral("ungültiger Name eines Eintrags: %1").arg(name.left(80)));
    if (m_entries.size() >= 0xFFFF)
        return fail(QStringLiteral("zu viele Einträge im Archiv"));
    if (!checkedOffset())
        return false;
    Entry e;
    e.name = n;
    e.offset = m_offset;
    e.method = Z_DEFLATED;
    m_entries.push_back(e);
    if (!m_deflater)
        m_deflater = std::make_unique<zip::Deflater>(m_level, m_threads, m_chunkSize);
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
    if (m_deflater->size() + quint64(size) > maxSize32)
        return fail(QStringLiteral("der Teil %1 ist größer als 4 GB").arg(QString::fromUtf8(m_entries.back().name)));
    const auto sink = [this](const char* data, qsizetype size) { return put(data, size); };
    if (!m_deflater->add(data, size, sink))
        return fail(m_deflater->error());
    return true;
}

bool ZipWriter::write(PackedPart& part) {
    if (!m_error.isEmpty())
        return false;
    if (!m_inEntry)
        return fail(QStringLiteral("Daten außerhalb eines Eintrags"));
    if (m_deflater->size() + part.size() > maxSize32)
        return fail(QStringLiteral("der Teil %1 ist größer als 4 GB").arg(QString::fromUtf8(m_entries.back().name)));
    if (!part.complete())
        return fail(part.error());
    const auto sink = [this](const char* data, qsizetype size) { return put(data, size); };
    const auto copy = [&part, &sink] { return part.copyTo(sink); };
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
    e.size = m_deflater->size();
    e.packed = m_deflater->packed();
    e.crc = m_deflater->crc();
    if (e.size == 0)
        e.method = 0; // an empty entry is stored
    if (e.packed > maxSize32 || !checkedOffset())
        return fail(QStringLiteral("der Teil %1 ist größer als 4 GB").arg(QString::fromUtf8(e.name)));
    // The local header, now complete, over the one written before the data.
    const qint64 end = m_device.pos();
    const QByteArray header = localHeader(e.name, e.method, e.crc, quint32(e.packed), quint32(e.size), m_stamp);
    if (!m_device.seek(qint64(e.offset)) || m_device.write(header) != header.size() || !m_device.seek(end))
        return fail(m_device.errorString().isEmpty() ? QStringLiteral("Schreibfehler") : m_device.errorString());
    return true;
}

bool ZipWriter::addEntry(const QString& name, const QByteArray& data) {
    return beginEntry(name) && write(data) && endEntry();
}

bool ZipWriter::finish() {
    if (!m_error.isEmpty())
        return false;
    if (m_inEntry)
        return fail(QStringLiteral("der Teil %1 ist nicht abgeschlossen").arg(QString::fromUtf8(m_entries.back().name)));
    if (m_finished)
        return true;
    const auto stamp = m_stamp;
    const quint64 start = m_offset;
    QByteArray directory;
    for (const Entry& e : m_entries) {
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
        put32(p + 42, quint32(e.offset));
        directory += h + e.name;
    }
    if (!put(directory) || !checkedOffset())
        return false;
    QByteArray end(22, '\0');
    char* p = end.data();
    put32(p, 0x06054b50);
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

PackedPart::PackedPart(int level, int threads, qsizetype memoryLimit)
    : m_deflater(std::make_unique<zip::Deflater>(std::clamp(level, 1, 9), std::max(0, threads),
                                                 ZipWriter::defaultChunkSize)),
      m_memoryLimit(std::max<qsizetype>(0, memoryLimit)) {
    m_deflater->begin();
}

PackedPart::~PackedPart() = default;

quint64 PackedPart::size() const {
    return m_deflater->size();
}

bool PackedPart::fail(const QString& why) {
    if (m_error.isEmpty())
        m_error = why;
    m_deflater->abandon();
    return false;
}

// Packed bytes, appended to the last piece held while it has room (pieces of
// about a chunk each); all of them go to the temporary file once they pass
// the memory limit.
bool PackedPart::hold(const char* data, qsizetype size) {
    constexpr size_t piece = ZipWriter::defaultChunkSize;
    if (m_held.empty() || m_held.back().size() + size_t(size) > m_held.back().capacity()) {
        m_held.emplace_back();
        m_held.back().reserve(std::max(piece, size_t(size)));
    }
    m_held.back().append(data, size_t(size));
    m_heldBytes += size;
    if (m_heldBytes <= m_memoryLimit)
        return true;
    if (!m_file) {
        m_file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("hvpart")));
        if (!m_file->open())
            return fail(QStringLiteral("keine temporäre Datei zum Packen (%1)").arg(m_file->errorString()));
    }
    for (const std::string& h : m_held)
        if (m_file->write(h.data(), qint64(h.size())) != qint64(h.size()))
            return fail(QStringLiteral("die temporäre Datei kann nicht geschrieben werden (%1)").arg(m_file->errorString()));
    m_held.clear();
    m_heldBytes = 0;
    return true;
}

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
    if (!m_deflater->addOwned(std::move(block), sink))
        fail(m_error.isEmpty() ? m_deflater->error() : m_error);
    // addOwned() left the block before this one's in `block`, emptied.
    block.clear();
    return std::move(block);
}

void PackedPart::close() {
    // Packed to the end now, so that a workbook of many sheets never holds
    // more than one sheet's threads.
    if (complete())
        m_deflater->releaseThreads();
}

bool PackedPart::complete() {
    m_closed = true;
    if (!m_error.isEmpty())
        return false;
    const auto sink = [this](const char* data, qsizetype size) { return hold(data, size); };
    if (!m_deflater->flush(sink))
        return fail(m_error.isEmpty() ? m_deflater->error() : m_error);
    return true;
}

bool PackedPart::copyTo(const std::function<bool(const char*, qsizetype)>& sink) {
    if (m_file) {
        if (!m_file->seek(0))
            return fail(QStringLiteral("die temporäre Datei ist nicht lesbar (%1)").arg(m_file->errorString()));
        std::vector<char> buffer(static_cast<size_t>(ZipWriter::defaultChunkSize));
        for (;;) {
            const qint64 n = m_file->read(buffer.data(), qint64(buffer.size()));
            if (n < 0)
                return fail(QStringLiteral("die temporäre Datei ist nicht lesbar (%1)").arg(m_file->errorString()));
            if (n == 0)
                break;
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
