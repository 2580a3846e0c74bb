// Tables written by ParadoxWriter, read back by ParadoxReader.

#include "ParadoxTestUtil.h"

#include "platform/paradox/ParadoxFiles.h"
#include "platform/paradox/ParadoxIndex.h"
#include "platform/paradox/ParadoxWriter.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

using namespace hv::paradox;

namespace {

// Writes tables into a temporary folder and checks what the reader and the primary index functions
// get back from them. Round trips go through write(), which needs the whole table to succeed, and
// single bad values go through refusal(), which hands back the writer's message. Tests that need
// finer control drive a ParadoxWriter themselves in the order create(), appendRow(), finish(), and
// read the file only after that. Messages are matched by fragments, so rewording an error in the
// writer can fail a test here.
const QList<FieldDef> kAllTypes = {
    {"Name", FieldType::Alpha, 30},   {"Small", FieldType::Short}, {"Big", FieldType::Long},
    {"Price", FieldType::Number},     {"Ok", FieldType::Logical},  {"Day", FieldType::Date},
    {"Id", FieldType::AutoIncrement},
};

class ParadoxWriterTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so tests never see each other's files
    // and may reuse names. The folder is deleted with the object.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes rows and expects success.
    void write(const QString& file, const QList<FieldDef>& fields, const QList<QVariantList>& rows,
               WriterOptions options = {}) {
        // An ASSERT leaves only write(), not the test that called it. After a failed write the
        // caller still runs on and reports further failures, so look at the first one.
        QString error;
        ASSERT_TRUE(ParadoxWriter::writeTable(path(file), fields, rows, options, &error)) << qPrintable(error);
    }
    // Writes one row and returns the refusal.
    QString refusal(const QList<FieldDef>& fields, const QVariantList& row, WriterOptions options = {}) {
        ParadoxWriter w;
        // Cases in one test share the name refused.db, so a table left by an earlier call must not
        // make create() fail.
        options.overwrite = true;
        // EXPECT and not ASSERT, because ASSERT macros return without a value and do not compile
        // in a function that returns a QString.
        EXPECT_TRUE(w.create(path("refused.db"), fields, options)) << qPrintable(w.errorString());
        EXPECT_FALSE(w.appendRow(row));
        return w.errorString();
    }
};

TEST_F(ParadoxWriterTest, AllTypesRoundTripWithBlanksZerosAndNegatives) {
    const QString hungarian = QStringLiteral("őrző ÁRVÍZTŰRŐ tükörfúrógép");
    // The numeric lows are -32767 and -2147483647, not one lower:
    // RefusesValuesItCannotStoreExactly expects -32768 to be out of range for a Short.
    const QList<QVariantList> rows = {
        {hungarian, 12, 123456789, 3.25, true, QDate(2024, 2, 29), 7},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {"zero", 0, 0, 0.0, false, QDate(1969, 12, 31), QVariant()},
        {"negative", -32767, -2147483647, -1e-300, false, QDate(1, 1, 1), 3},
        {QString(), -1, -1, -0.5, QVariant(), QDate(1583, 10, 15), 100},
    };
    write("all.db", kAllTypes, rows);

    ParadoxReader r;
    ASSERT_TRUE(r.open(path("all.db"))) << qPrintable(r.errorString());
    EXPECT_EQ(r.info().version, "7");
    // Nothing was set in WriterOptions, so these lines also pin down its defaults: code page 1250
    // and no key.
    EXPECT_EQ(r.info().codepage, 1250);
    EXPECT_EQ(r.info().storedCodepage, 1250);
    EXPECT_EQ(r.info().keyFieldCount, 0);
    EXPECT_EQ(r.info().tableName, "all.db");
    // The Ids end up as 7, 8, 9, 3 and 100, the 8 and 9 filled in for blanks, so the next number
    // is 101.
    EXPECT_EQ(r.info().nextAutoIncrement(), 101);
    EXPECT_TRUE(r.warnings().isEmpty()) << qPrintable(r.warnings().join('\n'));
    ASSERT_EQ(r.fields().size(), kAllTypes.size());
    for (int i = 0; i < kAllTypes.size(); ++i) {
        EXPECT_EQ(r.fields()[i].name, kAllTypes[i].name);
        EXPECT_EQ(r.fields()[i].type, kAllTypes[i].type);
    }
    // Name is the one definition in kAllTypes that gives a size, so only its size has something to
    // be compared with.
    EXPECT_EQ(r.fields()[0].size, 30);

    const QList<QVariantList> back = r.readAll();
    ASSERT_EQ(back.size(), rows.size());
    EXPECT_EQ(back[0], rows[0]);
    // Blank everywhere except the autoincrement, which numbers on from the last value.
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(back[1][i].isValid()) << i;
    // The row before holds 7, so this blank becomes 8 and the blank in the next row 9.
    EXPECT_EQ(back[1][6], 8);
    EXPECT_EQ(back[2], (QVariantList{"zero", 0, 0, 0.0, false, QDate(1969, 12, 31), 9}));
    EXPECT_EQ(back[3], rows[3]);
    EXPECT_FALSE(back[4][0].isValid()); // an empty text is blank
    EXPECT_EQ(back[4][1], -1);
    EXPECT_EQ(back[4][5], QDate(1583, 10, 15));
    EXPECT_FALSE(back[4][4].isValid());
    EXPECT_EQ(back[4][6], 100);
}

