/*
 * Packs leaf entries into the bytes of a .px file, and reads such a file back to compare it with
 * its table. Building goes upward, from the leaves to one root block, and the header is made last
 * from the finished counts. Reading goes downward, from the root named in the header to the lowest
 * level. The check then follows the table's own block chain beside those leaves, so both must run
 * in the same order.
 */
#include "platform/paradox/ParadoxIndex.h"

#include "platform/paradox/ParadoxFiles.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/ParadoxHeader.h"
#include "platform/paradox/ParadoxHeaderBuilder.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <functional>
#include <vector>

namespace hv::paradox {

using namespace format;

QByteArray buildPrimaryIndex(const QList<QPair<int, int>>& keyFields, int keySize, const QList<IndexEntry>& leaves,
                             const QByteArray& tableName) {
    // Three shorts follow the key in an index record: block number, row count and a zero.
    const int recordSize = keySize + 6;
    int blockKb = 4;
    // The smallest size that holds all leaves in one block wins. If even 32 KB is too small, the
    // size stays at 4 KB and a tree is built. With a 4-byte key a record takes 10 bytes and a 32
    // KB block holds 3276, so 4000 leaves need a tree.
    for (int kb : {2, 4, 16, 32}) {
        if (leaves.size() <= (kb * 1024 - kBlockHeaderSize) / recordSize) {
            blockKb = kb;
            break;
        }
    }
    const int blockSize = blockKb * 1024;
    const int perBlock = (blockSize - kBlockHeaderSize) / recordSize;

    // Blocks are numbered level by level from the bottom; the root comes last.
    QList<QList<IndexEntry>> blocks;
    QList<IndexEntry> level = leaves;
    int levels = 1;
    // Each pass replaces a level by one entry per block. 4000 leaves at 409 to a block make blocks
    // 1 to 10, and their ten entries fit in the root, block 11, with levels at 2.
    while (level.size() > perBlock) {
        QList<IndexEntry> upper;
        for (qsizetype i = 0; i < level.size(); i += perBlock) {
            const QList<IndexEntry> chunk = level.mid(i, perBlock);
            // Must come before the parent entry is made: blocks.size() is then the one-based
            // number of this very chunk.
            blocks << chunk;
            qint64 rows = 0;
            for (const IndexEntry& e : chunk)
                rows += e.count;
            // The count is a short; a subtree of more rows than it holds says "many".
            upper << IndexEntry{chunk.first().key, int(blocks.size()), int(qMin<qint64>(rows, 32767))};
        }
        level = upper;
        ++levels;
    }
    blocks << level; // the root, possibly empty

    // Counts the records of all levels, not just the leaves: 4010 in the example of 4000 leaves.
    qint64 entryCount = 0;
    for (const auto& b : blocks)
        entryCount += b.size();
    HeaderFacts facts;
    facts.index = true;
    facts.recordSize = recordSize;
    facts.blockKb = blockKb;
    facts.recordCount = entryCount;
    facts.blockCount = int(blocks.size());
    facts.firstBlock = 1;
    facts.lastBlock = int(blocks.size());
    facts.fields = keyFields;
    facts.tableName = tableName;
    facts.indexRoot = int(blocks.size());
    facts.indexLevels = levels;
    QByteArray out = buildHeader(facts);
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        QByteArray block(blockSize, '\0');
        auto* u = reinterpret_cast<uchar*>(block.data());
        const int number = int(b + 1);
        // The links run through all blocks in number order, across levels, with 0 at both ends.
        // Three blocks get next/previous 2/0, 3/1 and 0/2.
        putLe16(u, quint16(number < blocks.size() ? number + 1 : 0));
        putLe16(u + 2, quint16(number - 1));
        // Offset of the last record, not a count: three records of 10 bytes give 20, and an empty
        // root gives -10, which the reader takes as no records.
        putLe16(u + 4, quint16(qint16((blocks[b].size() - 1) * recordSize)));
        uchar* p = u + kBlockHeaderSize;
        for (const IndexEntry& e : blocks[b]) {
            // Copies keySize bytes whatever the length of the key, so the caller must supply keys
            // of at least that size.
            std::memcpy(p, e.key.constData(), size_t(keySize));
            // These shorts go through writeShort, unlike the block links; readPrimaryIndex gets
            // them back with readShort.
            writeShort(p + keySize, qint16(e.block));
            writeShort(p + keySize + 2, qint16(e.count));
            writeShort(p + keySize + 4, 0);
            p += recordSize;
        }
        out += block;
    }
    return out;
}

