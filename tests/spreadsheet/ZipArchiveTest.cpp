// Archives written by ZipWriter read back through ZipReader and through
// Python's zipfile; archives other tools write (comments, data descriptors)
// and damaged ones read or refused as they should.
#include "SheetTestSupport.h"
#include "platform/spreadsheet/ReadProblem.h"
#include "platform/spreadsheet/ZipReader.h"
#include "platform/spreadsheet/ZipWriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <random>

using namespace hv;
using namespace sheettest;

namespace {

// Text that packs like a sheet: rows of numbers and words, never quite the same.
QByteArray sheetLikeData(qsizetype size, unsigned variant) {
    // The fixed seed makes the sequence repeatable: the same variant gives the same bytes in each
    // run, and different variants give different data.
    std::mt19937 random(variant);
    static const char* const words[] = {"Zapfen",       "Schließblech",     "Getriebe", "Ecklager",
                                        "Scherenlager", "Mittelverschluss", "Griff",    "Band"};
    QByteArray out;
    // The last row may run past `size`; a row stays near 100 bytes, so 200 spare bytes avoid
    // growing the buffer again.
    out.reserve(size + 200);
    while (out.size() < size) {
        out += "<row r=\"";
        out += QByteArray::number(random() % 100000);
        out += "\"><c t=\"inlineStr\"><is><t>";
        out += words[random() % 8];
        out += ' ';
        out += QByteArray::number(random() % 1000);
        out += "</t></is></c><c><v>";
        out += QByteArray::number(double(random() % 100000) / 100, 'g', 10);
        out += "</v></c></row>";
    }
    // The cut gives exactly `size` bytes and may fall inside a tag or a UTF-8 character, so the
    // result counts as bytes, not as well-formed XML.
    out.truncate(size);
    return out;
}

// Lowercase hex, the form in which Python's hexdigest() prints it.
QByteArray md5(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

struct Written {
    QByteArray archive;
    QString error;
};

// `packed`: bytes of each entry, after its first 1000, packed beforehand
// (PackedPart with `memoryLimit`, in blocks of uneven sizes, some shorter
// than deflate's window); the rest written as bytes.
Written zipOf(const Parts& parts, qsizetype packed = 0, qsizetype memoryLimit = PackedPart::defaultMemoryLimit) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ZipWriter zip(buffer);
    QString error;
    for (const auto& [name, data] : parts) {
        zip.beginEntry(name);
        qsizetype at = 0;
        if (packed > 0) {
            // An entry shorter than 1000 bytes is written whole here: "<a/>" gives at = 4 and end
            // = 4, so the loop adds no block and the part is closed empty.
            at = std::min<qsizetype>(1000, data.size());
            zip.write(data.constData(), at);
            PackedPart part(ZipWriter::defaultLevel, memoryLimit);
            static const qsizetype sizes[] = {300 * 1024, 10 * 1024, 1200 * 1024, 5, 40 * 1024};
            const qsizetype end = std::min(data.size(), at + packed);
            std::string block;
            for (size_t i = 0; at < end; ++i) {
                // The last block takes what is left before `end`: with `packed` at 20 * 1024 the
                // first size, 300 KB, shrinks to one block of 20 KB.
                const qsizetype n = std::min(sizes[i % std::size(sizes)], end - at);
                EXPECT_TRUE(block.empty()) << "a block comes back emptied";
                block.assign(data.constData() + at, size_t(n));
                block = part.add(std::move(block));
                at += n;
            }
            // Closing ends the packed data and comes before the part goes into the entry; a closed
            // part takes no more blocks.
            part.close();
            zip.write(part);
            // Keeps the first part's error, so that a later entry's part doesn't replace it.
            if (error.isEmpty())
                error = part.error();
        }
        // The rest in uneven pieces, as a sheet streams in.
        for (; at < data.size(); at += 77777)
            zip.write(data.constData() + at, std::min<qsizetype>(77777, data.size() - at));
        zip.endEntry();
    }
    zip.finish();
    // The results of the single calls are not looked at above; the writer's own error is asked for
    // once here and goes before a part's error.
    return {buffer.data(), zip.error().isEmpty() ? error : zip.error()};
}

// A device that takes `room` bytes and then fails, as a full disk does.
class FullDevice : public QIODevice {
public:
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    // Random access makes pos() advance with each write, and writeData() measures by it; on a
    // sequential device pos() would stay 0 and the device would not fill up.
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override { return QIODevice::seek(pos); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override {
        // A write that would pass the limit is refused whole: with room for 10, 30 bytes at
        // position 0 give 30 > 10 and -1. Going back to overwrite earlier bytes takes no new room,
        // since the position counts and not the sum of the writes.
        if (pos() + size > m_room) {
            setErrorString(QStringLiteral("kein Platz mehr auf dem Datenträger"));
            return -1;
        }
        // The bytes are dropped; only their number matters here.
        return size;
    }

private:
    qint64 m_room;
};

// The offset of the central directory entry of the first entry.
qsizetype centralEntry(const QByteArray& zip) {
    // Searched from the back, as the record that ends the directory stands last and packed data
    // could hold the same four bytes by chance. Its field at 16 is where the directory starts, and
    // the first entry lies right there. Without the record the result is -1.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    return end < 0 ? -1 : qsizetype(qFromLittleEndian<quint32>(zip.constData() + end + 16));
}

} // namespace

TEST(ZipArchive, RoundTripThroughOurReaderAndPythonZipfile) {
    const QByteArray big = sheetLikeData(5 * 1024 * 1024 + 123, 1);
    const QByteArray exactChunks = sheetLikeData(4 * 64 * 1024, 2);
    const struct {
        const char* what;
        Parts parts;
        // Cases that leave out the last two values write each entry as bytes, with no packed part.
        qsizetype packed = 0;
        qsizetype memoryLimit = PackedPart::defaultMemoryLimit;
    } cases[] = {
        {"empty entry", {{QStringLiteral("leer.xml"), QByteArray()}}},
        {"small entries", {{"a.xml", "<a/>"}, {"b/c.txt", "Hallo"}, {"d", QByteArray(1, '\0')}}},
        {"names with umlauts",
         {{QStringLiteral("Blätter/Árvíztűrő tükörfúrógép.xml"), "<x>ő</x>"}, {QStringLiteral("größe.bin"), "1"}}},
        {"several MB", {{"xl/worksheets/sheet1.xml", big}}},
        {"several MB, then a small entry", {{"sheet.xml", big}, {"after.xml", "<after/>"}}},
        {"a multiple of the output buffer", {{"exact.xml", exactChunks}}},
        {"packed beforehand, some blocks shorter than the window",
         {{"sheet.xml", big}, {"tail.xml", "<t/>"}},
         3 * 1024 * 1024},
        {"packed beforehand, nothing after it", {{"sheet.xml", big.left(1000 + 300 * 1024 + 10 * 1024)}}, 400 * 1024},
        {"packed beforehand, shorter than the window, much after it", {{"sheet.xml", big}}, 20 * 1024},
        {"packed beforehand, nothing in it", {{"a.xml", "<a/>"}}, 100},
        {"packed beforehand through its temporary file",
         {{"sheet.xml", big}, {"b.xml", big.left(500000)}},
         4 * 1024 * 1024,
         64 * 1024},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Written w = zipOf(c.parts, c.packed, c.memoryLimit);
        ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();

        ZipReader reader;
        ReadProblem problem;
        ASSERT_TRUE(reader.open(w.archive, problem)) << problem.detail.toStdString();
        QStringList names;
        for (const auto& [name, data] : c.parts) {
            names << name;
            const auto back = reader.read(name, problem);
            ASSERT_TRUE(back) << name.toStdString() << ": " << problem.detail.toStdString();
            EXPECT_TRUE(*back == data) << name.toStdString();
        }
        // The reader lists the names in the order in which they were written.
        EXPECT_EQ(reader.names(), names);

        const QString path = dir.filePath(QStringLiteral("probe.zip"));
        ASSERT_TRUE(writeFile(path, w.archive));
        // The second opinion: an error made alike in our writer and our reader would pass the
        // round trip above, but not a separate implementation.
        const auto out = runPython(QStringLiteral(R"PY(
import hashlib, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    print(json.dumps({"bad": bad, "entries": [[i.filename, i.compress_type, hashlib.md5(z.read(i)).hexdigest()]
                                               for i in z.infolist()]}))
)PY"),
                                   {path});
        if (!out)
            continue; // no python3 here
        const QJsonObject o = QJsonDocument::fromJson(out->toUtf8()).object();
        // Output that isn't a JSON object parses to an empty one, so a script that failed stops
        // here with what it printed.
        ASSERT_FALSE(o.isEmpty()) << out->toStdString();
        // testzip() names the first entry whose checksum fails, or gives None, which arrives as
        // JSON null. A missing key would be undefined, not null, and fail as well.
        EXPECT_TRUE(o["bad"].isNull()) << out->toStdString();
        const QJsonArray entries = o["entries"].toArray();
        ASSERT_EQ(entries.size(), c.parts.size());
        // infolist() keeps the order of the directory, so entries and parts are compared by
        // position.
        for (qsizetype i = 0; i < c.parts.size(); ++i) {
            const QJsonArray e = entries[i].toArray();
            EXPECT_EQ(e[0].toString(), c.parts[i].first);
            EXPECT_EQ(e[1].toInt(), c.parts[i].second.isEmpty() ? 0 : 8) << "stored when empty, else deflated";
            EXPECT_EQ(e[2].toString().toLatin1(), md5(c.parts[i].second));
        }
    }
}

TEST(ZipArchive, ChunksPackAgainstTheDataBeforeThem) {
    // 20 KB of noise over and over: deflate finds each repeat in the bytes
    // before it, also across the output buffer's refills, so the archive
    // holds it about once.
    std::mt19937 random(7);
    // 20 KB is less than deflate's window of 32 KB, so the previous copy is still within reach
    // when the next one is packed.
    QByteArray noise(20 * 1024, '\0');
    for (char& c : noise)
        c = char(random());
    const QByteArray data = noise.repeated(150); // 3 MB
    const Written w = zipOf({{"noise.bin", data}});
    ASSERT_TRUE(w.error.isEmpty());
    // Noise itself doesn't shrink, so one copy costs about 20 KB and the 149 repeats only short
    // references. Were each 64 KB packed on its own, some 47 chunks would each carry the noise
    // again, over 900 KB in all.
    EXPECT_LT(w.archive.size(), 100 * 1024);
    ZipReader reader;
    ReadProblem problem;
    ASSERT_TRUE(reader.open(w.archive, problem));
    EXPECT_TRUE(reader.read("noise.bin", problem) == data);
}

TEST(ZipArchive, RefusesAnEntryBeyondFourGigabytes) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ZipWriter zip(buffer);
    ASSERT_TRUE(zip.beginEntry("huge.xml"));
    const char some[16] = {};
    // These 16 bytes take the entry over the limit together with the next write: 16 + 4294967295
    // is more than 32 bits hold.
    ASSERT_TRUE(zip.write(some, sizeof some));
    // The size is checked before a byte is read.
    EXPECT_FALSE(zip.write(some, qsizetype(0xFFFFFFFFLL)));
    EXPECT_TRUE(zip.error().contains(QStringLiteral("huge.xml")) && zip.error().contains(QStringLiteral("4 GB")))
        << zip.error().toStdString();
    // The failure sticks: neither the entry nor the archive can be finished after it.
    EXPECT_FALSE(zip.endEntry());
    EXPECT_FALSE(zip.finish());
}

