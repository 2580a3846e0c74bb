// Tables built byte by byte: header layouts of every version, block sizes and
// chain orders, memo block kinds, encryption markers, the rarer field types
// and how all of it looks in JSON.

#include "SyntheticTable.h"

#include "platform/Codepage.h"
#include "platform/paradox/ParadoxJson.h"
#include "platform/paradox/ParadoxReader.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTime>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace hv::paradox;
using namespace hvtest::px;

namespace {

// The code pages used here store one byte per character, so cutting the result after ten bytes
// also cuts it after ten characters.
QByteArray cp(const QString& text, int codepage) {
    return hv::encodeCodepage(text, codepage).value();
}

// Joins field values into one record. The total must equal Table::rowSize(), because build()
// places records by their real length while the header and the last-record offset count in
// rowSize(): a short record would shift the ones behind it.
QByteArray join(const QList<QByteArray>& parts) {
    QByteArray out;
    for (const QByteArray& p : parts)
        out += p;
    return out;
}

TEST(ParadoxSynthetic, HeaderLayoutOfEveryVersion) {
    struct Case {
        int id;
        const char* version;
        // Follows Table::header(), which writes a code page and a sort order only from id 5 on.
        bool storesCodepage;
    };
    // Several ids share one version name: 5 and 9 are both reported as 4, and 10 and 11 both as 5.
    const Case cases[] = {{3, "3.0", false}, {4, "3.5", false}, {5, "4", true}, {9, "4", true},
                          {10, "5", true},   {11, "5", true},   {12, "7", true}};
    // The letters ő and ű exist in code page 1250 but not in 1252, so reading with the wrong page
    // can't give this text. Its 22 characters fit the field of 25.
    const QString text = QStringLiteral("Árvíztűrő tükörfúrógép");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Table t;
        t.version = c.id;
        t.fileType = 0;
        t.keyFields = 1;
        t.codepage = 1250;
        t.sortOrder = "ANHUNGAR";
        t.fields = {{0x01, 25, cp("Név", 1250)},
                    {0x03, 2, "Db"},
                    {0x04, 4, cp("Sorszám", 1250)},
                    {0x06, 8, cp("Ár", 1250)},
                    {0x02, 4, cp("Dátum", 1250)}};
        // The second record has only zero bytes after its text. They mean blank in the short,
        // long, number and date fields, where a stored zero looks different.
        t.blocks = {{join({alpha(cp(text, 1250), 25), shortValue(5), longValue(123456), doubleValue(2.5),
                           dateValue(QDate(2001, 2, 3))}),
                     join({alpha("Z", 25), blank(2), blank(4), blank(8), blank(4)})}};
        const QByteArray file = t.build();

        // Tables without a code page are read with the one the caller names.
        ReaderOptions options;
        options.fallbackCodepage = 1250;
        ParadoxReader r;
        // The second argument is the content of the memo file, and nullopt says there is none.
        ASSERT_TRUE(r.openData(file, std::nullopt, "synth.db", options)) << qPrintable(r.errorString());
        const TableInfo& info = r.info();
        EXPECT_EQ(info.version, QLatin1String(c.version));
        EXPECT_EQ(info.fileVersionId, c.id);
        EXPECT_EQ(info.codepage, 1250);
        // 0 stands for a header that names no code page, even though the reader is working with
        // 1250.
        EXPECT_EQ(info.storedCodepage, c.storesCodepage ? 1250 : 0);
        EXPECT_EQ(info.sortOrder, c.storesCodepage ? QStringLiteral("ANHUNGAR") : QString());
        EXPECT_EQ(info.keyFieldCount, 1);
        EXPECT_EQ(info.tableName, "synth.db");
        ASSERT_EQ(info.fields.size(), 5);
        EXPECT_EQ(info.fields[0].name, QStringLiteral("Név"));
        // Case is ignored for accented letters too: SORSZÁM finds Sorszám.
        EXPECT_EQ(info.fieldIndex(QStringLiteral("SORSZÁM")), 2);
        EXPECT_EQ(info.fieldIndex(QStringLiteral("dátum")), 4);
        const QList<QVariantList> rows = r.readAll();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0], (QVariantList{text, 5, 123456, 2.5, QDate(2001, 2, 3)}));
        for (int i = 1; i < 5; ++i)
            EXPECT_FALSE(rows[1][i].isValid()) << i;
        // Naming a fallback doesn't silence the reader: a table without a code page still gives
        // one warning.
        EXPECT_EQ(r.warnings().size(), c.storesCodepage ? 0 : 1);

        // Without a fallback the reader says which code page it used instead.
        if (!c.storesCodepage) {
            // A new reader without options, so nothing from the fallback above carries over. It
            // has to settle on 1252.
            ParadoxReader plain;
            ASSERT_TRUE(plain.openData(file, std::nullopt, "synth.db"));
            EXPECT_EQ(plain.info().codepage, 1252);
            ASSERT_EQ(plain.warnings().size(), 1);
            EXPECT_TRUE(plain.warnings().first().contains("no code page"));
        }
    }
}

