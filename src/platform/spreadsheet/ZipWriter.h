#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QDateTime;
class QIODevice;
class QTemporaryFile;

namespace hv {

namespace zip {
class Deflater;
}
class PackedPart;

// Writes a zip archive into a seekable device (a file, or a buffer), one
// entry after the other: each is deflated (stored when empty), its name in
// UTF-8, its local header completed once the entry is written. Entries are
// deflated as their bytes come, on the calling thread: only an output buffer
// is held, never the whole entry.
//
// No zip64: an entry or archive beyond 4 GiB - 1 bytes, or more than 65535
// entries, is refused with a message.
//
//     ZipWriter zip(file);
//     zip.beginEntry("a.xml"); zip.write(head); zip.write(body); zip.endEntry();
//     zip.addEntry("b.xml", bytes);
//     if (!zip.finish()) ... zip.error()
class ZipWriter {
public:
    // zlib level 1-9. Measured on a 4.6 MB sheet (bench_export BM_ZipSheet):
    // level 5 packs it 1.4 % larger than 6 in about two thirds of the time;
    // below 5 zlib stops trying lazy matches and the file grows by 15 %.
    static constexpr int defaultLevel = 5;

    explicit ZipWriter(QIODevice& device, int level = defaultLevel);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Date and time the entries carry (now, unless set before the first entry).
    void setTimestamp(const QDateTime& localTime);

    bool beginEntry(const QString& name);
    bool write(const char* data, qsizetype size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
    // The bytes of a part packed beforehand, copied in as they are; the
    // entry's data before and after it joins them in one deflate stream.
    bool write(PackedPart& part);
    bool endEntry();
    bool addEntry(const QString& name, const QByteArray& data);

    // Writes the central directory; the device stays open.
    bool finish();

    // The first problem; every call after it fails.
    const QString& error() const { return m_error; }

private:
    struct Entry {
        QByteArray name;
        quint32 crc = 0;
        quint64 packed = 0, size = 0;
        quint64 offset = 0;
        quint16 method = 0;
    };
    bool fail(const QString& why);
    bool put(const char* data, qsizetype size);
    bool put(const QByteArray& data) { return put(data.constData(), data.size()); }
    bool checkedOffset();

    QIODevice& m_device;
    int m_level;
    std::vector<Entry> m_entries;
    bool m_inEntry = false, m_finished = false;
    std::unique_ptr<zip::Deflater> m_deflater; // of the open entry
    quint64 m_offset = 0;                      // bytes written so far
    std::pair<quint16, quint16> m_stamp;       // MS-DOS date and time of every entry
    QString m_error;
};

// Data packed while it is still being made, before the archive it goes into
// is written: each block handed over is deflated at once, on the calling
// thread, and what deflate made of it is held (in a temporary file beyond
// `memoryLimit` bytes) until ZipWriter::write(PackedPart&) copies it into an
// entry. The blocks handed over come back emptied, their room kept, so that a
// long part goes through one block of memory. (Worker threads deflating the
// blocks measured no faster for sheets of a few hundred rows, for a third more
// CPU.)
//
//     PackedPart body;
//     std::string block;
//     ... fill block ...; block = body.add(std::move(block)); ... fill it again ...
//     body.close();
//     zip.beginEntry("sheet.xml"); zip.write(head); zip.write(body); zip.write(tail); zip.endEntry();
class PackedPart {
public:
    static constexpr qsizetype defaultMemoryLimit = 16 << 20;

    explicit PackedPart(int level = ZipWriter::defaultLevel, qsizetype memoryLimit = defaultMemoryLimit);
    ~PackedPart();
    PackedPart(const PackedPart&) = delete;
    PackedPart& operator=(const PackedPart&) = delete;

    // Takes `block` over; returns an empty block (of an earlier call, its room
    // kept, or a new one) for the next bytes.
    std::string add(std::string&& block);
    // Nothing more is added: the last bytes are packed.
    void close();

    quint64 size() const; // bytes handed over
    // The first problem (zlib, the temporary file); every call after it fails.
    const QString& error() const { return m_error; }

private:
    friend class ZipWriter;
    bool hold(const char* data, qsizetype size);
    bool fail(const QString& why);
    // Flushes the stream: all packed bytes are held.
    bool complete();
    // The packed bytes in order, from the temporary file, then from memory.
    bool copyTo(const std::function<bool(const char*, qsizetype)>& sink);

    std::unique_ptr<zip::Deflater> m_deflater;
    qsizetype m_memoryLimit;
    std::vector<std::string> m_held; // packed bytes, after those in m_file
    qsizetype m_heldBytes = 0;
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_closed = false;
    QString m_error;
};

} // namespace hv