TEST(ZipArchive, APackedPartThatCannotHoldItsBytesFailsTheArchive) {
    const QByteArray big = sheetLikeData(2 * 1024 * 1024, 5);
    // A file as the folder of temporary files: none can be made there, by anyone.
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("datei"));
    ASSERT_TRUE(writeFile(notAFolder, "x"));
    // Null if the variable wasn't set, which the end of the test tells apart from an empty value.
    // The variable holds for the whole process, so later tests would inherit the change.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    PackedPart part(ZipWriter::defaultLevel, 64 * 1024); // beyond 64 KB its bytes go to a file
    // Eight blocks of 256 KB. What add() returns is not looked at; the failure has to show when
    // the part is written into the archive.
    for (qsizetype at = 0; at < big.size(); at += 256 * 1024)
        part.add(std::string(big.constData() + at, size_t(std::min<qsizetype>(256 * 1024, big.size() - at))));
    part.close();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ZipWriter zip(buffer);
    ASSERT_TRUE(zip.beginEntry("sheet.xml"));
    EXPECT_FALSE(zip.write(part));
    EXPECT_TRUE(zip.error().contains(QStringLiteral("temporäre Datei"))) << zip.error().toStdString();
    EXPECT_FALSE(zip.endEntry());
    EXPECT_FALSE(zip.finish());
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);

    PackedPart closed;
    closed.close();
    EXPECT_TRUE(closed.add(std::string(100, 'x')).empty());
    EXPECT_FALSE(closed.error().isEmpty()) << "bytes after the end are refused";
}

