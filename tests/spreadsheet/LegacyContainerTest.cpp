// The compound-file container and the BIFF checks that run before freexl.

#include "SheetTestSupport.h"
#include "platform/spreadsheet/Workbook.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace hv;
using namespace sheettest;

namespace {

// A record is a four-byte header, type then body length as little-endian 16-bit numbers, followed
// by the body. The length field limits a body to 65535 bytes.
QByteArray record(quint16 type, const QByteArray& body) {
    QByteArray r(4, '\0');
    qToLittleEndian<quint16>(type, r.data());
    qToLittleEndian<quint16>(quint16(body.size()), r.data() + 2);
    return r + body;
}

QByteArray biff8Bof() {
    QByteArray body(16, '\0');
    // Version 0x0600 with type 0x0005 announces the globals part of a BIFF8 workbook; the other
    // bytes stay zero.
    qToLittleEndian<quint16>(0x0600, body.data());
    qToLittleEndian<quint16>(0x0005, body.data() + 2);
    return record(0x0809, body);
}

QByteArray dimensions(quint32 rows, quint16 columns) {
    // The first row (offset 0) and first column (offset 8) stay zero, so the end values written
    // here are also the claimed row and column counts.
    QByteArray body(14, '\0');
    qToLittleEndian<quint32>(rows, body.data() + 4);
    qToLittleEndian<quint16>(columns, body.data() + 10);
    return record(0x0200, body);
}

QByteArray sstClaiming(quint32 strings) {
    QByteArray body(8, '\0');
    // Total and unique string counts are both set, but no string data follows the eight bytes, so
    // a large count cannot be true.
    qToLittleEndian<quint32>(strings, body.data());
    qToLittleEndian<quint32>(strings, body.data() + 4);
    return record(0x00FC, body);
}

// Two streams of 4096 bytes: sectors 2..9 and 10..17; FAT entry i at 512 + 4 i.
QByteArray twoStreams() {
    return makeCompoundFile({{QStringLiteral("Workbook"), biff8Bof() + record(0x000A, {})},
                             {QStringLiteral("Other"), QByteArray(4096, 'o')}});
}

void setFat(QByteArray& cf, int index, quint32 value) {
    // Sector 0, the FAT, starts right after the 512-byte header. Entry 9, for example, lies at 512
    // + 36 = 548.
    qToLittleEndian<quint32>(value, cf.data() + 512 + 4 * index);
}

} // namespace

TEST(LegacyContainer, RefusedBeforeFreexlSeesThem) {
    QByteArray doubleUse = twoStreams();
    setFat(doubleUse, 9, 10); // the workbook chain runs on into the other stream
    QByteArray outside = twoStreams();
    // The file has 18 sectors, 0 to 17, so a link to 100000 points far past its end.
    setFat(outside, 5, 100000);
    QByteArray loop = twoStreams();
    // Sector 9 normally ends the workbook chain. Leading it back to 2 makes 2..9 a ring, which is
    // reported like a sector used twice.
    setFat(loop, 9, 2);
    QByteArray badHeader = twoStreams();
    // Offset 30 holds the sector size as a power of two: 9 means 512 bytes, 7 would mean 128.
    qToLittleEndian<quint16>(7, badHeader.data() + 30);
    QByteArray longStream = twoStreams();
    // The directory starts at 1024, after header and FAT. Skipping the 128-byte root entry and
    // going 120 bytes into the next one reaches the size of the "Workbook" stream.
    qToLittleEndian<quint32>(50000000, longStream.data() + 512 + 512 + 128 + 120);

    // Each case must fail for its own reason, so each names a piece of the expected German
    // message. The cut at 2000 bytes falls inside sector 2, which covers bytes 1536 to 2047, so
    // header, FAT and directory are still whole.
    const struct {
        const char* what;
        QByteArray data;
        const char* expectedText;
    } cases[] = {
        {"sector in two chains", doubleUse, "doppelt belegt"},
        {"chain leaving the file", outside, "außerhalb"},
        {"chain running in a circle", loop, "doppelt belegt"},
        {"cut-off file", twoStreams().left(2000), "beschädigt"},
        {"bad sector size", badHeader, "Dateikopf"},
        {"stream longer than the file", longStream, "länger als die Datei"},
        {"no workbook stream", makeCompoundFile({{QStringLiteral("WordDocument"), QByteArray(100, 'w')}}),
         "keine Excel-Arbeitsmappe"},
        {"encrypted workbook (FILEPASS)",
         makeCompoundFile({{QStringLiteral("Workbook"), biff8Bof() + record(0x002F, QByteArray(54, '\1'))}}),
         "kennwortgeschützt"},
        {"dimensions of billions of cells",
         makeCompoundFile({{QStringLiteral("Workbook"), biff8Bof() + dimensions(0xFFFFFFF0u, 256)}}), "zu groß"},
        {"string table claiming more strings than bytes",
         makeCompoundFile({{QStringLiteral("Workbook"), biff8Bof() + sstClaiming(0x7FFFFFFF)}}), "beschädigt"},
        {"raw BIFF4 file claiming 65535 x 255 cells",
         record(0x0409, QByteArray(6, '\0')) + record(0x0200, QByteArray::fromHex("0000ffff0000ff000000")), "zu groß"},
        {"sheet size stated twice (freexl would allocate and lose both)",
         record(0x0409, QByteArray(6, '\0')) + record(0x0200, QByteArray::fromHex("0000100000000a000000")) +
             record(0x0200, QByteArray::fromHex("0000100000000a000000")),
         "mehrfach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(readWorkbookData(c.data, QStringLiteral("alt.xls"), &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expectedText))) << error.toStdString();
        // The data comes from memory; the name passed in serves the message, which must tell the
        // user which file was refused.
        EXPECT_TRUE(error.contains(QStringLiteral("alt.xls"))) << error.toStdString();
    }
}

TEST(LegacyContainer, FixtureReadFromMemoryMatchesReadFromFile) {
    QFile f(fixture(QStringLiteral("simple2003.xls")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString error;
    const auto fromMemory = readWorkbookData(f.readAll(), QStringLiteral("simple2003.xls"), &error);
    ASSERT_TRUE(fromMemory) << error.toStdString();
    const auto fromFile = readWorkbook(fixture(QStringLiteral("simple2003.xls")), &error);
    ASSERT_TRUE(fromFile) << error.toStdString();
    // Equal sheet names are asserted first, because the loop below goes through the rows of the
    // first sheet in both workbooks.
    ASSERT_EQ(fromMemory->sheetNames(), fromFile->sheetNames());
    for (int r = 0; r < fromFile->sheets[0].rowCount(); ++r)
        EXPECT_EQ(fromMemory->sheets[0].row(r), fromFile->sheets[0].row(r));
}
