#include "platform/paradox/ParadoxReader.h"

#include "platform/paradox/ParadoxFiles.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/ParadoxHeader.h"
#include "platform/paradox/ParadoxReaderState.h"

#include <QDir>
#include <QFile>
#include <qplatformdefs.h>

namespace hv::paradox {

using namespace format;

namespace {

// Pipes, devices and folders would block or read without end: only regular files.
bool isRegularFile(const QString& path, QString* error) {
    QT_STATBUF st;
    if (QT_STAT(QFile::encodeName(path).constData(), &st) != 0) {
        *error = QStringLiteral("%1: cannot open the file (it does not exist or cannot be reached)")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = QStringLiteral("%1: not a regular file (a folder, pipe or device); nothing was read")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// A table file is its header followed by the blocks the header counts. The
// unused end of the last block is often missing in files as they are found
// (the block chain check below refuses a file that lacks a used part); a file
// longer than its header promises is something else and is refused before it
// is read into memory.
bool sizeFitsHeader(QFile& f, QString* error) {
    uchar head[0x10];
    if (f.read(reinterpret_cast<char*>(head), sizeof head) != qint64(sizeof head) || !f.seek(0))
        return true; // too short for a header: the header check says so
    const int blockKb = head[header::kBlockKb];
    if (blockKb < 1 || blockKb > 32)
        return true; // the header check names the bad block size
    const qint64 expected =
        qint64(le16(head + header::kHeaderSize)) + qint64(le16(head + header::kFileBlocks)) * blockKb * 1024;
    if (f.size() <= expected)
        return true;
    *error = QStringLiteral("%1: the file is damaged or not a table: it holds %2 bytes, its header promises %3 "
                            "(%4 blocks of %5 KB); nothing was read")
                 .arg(QDir::toNativeSeparators(f.fileName()))
                 .arg(f.size())
                 .arg(expected)
                 .arg(le16(head + header::kFileBlocks))
                 .arg(blockKb);
    return false;
}

bool readFile(const QString& path, QByteArray* out, QString* error, bool table = false) {
    if (!isRegularFile(path, error))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot open the file (%2)").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    if (table && !sizeFitsHeader(f, error))
        return false;
    *out = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: cannot read the file (%2)").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}

// Serves byte ranges of the table: straight from memory, or from a window of
// the file read ahead, so that a table read from disk is never held whole.
class BlockSource {
public:
    explicit BlockSource(const ReaderState& s) : m_s(s) {}

    // Null when the range lies beyond the end or cannot be read.
    const uchar* bytes(qint64 pos, qint64 n) {
        if (pos < 0 || n < 0 || pos + n > m_s.size)
            return nullptr;
        if (!m_s.file)
            return reinterpret_cast<const uchar*>(m_s.db.constData()) + pos;
        if (m_windowPos < 0 || pos < m_windowPos || pos + n > m_windowPos + m_window.size()) {
            constexpr qint64 kWindow = 1 << 20;
            const qint64 want = qMin(qMax(n, kWindow), m_s.size - pos);
            m_window.resize(want);
            m_windowPos = -1;
            const qint64 got = m_s.file->seek(pos) ? m_s.file->read(m_window.data(), want) : -1;
            if (got < n)
                return nullptr;
            m_window.resize(got); // less than asked when the file was shortened meanwhile
            m_windowPos = pos;
        }
        return reinterpret_cast<const uchar*>(m_window.constData()) + (pos - m_windowPos);
    }

private:
    const ReaderState& m_s;
    QByteArray m_window;
    qint64 m_windowPos = -1;
};

// Follows the chain of data blocks from the header's first block. Every link
// is checked: a block beyond the end of the file, a block seen twice (a loop)
// or a record count that does not fit its block make the file unreadable.
bool walkBlocks(ReaderState& s, QString* error) {
    BlockSource src(s);
    const qint64 size = s.size;
    const TableInfo& t = s.info;
    auto fail = [&](const QString& why) {
        *error = QStringLiteral("%1: %2").arg(t.fileName, why);
        return false;
    };
    const qint64 dataBytes = size - t.headerSize;
    const qint64 blocksInFile = (dataBytes + t.blockSize - 1) / t.blockSize;
    std::vector<bool> seen(size_t(blocksInFile) + 1, false);
    const uchar* first = src.bytes(header::kFirstBlock, 2);
    if (!first)
        return fail(QStringLiteral("cannot read the file"));
    int block = le16(first);
    int previous = 0;
    while (block != 0) {
        if (block > blocksInFile)
            return fail(previous ? QStringLiteral("the file is damaged or truncated: block %1 points to block %2, "
                                                  "beyond the end of the file")
                                       .arg(previous)
                                       .arg(block)
                                 : QStringLiteral("the file is damaged or truncated: the first block (%1) lies "
                                                  "beyond the end of the file")
                                       .arg(block));
        if (seen[size_t(block)])
            return fail(
                QStringLiteral("the file is damaged: the chain of blocks runs in a loop (block %1 again)").arg(block));
        seen[size_t(block)] = true;
        const qint64 start = t.headerSize + qint64(block - 1) * t.blockSize;
        const uchar* head = src.bytes(start, kBlockHeaderSize);
        if (!head)
            return fail(QStringLiteral("the file is truncated in block %1").arg(block));
        const int next = le16(head);
        const int lastOffset = qint16(le16(head + 4));
        int count = 0;
        if (lastOffset >= 0) {
            if (lastOffset % t.recordSize != 0 || lastOffset + t.recordSize > t.blockSize - kBlockHeaderSize)
                return fail(
                    QStringLiteral("the file is damaged: block %1 claims an impossible number of rows").arg(block));
            count = lastOffset / t.recordSize + 1;
            if (start + kBlockHeaderSize + qint64(count) * t.recordSize > size)
                return fail(QStringLiteral("the file is truncated in block %1").arg(block));
        }
        if (count > 0)
            s.blocks.push_back({start + kBlockHeaderSize, count});
        s.rows += count;
        previous = block;
        block = next;
    }
    return true;
}

// "C:/data/FOO.DB" -> "C:/data/FOO.MB", in the case of the table's own extension.
QString companionName(const QString& fileName, const QString& extension) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return fileName + QLatin1Char('.') + extension;
    const QString suffix = fileName.mid(dot + 1);
    return fileName.left(dot + 1) + (suffix == suffix.toUpper() ? extension.toUpper() : extension);
}

} // namespace

ParadoxReader::ParadoxReader() = default;
ParadoxReader::~ParadoxReader() = default;
ParadoxReader::ParadoxReader(ParadoxReader&&) noexcept = default;
ParadoxReader& ParadoxReader::operator=(ParadoxReader&&) noexcept = default;

bool ParadoxReader::open(const QString& path, const Options& options) {
    close();
    QByteArray db;
    auto file = std::make_unique<QFile>(path);
    std::unique_ptr<QFile> mapping;
    qint64 size = 0;
    if (options.fromDisk) {
        // Only the header now (it is never longer than 64 KB); the blocks as rows are visited.
        if (!isRegularFile(path, &m_error))
            return false;
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            m_error = QStringLiteral("%1: cannot open the file (%2)")
                          .arg(QDir::toNativeSeparators(path), file->errorString());
            return false;
        }
        if (!sizeFitsHeader(*file, &m_error))
            return false;
        size = file->size();
        db = file->read(qMin<qint64>(size, 0x10000));
        if (db.size() != qMin<qint64>(size, 0x10000)) {
            m_error = QStringLiteral("%1: cannot read the file (%2)")
                          .arg(QDir::toNativeSeparators(path), file->errorString());
            return false;
        }
    } else {
        file.reset();
        // Mapped rather than copied: a catalogue is tens of megabytes, read once.
        if (!isRegularFile(path, &m_error))
            return false;
        mapping = std::make_unique<QFile>(path);
        if (!mapping->open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("%1: cannot open the file (%2)")
                          .arg(QDir::toNativeSeparators(path), mapping->errorString());
            return false;
        }
        if (!sizeFitsHeader(*mapping, &m_error))
            return false;
        size = mapping->size();
        if (const uchar* bytes = size > 0 ? mapping->map(0, size) : nullptr) {
            db = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), size);
        } else {
            mapping.reset();
            if (!readFile(path, &db, &m_error, true))
                return false;
            size = db.size();
        }
    }
    std::optional<QByteArray> mb;
    const QString mbPath = findCompanionFile(path, QStringLiteral("mb"));
    if (!mbPath.isEmpty()) {
        QByteArray bytes;
        if (readFile(mbPath, &bytes, &m_error))
            mb = std::move(bytes);
        else
            m_error.clear(); // reported below as a missing memo file when it matters
    }
    if (!openTable(std::move(db), std::move(file), size, std::move(mb), QDir::toNativeSeparators(path), options))
        return false;
    m_state->mapping = std::move(mapping);
    return true;
}