TEST(ParadoxSynthetic, FieldNamesInTheTablesCodepage) {
    struct Case {
        int codepage;
        // The literals below are split before the e, because e is a hex digit and \xE1e would be
        // read as one escape.
        QByteArray name;
    };
    // "Größe" as a DOS and a Windows table store it.
    const Case cases[] = {{850, "Gr\x94\xE1"
                                "e"},
                          {852, "Gr\x94\xE1"
                                "e"},
                          {1252, "Gr\xF6\xDF"
                                 "e"},
                          {1250, "Gr\xF6\xDF"
                                 "e"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codepage);
        Table t;
        t.codepage = c.codepage;
        // The accented name stands between two plain ones, so a wrong name length would also spoil
        // the name after it. The last name has no letter at all.
        t.fields = {{0x04, 4, "Unit Price"}, {0x04, 4, c.name}, {0x01, 10, "#"}};
        t.blocks = {{join({longValue(1), longValue(2), alpha("x", 10)})}};
        ParadoxReader r;
        ASSERT_TRUE(r.openData(t.build(), std::nullopt, "names.db")) << qPrintable(r.errorString());
        EXPECT_EQ(r.fields()[0].name, "Unit Price");
        EXPECT_EQ(r.fields()[1].name, QStringLiteral("Größe"));
        EXPECT_EQ(r.info().fieldIndex(QStringLiteral("GRÖßE")), 1);
        EXPECT_EQ(r.fields()[2].name, "#");
    }
}

