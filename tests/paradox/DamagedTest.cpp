// Damaged, truncated and hostile files: always a clear error naming the file,
// never a crash, a hang or a huge allocation.

#include "ParadoxTestUtil.h"

#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/ParadoxHeader.h"
#include "platform/paradox/ParadoxWriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace hv::paradox;
using hvtest::paradoxFixture;

namespace {

QByteArray county() {
    return hvtest::fileBytes(paradoxFixture("County.DB"));
}

void put16(QByteArray& d, int pos, quint16 v) {
    format::putLe16(reinterpret_cast<uchar*>(d.data()) + pos, v);
}

// County.DB: header of 2048 bytes, eight blocks of 16 KB, records of 36 bytes.
constexpr int kHeader = 2048;
constexpr int kBlock = 16384;
int blockStart(int block) {
    return kHeader + (block - 1) * kBlock;
}

QString openError(const QByteArray& bytes, const QString& name = "damaged.db") {
    ParadoxReader r;
    if (r.openData(bytes, std::nullopt, name))
        return {};
    return r.errorString();
}

TEST(ParadoxDamaged, TruncatedFiles) {
    const QByteArray full = county();
    ASSERT_EQ(full.size(), kHeader + 8 * kBlock);
    const int cuts[] = {0, 10, 0x57, 0x77, 0x100, kHeader - 1, kHeader + 3, blockStart(2) + 100, blockStart(8) + 500};
    for (int cut : cuts) {
        const QString error = openError(full.left(cut));
        EXPECT_TRUE(error.startsWith("damaged.db: ")) << cut << ": " << qPrintable(error);
    }
    // Only the unused end of the last block missing: every row is still there.
    ParadoxReader r;
    ASSERT_TRUE(r.openData(full.left(blockStart(8) + 6 + 40 * 36), std::nullopt, "short.db"));
    EXPECT_EQ(r.rowCount(), 3218);
}

TEST(ParadoxDamaged, BrokenBlockChains) {
    struct Case {
        int pos;
        quint16 value;
        const char* says;
    };
    const Case cases[] = {
        {blockStart(3), 2, "loop"},                // block 3 leads back to block 2
        {blockStart(8), 8, "loop"},                // the last block points to itself
        {blockStart(2), 500, "beyond the end"},    // a link past the file
        {0x0E, 9, "beyond the end"},               // first block past the file
        {blockStart(4) + 4, 0x7fff, "impossible"}, // more rows than the block holds
        {blockStart(4) + 4, 37, "impossible"},     // not a whole number of records
    };
    for (const Case& c : cases) {
        QByteArray d = county();
        put16(d, c.pos, c.value);
        const QString error = openError(d);
        EXPECT_TRUE(error.contains("damaged.db")) << qPrintable(error);
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << qPrintable(error);
    }
}

TEST(ParadoxDamaged, LyingHeaders) {
    struct Case {
        int pos;
        int size; // 1 or 2 bytes
        quint16 value;
    };
    const Case cases[] = {
        {0x21, 2, 0xFFFF},                    // field count
        {0x21, 2, 200},                       // more fields than the header holds descriptors and names for
        {0x21, 2, 0},      {0x02, 2, 0xFFFF}, // header size beyond the file
        {0x02, 2, 0x20},                      // header size smaller than the header
        {0x00, 2, 0},                         // record size
        {0x00, 2, 37},     {0x05, 1, 0},      // block size
        {0x05, 1, 200},    {0x39, 1, 42},     // file version
        {0x04, 1, 4},                         // file type: a secondary index
        {0x78, 1, 0x42},                      // unknown field type
        {0x79, 1, 0},                         // Long of size 0
        {0x23, 2, 9},                         // more key fields than fields
    };
    for (const Case& c : cases) {
        QByteArray d = county();
        if (c.size == 1)
            d[c.pos] = char(c.value);
        else
            put16(d, c.pos, c.value);
        const QString error = openError(d);
        EXPECT_TRUE(error.startsWith("damaged.db: ")) << c.pos << "=" << c.value << ": " << qPrintable(error);
    }
}

TEST(ParadoxDamaged, NotATableAtAll) {
    EXPECT_FALSE(openError(QByteArray()).isEmpty());
    EXPECT_FALSE(openError(QByteArray(4096, 'x')).isEmpty());
    EXPECT_FALSE(openError(QByteArray(4096, '\0')).isEmpty());
    ParadoxReader r;
    EXPECT_FALSE(r.open(paradoxFixture("no-such-table.db")));
    EXPECT_TRUE(r.errorString().contains("no-such-table.db"));
}

TEST(ParadoxDamaged, RecordCountInHeaderIsNotTrusted) {
    QByteArray d = county();
    format::putLe32(reinterpret_cast<uchar*>(d.data()) + 0x06, 0x7fffffff);
    ParadoxReader r;
    ASSERT_TRUE(r.openData(d, std::nullopt, "count.db"));
    EXPECT_EQ(r.rowCount(), 3218);
    EXPECT_EQ(r.readAll().size(), 3218);
    ASSERT_EQ(r.warnings().size(), 1);
    EXPECT_TRUE(r.warnings().first().contains("3218"));
}

TEST(ParadoxDamaged, DamagedMemoFileGivesWarningsNotGarbage) {
    const QByteArray db = hvtest::fileBytes(paradoxFixture("CUSTOMER.DB"));
    const QByteArray mb = hvtest::fileBytes(paradoxFixture("CUSTOMER.MB"));
    for (const QByteArray& damaged : {mb.left(5000), QByteArray(mb.size(), '\0')}) {
        ParadoxReader r;
        ASSERT_TRUE(r.openData(db, damaged, "CUSTOMER.DB"));
        const QList<QVariantList> rows = r.readAll();
        ASSERT_EQ(rows.size(), 20);
        EXPECT_EQ(rows[0][8], "Small comment (less 100 symbols)"); // held in the record itself
        EXPECT_EQ(rows[3][8].toString().size(), 100);              // the part in the record
        EXPECT_FALSE(r.warnings().isEmpty());
        EXPECT_TRUE(r.warnings().first().contains("CUSTOMER.MB")) << qPrintable(r.warnings().first());
    }
    ParadoxReader missing;
    ASSERT_TRUE(missing.openData(db, std::nullopt, "CUSTOMER.DB"));
    EXPECT_EQ(missing.readAll()[3][8].toString().size(), 100);
    EXPECT_TRUE(missing.warnings().first().contains("missing"));
}

// Random damage to the header and the block links of several tables.
TEST(ParadoxDamaged, RandomDamageNeverCrashes) {
    QRandomGenerator rng(20240607);
    for (const char* file : {"County.DB", "CUSTOMER.DB", "TypSammlung.DB", "date35.db", "County.PX"}) {
        const QByteArray original = hvtest::fileBytes(paradoxFixture(file));
        const QByteArray mb = hvtest::fileBytes(paradoxFixture("CUSTOMER.MB"));
        for (int round = 0; round < 300; ++round) {
            QByteArray d = original;
            const int flips = 1 + int(rng.bounded(4));
            for (int i = 0; i < flips; ++i) {
                // Mostly the header and the first block, where the structure is.
                const int range = rng.bounded(4) == 0 ? int(d.size()) : qMin(int(d.size()), 2048 + 64);
                d[int(rng.bounded(range))] = char(rng.bounded(256));
            }
            if (rng.bounded(5) == 0)
                d.truncate(int(rng.bounded(int(d.size()))));
            ParadoxReader r;
            if (r.openData(d, mb, QString::fromLatin1(file))) {
                r.forEachRow([](const Record& rec) {
                    rec.values();
                    return true;
                });
            } else {
                EXPECT_TRUE(r.errorString().startsWith(QLatin1String(file))) << qPrintable(r.errorString());
            }
        }
    }
}

} // namespace