TEST_F(ParadoxWriterTest, OtherCodepagesAndFastAccessors) {
    WriterOptions options;
    options.codepage = 852;
    write("dos.db", {{"Text", FieldType::Alpha, 10}, {"N", FieldType::Long}}, {{"Ű és ő", 5}, {QVariant(), QVariant()}},
          options);
    ParadoxReader r;
    ASSERT_TRUE(r.open(path("dos.db")));
    EXPECT_EQ(r.info().codepage, 852);
    // Counts the callbacks, since the expectations inside the lambda would pass unnoticed if it
    // were never called.
    int seen = 0;
    r.forEachRow([&](const Record& rec) {
        if (rec.index() == 0) {
            EXPECT_EQ(rec.text(0), QStringLiteral("Ű és ő"));
            EXPECT_EQ(rec.integer(1), 5);
            // The same Long read as a double, without going through a QVariant.
            EXPECT_EQ(rec.number(1), 5.0);
            // A Long takes four bytes in the record.
            EXPECT_EQ(rec.raw(1).size(), 4);
        } else {
            EXPECT_TRUE(rec.isBlank(0));
            EXPECT_FALSE(rec.text(0).has_value());
            EXPECT_FALSE(rec.integer(1).has_value());
        }
        ++seen;
        return true;
    });
    EXPECT_EQ(seen, 2);
}