TEST(ParadoxSynthetic, BlockSizesChainOrderAndStaleRecords) {
    // Always 100 bytes, 96 of text and 4 of number, which the block arithmetic below relies on.
    auto record = [](int i) { return alpha("row " + QByteArray::number(i), 96) + longValue(i); };
    for (int kb : {1, 2, 3, 4, 8, 16, 32}) {
        SCOPED_TRACE(kb);
        Table t;
        t.blockKb = kb;
        t.fields = {{0x01, 96, "Text"}, {0x04, 4, "N"}};
        // A block starts with 6 bytes of its own, and the rest is filled with whole records: 1 KB
        // holds (1024 - 6) / 100 = 10, and 32 KB holds 327.
        const int perBlock = (kb * 1024 - 6) / 100;
        int n = 0;
        // Counts on through n from one call to the next. The calls stand in a braced list, which
        // C++ evaluates from left to right, so the row numbers follow the chain.
        auto block = [&](int count) {
            QList<QByteArray> b;
            for (int i = 0; i < count; ++i)
                b << record(n++);
            return b;
        };
        // The chain runs back and forth through the file and holds an empty
        // block; a freed block and the bytes after each block's last record
        // hold rows deleted earlier, which must not come back.
        t.blocks = {block(perBlock), block(perBlock - 1), {}, block(perBlock), block(2)};
        // Chain block 0 is the fourth block in the file and chain block 1 the first. Read in file
        // order, a table of 1 KB blocks would begin with row 10 instead of row 0.
        t.slots = {4, 1, 5, 2, 3};
        t.freeBlocks = {{record(-1), record(-2)}};
        // build() adds this only where 100 bytes are still free. The full blocks have no room,
        // while the block with perBlock - 1 records has space for exactly this one, and the empty
        // block starts with it.
        t.leftover = record(-3);
        // Has to follow the blocks, since n is final only once they are built. With 1 KB blocks n
        // is 10 + 9 + 10 + 2 = 31 and the header claims 38.
        t.headerRecordCount = n + 7; // deletions the header did not count
        ParadoxReader r;
        ASSERT_TRUE(r.openData(t.build(), std::nullopt, "blocks.db")) << qPrintable(r.errorString());
        EXPECT_EQ(r.info().blockSize, kb * 1024);
        EXPECT_EQ(r.info().recordCount, n + 7);
        // rowCount() is what the chain really holds, while recordCount repeats the header. Loops
        // over the rows must rely on the first.
        ASSERT_EQ(r.rowCount(), n);
        int expected = 0;
        r.forEachRow([&](const Record& rec) {
            // The running number proves both order and completeness: a stale record would bring a
            // negative number, and a skipped block a jump.
            EXPECT_EQ(rec.integer(1), expected);
            EXPECT_EQ(rec.text(0), QStringLiteral("row %1").arg(expected));
            ++expected;
            return true;
        });
        EXPECT_EQ(expected, n);
        ASSERT_EQ(r.warnings().size(), 1);
        EXPECT_TRUE(r.warnings().first().contains(QStringLiteral("header counts %1 rows").arg(n + 7)));
    }
}