std::optional<PrimaryIndex> readPrimaryIndex(const QByteArray& px, const QString& fileName, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<PrimaryIndex> {
        *error = QStringLiteral("%1: %2").arg(fileName, why);
        return std::nullopt;
    };
    std::optional<TableInfo> info = parseHeader(px, fileName, 0, error, nullptr);
    if (!info)
        return std::nullopt;
    if (!info->isIndex())
        return fail(QStringLiteral("not a primary index"));
    PrimaryIndex result;
    result.info = *info;
    const TableInfo& t = result.info;
    const int keySize = t.recordSize - 6;
    const auto* u = reinterpret_cast<const uchar*>(px.constData());
    // Rounds down, so a cut-off last block does not count and a link to it fails the range check
    // in walk.
    const qint64 blocksInFile = (px.size() - t.headerSize) / t.blockSize;
    // No records and no root is a valid empty index. An empty one from buildPrimaryIndex has a
    // root instead and passes through walk with a count of 0.
    if (t.recordCount == 0 && t.indexRootBlock == 0)
        return result;
    // Also bounds the recursion, since walk goes one call deeper per level.
    if (t.indexLevels < 1 || t.indexLevels > 16)
        return fail(QStringLiteral("the index is damaged (%1 levels)").arg(t.indexLevels));
    std::vector<bool> seen(size_t(blocksInFile) + 1, false);

    // Depth-first from the root; the lowest level points into the table.
    std::function<bool(int, int)> walk = [&](int block, int level) -> bool {
        // The range test comes first because it guards the lookup in seen. A block reached twice
        // means a loop or a shared subtree, and either would repeat leaves.
        if (block < 1 || block > blocksInFile || seen[size_t(block)]) {
            *error = QStringLiteral("%1: the index is damaged (block %2)").arg(fileName).arg(block);
            return false;
        }
        seen[size_t(block)] = true;
        const qint64 start = t.headerSize + qint64(block - 1) * t.blockSize;
        const int last = qint16(le16(u + start + 4));
        // With 10-byte records, 20 means three records and -10 none, while 25 and -11 are refused.
        if (last < -t.recordSize || (last >= 0 && (last % t.recordSize || last + t.recordSize > t.blockSize - 6))) {
            *error = QStringLiteral("%1: the index is damaged (block %2)").arg(fileName).arg(block);
            return false;
        }
        const int count = last < 0 ? 0 : last / t.recordSize + 1;
        for (int i = 0; i < count; ++i) {
            const uchar* rec = u + start + kBlockHeaderSize + qint64(i) * t.recordSize;
            const int target = readShort(rec + keySize);
            const int rows = readShort(rec + keySize + 2);
            // Entries are visited from left to right, so leaves come out in key order. Their
            // targets are table blocks, which only checkPrimaryIndex can compare.
            if (level == 1)
                result.leaves << IndexEntry{QByteArray(reinterpret_cast<const char*>(rec), keySize), target, rows};
            else if (!walk(target, level - 1))
                return false;
        }
        return true;
    };
    if (!walk(t.indexRootBlock, t.indexLevels))
        return std::nullopt;
    return result;
}

bool checkPrimaryIndex(const QString& tablePath, QString* error) {
    const QString pxPath = findCompanionFile(tablePath, QStringLiteral("px"));
    if (pxPath.isEmpty()) {
        *error = QStringLiteral("%1: the primary index (.px) is missing").arg(QDir::toNativeSeparators(tablePath));
        return false;
    }
    QFile dbFile(tablePath), pxFile(pxPath);
    if (!dbFile.open(QIODevice::ReadOnly) || !pxFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot open the table or its index").arg(QDir::toNativeSeparators(tablePath));
        return false;
    }
    const QByteArray db = dbFile.readAll();
    const std::optional<TableInfo> table = parseHeader(db, tablePath, 0, error, nullptr);
    if (!table)
        return false;
    const std::optional<PrimaryIndex> index = readPrimaryIndex(pxFile.readAll(), pxPath, error);
    if (!index)
        return false;
    int keySize = 0;
    for (int i = 0; i < table->keyFieldCount; ++i)
        keySize += table->fields[i].size;
    // A key size of 0 means the table has no key fields, so no index can match it.
    if (keySize == 0 || keySize != index->info.recordSize - 6) {
        *error = QStringLiteral("%1: the index does not match the key of the table").arg(pxPath);
        return false;
    }
    const auto* u = reinterpret_cast<const uchar*>(db.constData());
    int block = le16(u + header::kFirstBlock);
    qsizetype n = 0;
    int steps = 0;
    // Block numbers are 16 bits wide, so a chain with more steps than this must repeat itself.
    // Leaving the loop early keeps block nonzero, which the test after it reports.
    for (; block != 0 && steps <= 65536; ++steps) {
        const qint64 start = table->headerSize + qint64(block - 1) * table->blockSize;
        if (start + table->blockSize > db.size())
            break;
        const int last = qint16(le16(u + start + 4));
        const int count = last < 0 ? 0 : last / table->recordSize + 1;
        // Empty table blocks have no index entry and are passed over without moving n.
        if (count > 0) {
            if (n >= index->leaves.size())
                break;
            const IndexEntry& e = index->leaves[n++];
            const QByteArrayView firstKey(u + start + kBlockHeaderSize, keySize);
            if (e.block != block || e.count != count || QByteArrayView(e.key) != firstKey) {
                *error = QStringLiteral("%1: index entry %2 does not match block %3 of the table")
                             .arg(pxPath)
                             .arg(n)
                             .arg(block);
                return false;
            }
        }
        block = le16(u + start);
    }
    // Catches both directions: table blocks the walk did not get through, and index entries left
    // over after the chain ended.
    if (block != 0 || n != index->leaves.size()) {
        *error = QStringLiteral("%1: the index does not cover the table's blocks").arg(pxPath);
        return false;
    }
    return true;
}

} // namespace hv::paradox