bool ParadoxReader::openData(QByteArray db, std::optional<QByteArray> mb, const QString& fileName,
                             const Options& options) {
    close();
    const qint64 size = db.size();
    return openTable(std::move(db), nullptr, size, std::move(mb), fileName, options);
}

bool ParadoxReader::openTable(QByteArray db, std::unique_ptr<QFile> file, qint64 size, std::optional<QByteArray> mb,
                              const QString& fileName, const Options& options) {
    auto state = std::make_unique<ReaderState>();
    QStringList warnings;
    std::optional<TableInfo> info =
        parseHeader(db, fileName, options.codepage, &m_error, &warnings, options.fallbackCodepage);
    if (!info)
        return false;
    state->info = std::move(*info);
    state->db = std::move(db);
    state->file = std::move(file);
    state->size = size;
    state->warnings = warnings;
    if (!walkBlocks(*state, &m_error))
        return false;
    const TableInfo& t = state->info;
    if (state->rows != t.recordCount)
        state->warn(QStringLiteral("%1: the header counts %2 rows, the data blocks hold %3; all %3 are read")
                        .arg(fileName)
                        .arg(t.recordCount)
                        .arg(state->rows));
    bool hasBlobs = false;
    for (const Field& f : t.fields)
        hasBlobs = hasBlobs || isBlobType(f.type);
    if (hasBlobs) {
        if (mb)
            state->memo = MemoFile(std::move(*mb), companionName(fileName, QStringLiteral("mb")));
        else
            state->warn(QStringLiteral("%1: the memo file (.mb) is missing; memo and BLOb fields hold only the part "
                                       "stored in the table")
                            .arg(fileName));
    }
    m_state = std::move(state);
    return true;
}