TEST(ParadoxSynthetic, MemoAndBlobBlocksOfEveryKind) {
    const QString shortText = QStringLiteral("Rövid jegyzet: ő és ű, több mint tíz betű.");
    QByteArray binary;
    // Starts with a zero byte and wraps past 255 at i = 37, so the value survives only if it is
    // treated as raw bytes and not as text that ends at zero.
    for (int i = 0; i < 40; ++i)
        binary += char(i * 7);
    // Exactly one unit of 16 bytes. The stored remainder is then 16 % 16 = 0, which must be read
    // as a full last unit and not as an empty one.
    const QByteArray sixteen(16, 'q');
    QString longText;
    // Ends a little above 5000 characters, which is more than one chunk of 4096 bytes and less
    // than two.
    while (longText.size() < 5000)
        longText += QStringLiteral("Hosszú memó sora %1.\r\n").arg(longText.size());
    QByteArray picture(300, '\xAB');

    MemoFile mb;
    // The pieces get the modifiers 7, 8 and 9, which the second record repeats. The block lies
    // right behind the header at 4096, so the pointers are 4096, 4097 and 4098.
    const QList<quint32> shared = mb.addShared({cp(shortText, 1250), binary, sixteen}, 7);
    mb.addFree();
    // Taken before anything else is added, while the freed block is still the last one in the
    // file. Here that is offset 8192.
    const quint32 freeBlock = quint32(mb.bytes.size() - 4096);
    // A block of its own is marked by 0xFF in the low byte: it begins at 12288 (0x3000), so the
    // pointer is 0x30FF. It fills two chunks, which puts the graphic at 0x50FF.
    const quint32 single = mb.addSingle(cp(longText, 1250), 3);
    const quint32 graphic = mb.addSingle(picture, 1);

    Table t;
    t.codepage = 1250;
    // The size of these fields is the leader plus 10 bytes for pointer, length and modifier, so 20
    // leaves a leader of 10 bytes, 15 leaves 5 and 10 leaves none.
    t.fields = {{0x04, 4, "Id"}, {0x0C, 20, "Notiz"}, {0x0D, 10, "Daten"}, {0x0E, 15, "Format"}, {0x10, 10, "Bild"}};
    const QByteArray noBlob = blank(10), noFormat = blank(15);
    const QByteArray lead = cp(shortText, 1250).left(10);
    t.blocks = {{
        // A memo short enough to live in the record only.
        join({longValue(1), blobValue("kurz", 20, 0, 4, 0), noBlob, noFormat, noBlob}),
        // Pieces of a shared block, and a graphic in a block of its own.
        join({longValue(2), blobValue(lead, 20, shared[0], quint32(cp(shortText, 1250).size()), 7),
              blobValue({}, 10, shared[1], 40, 8), blobValue("qqqqq", 15, shared[2], 16, 9),
              blobValue({}, 10, graphic, 300, 1)}),
        // A memo over two 4 KB chunks.
        join({longValue(3), blobValue(cp(longText, 1250).left(10), 20, single, quint32(cp(longText, 1250).size()), 3),
              noBlob, noFormat, noBlob}),
        // A pointer to a freed block: only the leader can be read.
        join({longValue(4), blobValue(lead, 20, freeBlock, 100, 2), noBlob, noFormat, noBlob}),
        join({longValue(5), blank(20), noBlob, noFormat, noBlob}),
    }};
    ParadoxReader r;
    ASSERT_TRUE(r.openData(t.build(), mb.bytes, "memo.db")) << qPrintable(r.errorString());
    const QList<QVariantList> rows = r.readAll();
    ASSERT_EQ(rows.size(), 5);
    // The zero bytes that pad the leader to ten are not part of the memo.
    EXPECT_EQ(rows[0][1], "kurz");
    EXPECT_FALSE(rows[0][2].isValid());
    EXPECT_EQ(rows[1][1], shortText);
    EXPECT_EQ(rows[1][2].toByteArray(), binary);
    EXPECT_EQ(rows[1][3].toByteArray(), sixteen);
    EXPECT_EQ(rows[1][4].toByteArray(), picture);
    EXPECT_EQ(rows[2][1], longText);
    // The damaged memo costs only its own tail: the row keeps the ten characters of the leader,
    // and the rows after it are still read.
    EXPECT_EQ(rows[3][1], shortText.left(10));
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(rows[4][i].isValid()) << i;
    // The warning names the memo file, derived from the table's name, and counts rows from 1, so
    // rows[3] is row 4.
    ASSERT_EQ(r.warnings().size(), 1);
    EXPECT_TRUE(r.warnings().first().contains("memo.mb")) << qPrintable(r.warnings().first());
    EXPECT_TRUE(r.warnings().first().contains("row 4")) << qPrintable(r.warnings().first());
}

TEST(ParadoxSynthetic, EncryptedTablesOfEachGenerationAreRefused) {
    struct Case {
        int version;
        quint32 encryption1;
        quint32 encryption2;
        // Expected result of the open. The same word can mean different things: 0xff00ff00 at 0x25
        // is normal from id 5 on, where the word at 0x5c decides.
        bool readable;
    };
    const Case cases[] = {
        {3, 0, 0, true},
        {3, 0x1234abcd, 0, false}, // before version 4: the word at 0x25
        {4, 0x00000001, 0, false},
        {9, 0xff00ff00, 0, true}, // from version 4: the word at 0x5c
        {9, 0xff00ff00, 0x0a25e09a, false},
        {12, 0xff00ff00, 0x5eed, false},
        {12, 0xff00ff00, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.encryption1);
        Table t;
        t.version = c.version;
        t.encryption1 = c.encryption1;
        t.encryption2 = c.encryption2;
        t.fields = {{0x01, 8, "Secret"}};
        // The record is plain text in each case, so a refusal can come only from the words in the
        // header.
        t.blocks = {{alpha("plain", 8)}};
        ParadoxReader r;
        // One check for both outcomes, so an ordinary table that is refused fails the test just
        // like a locked one that opens.
        EXPECT_EQ(r.openData(t.build(), std::nullopt, "locked.db"), c.readable);
        if (!c.readable) {
            EXPECT_TRUE(r.errorString().startsWith("locked.db: "));
            EXPECT_TRUE(r.errorString().contains("password"));
        }
    }
}