TEST(ZipArchive, AFullDiskFailsWithItsMessage) {
    const QByteArray big = sheetLikeData(3 * 1024 * 1024, 4);
    // Full in the first header, amid the packed data, in the directory.
    for (const qint64 room : {qint64(10), qint64(100 * 1024), qint64(0)}) {
        SCOPED_TRACE(room);
        QBuffer probe;
        probe.open(QIODevice::WriteOnly);
        // Stops at the first call that fails and returns false, so one result covers header, data
        // and directory, wherever the device fills up.
        const auto fill = [&big](ZipWriter& zip) {
            bool ok = zip.beginEntry("sheet.xml");
            for (qsizetype at = 0; ok && at < big.size(); at += 100000)
                ok = zip.write(big.constData() + at, std::min<qsizetype>(100000, big.size() - at));
            return ok && zip.endEntry() && zip.finish();
        };
        qint64 limit = room;
        // 0 is no real room but a mark: the archive is first written whole to learn its size. The
        // closing record takes 22 bytes, so a limit 10 bytes short falls inside it.
        if (room == 0) { // just short of the whole archive
            ZipWriter whole(probe);
            ASSERT_TRUE(fill(whole));
            limit = probe.size() - 10;
        }
        FullDevice device(limit);
        ZipWriter zip(device);
        EXPECT_FALSE(fill(zip));
        EXPECT_TRUE(zip.error().contains(QStringLiteral("kein Platz mehr"))) << zip.error().toStdString();
        EXPECT_FALSE(zip.addEntry("later.xml", "x")) << "nothing more after a failure";
    }
}