void ParadoxReader::close() {
    m_state.reset();
    m_error.clear();
}

bool ParadoxReader::isOpen() const {
    return m_state != nullptr;
}

QString ParadoxReader::errorString() const {
    return m_error;
}

bool ParadoxReader::readCutShort() const {
    return m_state && m_state->cutShort;
}

QStringList ParadoxReader::warnings() const {
    if (!m_state)
        return {};
    QStringList out = m_state->warnings;
    if (m_state->dropped > 0)
        out << QStringLiteral("%1 further warnings left out").arg(m_state->dropped);
    return out;
}

const TableInfo& ParadoxReader::info() const {
    static const TableInfo none;
    return m_state ? m_state->info : none;
}

qint64 ParadoxReader::rowCount() const {
    return m_state ? m_state->rows : 0;
}

void ParadoxReader::forEachRow(const std::function<bool(const Record&)>& visit) const {
    if (!m_state)
        return;
    BlockSource src(*m_state);
    const int recordSize = m_state->info.recordSize;
    qint64 index = 0;
    for (const ReaderState::Block& b : m_state->blocks) {
        const uchar* p = src.bytes(b.offset, qint64(b.count) * recordSize);
        if (!p) {
            // Only a table read from disk gets here: the file was shortened after open().
            m_state->cutShort = true;
            m_state->warn(QStringLiteral("%1: the file changed while it was read; the rows from row %2 on are missing")
                              .arg(m_state->info.fileName)
                              .arg(index + 1));
            return;
        }
        for (int i = 0; i < b.count; ++i, p += recordSize)
            if (!visit(Record(m_state.get(), p, index++)))
                return;
    }
}

QList<QVariantList> ParadoxReader::readAll() const {
    QList<QVariantList> rows;
    rows.reserve(qsizetype(rowCount()));
    forEachRow([&](const Record& r) {
        rows << r.values();
        return true;
    });
    return rows;
}

} // namespace hv::paradox