// The rarer types, their extremes, and the JSON form of every value.
TEST(ParadoxSynthetic, RareTypesAndTheirJson) {
    Table t;
    t.tableName = "types.db";
    t.autoIncrement = 7;
    t.keyFields = 1;
    t.fileType = 0;
    // The size of a BCD field is its number of decimals, 0, 2 or 32 here. In the record each of
    // them takes 17 bytes.
    t.fields = {{0x16, 4, "Id"},    {0x01, 255, "Hosszú"}, {0x18, 5, "Bytes"}, {0x17, 0, "Bcd0"},
                {0x17, 2, "Bcd2"},  {0x17, 32, "Bcd32"},   {0x05, 8, "Money"}, {0x14, 4, "Time"},
                {0x15, 8, "Stamp"}, {0x02, 4, "Day"},      {0x09, 1, "Ok"},    {0x03, 2, "Small"}};
    // The literal above is UTF-8 in the source, so the name is replaced by its bytes in the
    // table's code page.
    t.fields[1].name = cp(QStringLiteral("Hosszú"), 1252);
    const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 14, 15, 16), Qt::UTC);
    // A timestamp is stored as days times milliseconds per day plus the time of day. 13:14:15.016
    // adds 47655016 ms, and the odd 16 ms show whether the reader keeps fractions of a second.
    const double stampMs = double(stamp.date().toJulianDay() - fmt::kJulianDayBeforeDayOne) * fmt::kMsPerDay +
                           QTime(0, 0).msecsTo(stamp.time());
    // Day -366 is 31 December of 2 BC, ISO year -0001.
    const double beforeYearOneMs = -366.0 * fmt::kMsPerDay + 3600000.0;
    // The first record holds extremes, such as the last millisecond of a day. The second sets
    // zeros beside blanks: a BCD zero carries a sign byte and money zero isn't stored as zero
    // bytes, so both differ from blank().
    t.blocks = {{
        join({longValue(1), QByteArray(255, 'x'), QByteArray("\x01\x00\x02\x00\xff", 5), bcdValue(false, "12345", 0),
              bcdValue(true, "12345", 2), bcdValue(false, "5", 32), doubleValue(19.99), longValue(86399999),
              doubleValue(stampMs), dateValue(QDate(1, 1, 1)), logicalValue(false), shortValue(-32767)}),
        join({longValue(7), blank(255), blank(5), bcdValue(false, "0", 0), blank(17), blank(17), doubleValue(0.0),
              longValue(0), doubleValue(beforeYearOneMs), longValue(-366), blank(1), shortValue(0)}),
    }};
    ParadoxReader r;
    ASSERT_TRUE(r.openData(t.build(), std::nullopt, "types.db")) << qPrintable(r.errorString());
    const QList<QVariantList> rows = r.readAll();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1].toString(), QString(255, QLatin1Char('x')));
    EXPECT_EQ(rows[0][3], 12345.0);
    EXPECT_DOUBLE_EQ(rows[0][4].toDouble(), -123.45);
    // A single 5 in the last of 32 decimal places. Losing or shifting one digit would change the
    // result by a factor of ten or give zero.
    EXPECT_DOUBLE_EQ(rows[0][5].toDouble(), 5e-32);
    EXPECT_EQ(rows[0][7].toTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(rows[0][8].toDateTime(), stamp);

    const QJsonObject doc = tableToJson(r);
    // The streamed form is the same document, with the messages at its end.
    QByteArray streamed;
    writeTableJson(r, {{"messages", QJsonArray{"Hinweis \"1\"\n"}}}, [&](QByteArrayView b) {
        streamed += b.toByteArray();
        return true;
    });
    QJsonParseError parse;
    const QJsonObject streamedDoc = QJsonDocument::fromJson(streamed, &parse).object();
    // Checked before the objects are compared, because a parse error would give an empty object
    // and a less helpful message. The quotes and the line break in the message test the escaping.
    EXPECT_EQ(parse.error, QJsonParseError::NoError) << parse.errorString().toStdString();
    QJsonObject withMessages = doc;
    withMessages.insert("messages", QJsonArray{"Hinweis \"1\"\n"});
    EXPECT_EQ(streamedDoc, withMessages);
    EXPECT_EQ(doc["version"].toString(), "7");
    EXPECT_EQ(doc["codepage"].toInt(), 1252);
    EXPECT_EQ(doc["recordCount"].toInt(), 2);
    EXPECT_EQ(doc["keyFields"].toArray(), QJsonArray{"Id"});
    // The header stores 7, the last number used, and the next one is 7 + 1.
    EXPECT_EQ(doc["nextAutoIncrement"].toInt(), 8);
    const QJsonArray fields = doc["fields"].toArray();
    ASSERT_EQ(fields.size(), 12);
    EXPECT_EQ(fields[1].toObject(), (QJsonObject{{"name", "Hosszú"}, {"type", "Alpha"}, {"size", 255}}));
    // size is the 17 bytes in the record, and the decimals have a key of their own. Since whole
    // objects are compared, the Alpha field above must not have that key.
    EXPECT_EQ(fields[4].toObject(), (QJsonObject{{"name", "Bcd2"}, {"type", "BCD"}, {"size", 17}, {"decimals", 2}}));
    const QJsonArray rowsJson = doc["rows"].toArray();
    ASSERT_EQ(rowsJson.size(), 2);
    const QJsonArray first = rowsJson[0].toArray();
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(first[2], "AQACAP8="); // base64
    EXPECT_EQ(first[3], 12345);
    EXPECT_EQ(first[4], -123.45);
    EXPECT_EQ(first[6], 19.99);
    EXPECT_EQ(first[7], "23:59:59.999");
    // Written without a zone mark, although the QDateTime is in UTC.
    EXPECT_EQ(first[8], "2024-02-29T13:14:15.016");
    EXPECT_EQ(first[9], "0001-01-01");
    EXPECT_EQ(first[10], false);
    EXPECT_EQ(first[11], -32767);
    const QJsonArray second = rowsJson[1].toArray();
    // Blanks become null and zeros stay 0 or midnight, so a reader of the JSON can still tell them
    // apart.
    const QJsonArray expected{7,
                              QJsonValue(),
                              QJsonValue(),
                              0,
                              QJsonValue(),
                              QJsonValue(),
                              0,
                              "00:00:00.000",
                              "-0001-12-31T01:00:00.000",
                              "-0001-12-31",
                              QJsonValue(),
                              0};
    EXPECT_EQ(second, expected);
}

TEST(ParadoxSynthetic, IsoDatesAroundYearOne) {
    struct Case {
        QDate date;
        const char* iso;
    };
    // QDate has no year 0: its year -1 is 1 BC, which ISO 8601 calls 0000, so years before 1 move
    // up by one and -2 becomes -0001. An invalid date gives a word instead of digits.
    const Case cases[] = {{QDate(1, 1, 1), "0001-01-01"},     {QDate(-1, 12, 31), "0000-12-31"},
                          {QDate(-2, 12, 31), "-0001-12-31"}, {QDate(9999, 12, 31), "9999-12-31"},
                          {QDate(1961, 3, 4), "1961-03-04"},  {QDate(), "invalid"}};
    for (const Case& c : cases)
        EXPECT_EQ(isoDate(c.date), QLatin1String(c.iso));
}

} // namespace