TEST_F(ParadoxWriterTest, KeyedTableWithPrimaryIndex) {
    const QList<FieldDef> fields = {
        {"BSNR", FieldType::Alpha, 15}, {"Text", FieldType::Alpha, 50}, {"PE", FieldType::Long}};
    // Enough rows for many data blocks.
    QList<QVariantList> rows;
    // The zero padding makes text order follow number order: A000009 sorts before A000010, while
    // unpadded A10 would sort before A9 and the writer would refuse the row as out of key order.
    for (int i = 0; i < 5000; ++i)
        rows << QVariantList{QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Leírás %1").arg(i),
                             i};
    WriterOptions options;
    options.keyFieldCount = 1;
    write("ARLISTA.DB", fields, rows, options);

    const QString px = findCompanionFile(path("ARLISTA.DB"), "px");
    ASSERT_FALSE(px.isEmpty());
    QString error;
    EXPECT_TRUE(checkPrimaryIndex(path("ARLISTA.DB"), &error)) << qPrintable(error);
    const auto index = readPrimaryIndex(hvtest::fileBytes(px), px, &error);
    ASSERT_TRUE(index.has_value()) << qPrintable(error);
    EXPECT_GT(index->leaves.size(), 10);
    int total = 0;
    // Each leaf entry carries a row count, so the sum shows that the index covers every row
    // exactly as often as the table holds it.
    for (const IndexEntry& e : index->leaves)
        total += e.count;
    EXPECT_EQ(total, 5000);

    ParadoxReader r;
    ASSERT_TRUE(r.open(path("ARLISTA.DB")));
    EXPECT_EQ(r.info().keyFieldCount, 1);
    EXPECT_EQ(r.info().fileType, 0);
    EXPECT_EQ(r.readAll(), rows);
    // The index opens as a table too.
    ParadoxReader pr;
    ASSERT_TRUE(pr.open(px)) << qPrintable(pr.errorString());
    EXPECT_TRUE(pr.info().isIndex());
    // The first index record starts with the lowest key, A000000, and must carry the same row
    // count as the first leaf from readPrimaryIndex(), so both ways of reading the index agree.
    EXPECT_EQ(pr.readAll().first(), (QVariantList{"A000000", 1, index->leaves.first().count, 0}));
}

TEST_F(ParadoxWriterTest, LargeKeyedTableGetsAnIndexTree) {
    // Short records and long keys: more data blocks than one index block can list.
    const QList<FieldDef> fields = {{"Key", FieldType::Alpha, 200}, {"N", FieldType::Short}};
    QList<QVariantList> rows;
    // The remainder keeps N within a Short: i runs to 39999, but 32767 is the highest value the
    // field takes. The keys are padded to stay in ascending order.
    for (int i = 0; i < 40000; ++i)
        rows << QVariantList{QStringLiteral("K%1").arg(i, 8, 10, QLatin1Char('0')), i % 1000};
    WriterOptions options;
    options.keyFieldCount = 1;
    write("big.db", fields, rows, options);
    QString error;
    EXPECT_TRUE(checkPrimaryIndex(path("big.db"), &error)) << qPrintable(error);
    const auto index = readPrimaryIndex(hvtest::fileBytes(path("big.px")), "big.px", &error);
    ASSERT_TRUE(index.has_value()) << qPrintable(error);
    // Two levels or more prove that the table was big enough to need a tree. If the row count or
    // key length shrinks, this is the check that fails.
    EXPECT_GE(index->info.indexLevels, 2);
    EXPECT_EQ(hvtest::readRows(path("big.db")).size(), 40000);
}

TEST_F(ParadoxWriterTest, KeyOrderIsEnforced) {
    const QList<FieldDef> fields = {{"G", FieldType::Long}, {"Name", FieldType::Alpha, 10}, {"X", FieldType::Number}};
    WriterOptions options;
    // The key is the first two fields, G and Name. X is outside it, so {3, "a", 2} clashes with
    // {3, "a", 1} although X differs.
    options.keyFieldCount = 2;
    ParadoxWriter w;
    ASSERT_TRUE(w.create(path("keyed.db"), fields, options));
    EXPECT_TRUE(w.appendRow({QVariant(), "a", 1})); // blank sorts first
    EXPECT_TRUE(w.appendRow({-5, "b", 1}));
    EXPECT_TRUE(w.appendRow({-5, "c", 1}));
    EXPECT_TRUE(w.appendRow({3, "a", 1}));
    EXPECT_FALSE(w.appendRow({3, "a", 2})); // duplicate
    // Row numbers in messages count attempts, not stored rows. Four rows were accepted, so this
    // refusal is row 5, and the next attempt is row 6 although row 5 was not stored.
    EXPECT_TRUE(w.errorString().contains("row 5"));
    EXPECT_TRUE(w.errorString().contains("same"));
    EXPECT_FALSE(w.appendRow({-7, "z", 2})); // backwards
    EXPECT_TRUE(w.errorString().contains("row 6"));
    EXPECT_TRUE(w.errorString().contains("key order"));
    EXPECT_TRUE(w.appendRow({3, "b", 2})); // the table goes on after a refusal
    ASSERT_TRUE(w.finish()) << qPrintable(w.errorString());
    const QList<QVariantList> rows = hvtest::readRows(path("keyed.db"));
    // Seven rows were offered and two refused, which leaves five.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[4], (QVariantList{3, "b", 2.0}));
    QString error;
    EXPECT_TRUE(checkPrimaryIndex(path("keyed.db"), &error)) << qPrintable(error);
}