TEST(ParadoxDamaged, FilesThatAreNotWholeTablesAreRefusedBeforeReading) {
    QTemporaryDir dir;
    const QByteArray full = county();
    auto file = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.db"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.db")).constData(), 0600), 0);
    struct Case {
        const char* what;
        QString path;
        const char* says;
    } cases[] = {
        {"a folder", dir.filePath("folder.db"), "not a regular file"},
        {"a pipe", dir.filePath("pipe.db"), "not a regular file"},
        {"cut in the rows of its last block", file("cut.db", full.left(blockStart(8) + 6 + 39 * 36)),
         "truncated in block 8"},
        {"bytes after the last block", file("long.db", full + QByteArray(100, 'x')), "its header promises"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParadoxReader r;
        EXPECT_FALSE(r.open(c.path)); // a pipe would block here
        EXPECT_TRUE(r.errorString().contains(QDir::toNativeSeparators(c.path))) << qPrintable(r.errorString());
        EXPECT_TRUE(r.errorString().contains(QLatin1String(c.says))) << qPrintable(r.errorString());
    }
}

// Tables as they are found: the unused end of the last block is often missing.
// Such a file reads whole, from memory and from disk; a file that lacks a used
// part of its last block, or whose blocks lie beyond its end, is refused.
TEST(ParadoxDamaged, TheUnusedEndOfTheLastBlockMayBeMissing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("found.db");
    QList<QVariantList> rows;
    for (int i = 0; i < 700; ++i)
        rows.append({i + 1, QStringLiteral("Artikel %1").arg(i), i * 1.25});
    WriterOptions written;
    written.keyFieldCount = 1;
    QString error;
    ASSERT_TRUE(ParadoxWriter::writeTable(
        path, {{"Nr", FieldType::Long}, {"Name", FieldType::Alpha, 40}, {"Preis", FieldType::Number}}, rows, written,
        &error))
        << qPrintable(error);
    const QByteArray full = hvtest::fileBytes(path);
    ParadoxReader original;
    ASSERT_TRUE(original.open(path));
    const TableInfo info = original.info();
    const auto* bytes = reinterpret_cast<const uchar*>(full.constData());
    const int fileBlocks = format::le16(bytes + header::kFileBlocks);
    const qint64 lastStart = info.headerSize + qint64(fileBlocks - 1) * info.blockSize;
    const qint64 usedEnd = lastStart + format::kBlockHeaderSize + format::le16(bytes + lastStart + 4) + info.recordSize;
    ASSERT_LT(usedEnd, full.size()); // the written table has an unused end to lose
    const auto expected = original.readAll();
    original.close();

    auto writeCut = [&](const QString& name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(full.left(size));
        return f.fileName();
    };
    const QString shortFile = writeCut("short.db", usedEnd);
    for (bool fromDisk : {false, true}) {
        SCOPED_TRACE(fromDisk ? "from disk" : "mapped");
        ReaderOptions options;
        options.fromDisk = fromDisk;
        ParadoxReader r;
        ASSERT_TRUE(r.open(shortFile, options)) << qPrintable(r.errorString());
        EXPECT_EQ(r.rowCount(), 700);
        EXPECT_EQ(r.readAll(), expected);
        EXPECT_TRUE(r.warnings().isEmpty());
    }

    struct Case {
        const char* what;
        qint64 size;
        const char* says;
    } cases[] = {
        {"the last row cut", usedEnd - 1, "truncated in block"},
        {"the last block gone", lastStart, "beyond the end"},
        {"only the header", info.headerSize, "beyond the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString cut = writeCut("cut.db", c.size);
        for (bool fromDisk : {false, true}) {
            ReaderOptions options;
            options.fromDisk = fromDisk;
            ParadoxReader r;
            EXPECT_FALSE(r.open(cut, options));
            EXPECT_TRUE(r.errorString().contains(QLatin1String(c.says))) << qPrintable(r.errorString());
        }
    }
}