TEST(ZipArchive, ReadsWhatOtherToolsWriteAndRefusesWhatItCannot) {
    const QByteArray content = sheetLikeData(50000, 3);
    const QByteArray plain = makeZip({{QStringLiteral("xl/workbook.xml"), content}});
    const qsizetype central = centralEntry(plain);
    ASSERT_GT(central, 0);
    // The packed size comes from the directory entry, the length of the name from the local header
    // at the very start. The name begins at 30, so with 15 characters the data begins at 45, given
    // no extra field between them.
    const quint32 packed = qFromLittleEndian<quint32>(plain.constData() + central + 20);
    const qsizetype nameLength = qFromLittleEndian<quint16>(plain.constData() + 26);

    // A comment after the directory.
    QByteArray commented = plain;
    // The last two bytes of an archive without a comment are the comment's length; "written
    // elsewhere" has 17 characters.
    qToLittleEndian<quint16>(17, commented.data() + commented.size() - 2);
    commented += "written elsewhere";

    // Sizes and checksum in a data descriptor after the data, the local header without them.
    QByteArray described = plain.left(30 + nameLength + packed);
    // Bit 3 says that a descriptor follows the data. The 12 bytes zeroed next are the checksum and
    // both sizes, so a reader that trusts the local header finds no data.
    qToLittleEndian<quint16>(1 << 3, described.data() + 6);
    memset(described.data() + 14, 0, 12);
    QByteArray descriptor(16, '\0');
    qToLittleEndian<quint32>(0x08074b50, descriptor.data());
    // The directory entry holds checksum, packed size and full size in the descriptor's order, so
    // one copy of 12 bytes fills it after the signature.
    memcpy(descriptor.data() + 4, plain.constData() + central + 16, 12);
    described += descriptor;
    QByteArray directory = plain.mid(central);
    qToLittleEndian<quint16>(1 << 3, directory.data() + 8);
    const qsizetype end = directory.lastIndexOf(QByteArray("PK\x05\x06", 4));
    // The directory now starts behind the descriptor, and the closing record must say so.
    // `described` has not yet taken the directory in, so its size is that start. The entry's own
    // offset still holds, as the local header stays in front.
    qToLittleEndian<quint32>(quint32(described.size()), directory.data() + end + 16);
    described += directory;

    // Changes two bytes of the directory entry only, 8 being its flags and 10 its method. The
    // local header keeps its old values, so the expected refusals rest on the directory.
    const auto patched = [&](int at, quint16 value) {
        QByteArray z = plain;
        qToLittleEndian<quint16>(value, z.data() + central + at);
        return z;
    };
    QByteArray badChecksum = plain;
    // One bit of the stored checksum changes while the data stays whole: it unpacks without error,
    // and only the comparison can fail.
    badChecksum[central + 16] = char(badChecksum[central + 16] ^ 1);
    QByteArray flipped = plain;
    // Hits the middle of the packed data. Whether unpacking breaks off or yields wrong bytes that
    // fail the checksum, the kind is the same.
    flipped[30 + nameLength + packed / 2] = char(flipped[30 + nameLength + packed / 2] ^ 0x55);

    const struct {
        const char* what;
        QByteArray archive;
        ReadProblem::Kind kind; // of reading the entry; None: read back whole
    } cases[] = {
        {"as written", plain, ReadProblem::Kind::None},
        {"with a comment", commented, ReadProblem::Kind::None},
        {"with a data descriptor", described, ReadProblem::Kind::None},
        {"encrypted", patched(8, 1), ReadProblem::Kind::Password},
        {"AES", patched(10, 99), ReadProblem::Kind::Password},
        {"bzip2", patched(10, 12), ReadProblem::Kind::Unsupported},
        {"checksum wrong", badChecksum, ReadProblem::Kind::Damaged},
        {"data damaged", flipped, ReadProblem::Kind::Damaged},
        {"declared shorter",
         [&] {
             QByteArray z = plain;
             // The data unpacks to 50000 bytes where the directory now promises 100.
             qToLittleEndian<quint32>(100, z.data() + central + 24);
             return z;
         }(),
         ReadProblem::Kind::Damaged},
        {"data cut off",
         [&] {
             QByteArray z = plain;
             // The data starts behind the local header, so a packed size as large as the whole
             // archive must reach past its end.
             qToLittleEndian<quint32>(quint32(plain.size()), z.data() + central + 20);
             return z;
         }(),
         ReadProblem::Kind::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZipReader reader;
        ReadProblem problem;
        // Opening succeeds even for the damaged cases; their problem appears when the entry is
        // read.
        ASSERT_TRUE(reader.open(c.archive, problem)) << problem.detail.toStdString();
        const auto back = reader.read(QStringLiteral("XL/Workbook.xml"), problem); // found without regard to case
        EXPECT_EQ(problem.kind, c.kind) << problem.detail.toStdString();
        if (c.kind == ReadProblem::Kind::None)
            EXPECT_TRUE(back && *back == content);
        else
            EXPECT_FALSE(back);
    }

    ZipReader reader;
    ReadProblem problem;
    // Five bytes less leave 17 of the closing record's 22: its signature is still found, but the
    // record is cut short.
    EXPECT_FALSE(reader.open(plain.left(plain.size() - 5), problem));
    EXPECT_EQ(problem.kind, ReadProblem::Kind::Damaged);
    EXPECT_TRUE(problem.detail.contains(QStringLiteral("unvollständig"))) << problem.detail.toStdString();
}