TEST_F(ParadoxWriterTest, RefusesValuesItCannotStoreExactly) {
    const QList<FieldDef> fields = {{"BSNR", FieldType::Alpha, 5},  {"S", FieldType::Short},   {"L", FieldType::Long},
                                    {"N", FieldType::Number},       {"B", FieldType::Logical}, {"D", FieldType::Date},
                                    {"A", FieldType::AutoIncrement}};
    // A row with one bad value, the name of the field the message must blame, and a fragment of
    // the reason.
    struct Case {
        QVariantList row;
        const char* field;
        const char* says;
    };
    // The range cases sit right at the limits: 32768 is one above the highest Short, and 1 shifted
    // left by 31 is 2147483648, one above the highest Long. An explicit autoincrement of 0 is
    // refused, unlike a blank one, which gets a number.
    const Case cases[] = {
        {{"ABCDEF", 1, 1, 1, true, QDate(2000, 1, 1), 1}, "BSNR", "6 characters"},
        {{"őrző", 1, 1, 1, true, QDate(2000, 1, 1), 1}, "BSNR", "code page 1252"},
        {{"ok", 32768, 1, 1, true, QDate(2000, 1, 1), 1}, "S", "range"},
        {{"ok", -32768, 1, 1, true, QDate(2000, 1, 1), 1}, "S", "range"},
        {{"ok", 1.5, 1, 1, true, QDate(2000, 1, 1), 1}, "S", "whole number"},
        {{"ok", 1, qint64(1) << 31, 1, true, QDate(2000, 1, 1), 1}, "L", "range"},
        {{"ok", 1, "12x", 1, true, QDate(2000, 1, 1), 1}, "L", "whole number"},
        {{"ok", 1, 1, "abc", true, QDate(2000, 1, 1), 1}, "N", "not a number"},
        {{"ok", 1, 1, qQNaN(), true, QDate(2000, 1, 1), 1}, "N", "finite"},
        {{"ok", 1, 1, 1, "maybe", QDate(2000, 1, 1), 1}, "B", "true or false"},
        {{"ok", 1, 1, 1, true, "2000-13-01", 1}, "D", "not a date"},
        {{"ok", 1, 1, 1, true, QTime(1, 0), 1}, "D", "not a date"},
        {{"ok", 1, 1, 1, true, QDate(2000, 1, 1), 0}, "A", "range"},
    };
    WriterOptions options;
    // Code page 1252 has no ő, so "őrző" must fail here. Under the default 1250 its four
    // characters would encode and fit the five of the field.
    options.codepage = 1252;
    for (const Case& c : cases) {
        const QString error = refusal(fields, c.row, options);
        SCOPED_TRACE(error.toStdString());
        EXPECT_TRUE(error.contains("row 1")) << c.says;
        EXPECT_TRUE(error.contains(QStringLiteral("field \"%1\"").arg(c.field))) << c.says;
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << c.says;
    }
    // Two values for seven fields: the count itself is refused, so no field is named.
    EXPECT_TRUE(refusal(fields, {"too", "few"}).contains("2 values"));
}

TEST_F(ParadoxWriterTest, RefusesBadDefinitions) {
    struct Case {
        QList<FieldDef> fields;
        int keys;
        const char* says;
    };
    // For Bcd the third member is the number of decimals, not a length. "A" and "a" clash because
    // names are compared without regard to case, and the last case asks for two key fields in a
    // table of one.
    const Case cases[] = {
        {{}, 0, "1 to 255 fields"},
        {{{"A", FieldType::Alpha, 0}}, 0, "1 to 255 characters"},
        {{{"A", FieldType::Alpha, 256}}, 0, "1 to 255 characters"},
        {{{"A", FieldType::Memo, 20}}, 0, "cannot be written"},
        {{{"A", FieldType::Bytes, 0}}, 0, "1 to 255 bytes"},
        {{{"A", FieldType::Bcd, 33}}, 0, "0 to 32 decimals"},
        {{{"A", FieldType::Long}, {"a", FieldType::Long}}, 0, "used twice"},
        {{{"", FieldType::Long}}, 0, "no name"},
        {{{"ThisFieldNameIsFarTooLongForParadox", FieldType::Long}}, 0, "at most 25"},
        {{{"A", FieldType::Long}}, 2, "key fields"},
    };
    for (const Case& c : cases) {
        ParadoxWriter w;
        WriterOptions options;
        options.keyFieldCount = c.keys;
        EXPECT_FALSE(w.create(path("bad.db"), c.fields, options)) << c.says;
        EXPECT_TRUE(w.errorString().contains(QLatin1String(c.says))) << qPrintable(w.errorString());
        EXPECT_TRUE(w.errorString().contains("bad.db"));
    }
    ParadoxWriter w;
    WriterOptions options;
    // 936 is not among the supported code pages, so create() fails although the fields are fine.
    options.codepage = 936;
    EXPECT_FALSE(w.create(path("bad.db"), kAllTypes, options));
    EXPECT_FALSE(w.create(dir.filePath("no/such/folder/t.db"), kAllTypes));
}

TEST_F(ParadoxWriterTest, ExistingTablesAreKeptUnlessReplacing) {
    write("Tab.DB", {{"K", FieldType::Long}}, {{1}, {2}}, [] {
        WriterOptions o;
        o.keyFieldCount = 1;
        return o;
    }());
    // The index takes over the base name and the upper case extension of the table: Tab.DB gets
    // Tab.PX.
    ASSERT_TRUE(QFile::exists(path("Tab.PX")));
    hvtest::writeBytes(path("Tab.VAL"), "stale");
    ParadoxWriter w;
    // The name differs from Tab.DB only in case, and must count as the same table even on a file
    // system that tells the two apart.
    EXPECT_FALSE(w.create(path("tab.db"), {{"K", FieldType::Long}}));
    EXPECT_TRUE(w.errorString().contains("already exists"));

    WriterOptions replace;
    replace.overwrite = true;
    // The new table has no key, so it brings no index of its own, and a PX or VAL file still there
    // would belong to the old table.
    write("tab.db", {{"Name", FieldType::Alpha, 5}}, {{"x"}}, replace);
    // One table left, without the companions of the old keyed one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"tab.db"});
    EXPECT_EQ(hvtest::readRows(path("tab.db")), (QList<QVariantList>{{"x"}}));
}

TEST_F(ParadoxWriterTest, EmptyTables) {
    WriterOptions keyed;
    keyed.keyFieldCount = 1;
    write("empty.db", kAllTypes, {});
    // The key is the first field, Name. With no rows there is no key to index, yet the index file
    // must still pass checkPrimaryIndex() below.
    write("emptykeyed.db", kAllTypes, {}, keyed);
    for (const char* file : {"empty.db", "emptykeyed.db"}) {
        ParadoxReader r;
        ASSERT_TRUE(r.open(path(file))) << qPrintable(r.errorString());
        EXPECT_EQ(r.rowCount(), 0);
    }
    QString error;
    EXPECT_TRUE(checkPrimaryIndex(path("emptykeyed.db"), &error)) << qPrintable(error);
}

} // namespace
