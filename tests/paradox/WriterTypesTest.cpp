// The writer's less common field types, and every fixture table copied by the
// writer and read back value by value.

#include "ParadoxTestUtil.h"

#include "platform/Codepage.h"
#include "platform/paradox/ParadoxIndex.h"
#include "platform/paradox/ParadoxWriter.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

using namespace hv::paradox;

namespace {

// Feeds the writer native values, text and numbers for the same field types and checks the
// converted results, the refusals and, for BCD, the stored bytes. The last test reads each fixture
// table, rebuilds its field definitions, writes a copy under the same name and compares the two
// through the reader. Each test has its own temporary folder, and files are read only after
// writeTable() has returned.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

TEST(ParadoxWriterTypes, CurrencyTimeTimestampBcdAndBytesRoundTrip) {
    QTemporaryDir dir;
    // The third member is the number of decimals for Bcd and the length in bytes for Bytes, as the
    // checks on fields 4 and 6 show.
    const QList<FieldDef> fields = {{"Money", FieldType::Currency},  {"At", FieldType::Time},
                                    {"Stamp", FieldType::Timestamp}, {"B0", FieldType::Bcd, 0},
                                    {"B2", FieldType::Bcd, 2},       {"B32", FieldType::Bcd, 32},
                                    {"Raw", FieldType::Bytes, 6},    {"Day", FieldType::Date}};
    // QDateTime compares points in time, so the reader must return UTC as well. A result in local
    // time would be off by the zone's offset.
    const QDateTime stamp(QDate(2003, 6, 10), QTime(11, 11, 11, 5), Qt::UTC);
    const QList<QVariantList> rows = {
        {19.99, QTime(23, 59, 59, 999), stamp, 12345, "123.45", "0.00000000000000000000000000000005",
         QByteArray("\x01\x00\x02", 3), QDate(-2, 12, 31)},
        {0.0, QTime(0, 0), QDate(1, 1, 1), "-0", -0.5, QVariant(), QVariant(), QVariant()},
        {QVariant(), "10:30:00", "2024-02-29T13:14:15.016", "-00012", "-00012.3400", "0", QByteArray(6, 'x'),
         QVariant()},
    };
    QString error;
    ASSERT_TRUE(ParadoxWriter::writeTable(dir.filePath("t.db"), fields, rows, {}, &error)) << qPrintable(error);
    ParadoxReader r;
    ASSERT_TRUE(r.open(dir.filePath("t.db")));
    EXPECT_EQ(r.fields()[4].decimals, 2);
    EXPECT_EQ(r.fields()[6].size, 6);
    const QList<QVariantList> back = r.readAll();
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0][0], 19.99);
    EXPECT_EQ(back[0][1].toTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(back[0][2].toDateTime(), stamp);
    EXPECT_EQ(back[0][3], 12345.0);
    // Converting decimal digits to a double can differ in the last bits, hence the comparison with
    // a small tolerance.
    EXPECT_DOUBLE_EQ(back[0][4].toDouble(), 123.45);
    // 5e-32 is a 5 in the 32nd decimal place, the last digit that a field with 32 decimals can
    // hold.
    EXPECT_DOUBLE_EQ(back[0][5].toDouble(), 5e-32);
    // Three bytes written to a field of six come back filled up with zeros, so the original length
    // is lost.
    EXPECT_EQ(back[0][6].toByteArray(), QByteArray("\x01\x00\x02\x00\x00\x00", 6));
    EXPECT_EQ(back[0][7].toDate(), QDate(-2, 12, 31)); // a date BC
    EXPECT_EQ(back[1][0], 0.0);                        // zeros are values, not blanks
    EXPECT_EQ(back[1][1].toTime(), QTime(0, 0));
    // A date given without a time is stored as midnight.
    EXPECT_EQ(back[1][2].toDateTime(), QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(back[1][3], 0.0);
    EXPECT_EQ(back[1][4], -0.5);
    EXPECT_FALSE(back[1][5].isValid());
    EXPECT_FALSE(back[2][0].isValid());
    EXPECT_EQ(back[2][1].toTime(), QTime(10, 30));
    EXPECT_EQ(back[2][3], -12.0);
    // Zeros at the end do not count as extra decimals: "-00012.3400" fits two decimals as -12.34,
    // while "1.234" is refused in the next test.
    EXPECT_EQ(back[2][4], -12.34);
    EXPECT_EQ(back[2][5], 0.0);

    // BCD bytes as Paradox itself stores them (bcd.db): 1.23 and -1.23 with two decimals.
    ASSERT_TRUE(
        ParadoxWriter::writeTable(dir.filePath("bcd.db"), {{"B", FieldType::Bcd, 2}}, {{1.23}, {"-1.23"}}, {}, &error));
    ParadoxReader bcd;
    ASSERT_TRUE(bcd.open(dir.filePath("bcd.db")));
    QList<QByteArray> stored;
    bcd.forEachRow([&](const Record& rec) {
        stored << rec.raw(0).toByteArray();
        return true;
    });
    // Both values have the digits 123 at the end. In the negative one each of these half bytes is
    // inverted, zeros included: 0 becomes f, and 123 becomes edc.
    EXPECT_EQ(stored, (QList<QByteArray>{hex("c200000000000000000000000000000123"),
                                         hex("42fffffffffffffffffffffffffffffedc")}));
}

TEST(ParadoxWriterTypes, RefusesWhatTheNewTypesCannotHold) {
    QTemporaryDir dir;
    struct Case {
        FieldDef field;
        QVariant value;
        const char* says;
    };
    // The digits before the point share the 32 with the decimals: 30 decimals leave two, so "123"
    // is one too many. 0.125 is exact as a double and so really has three decimals. A Bytes value
    // of zeros only is refused with a message about blanks.
    const Case cases[] = {
        {{"B", FieldType::Bcd, 2}, "1.234", "more than 2 digits after the point"},
        {{"B", FieldType::Bcd, 2}, 0.125, "more than 2 digits after the point"},
        {{"B", FieldType::Bcd, 30}, "123", "more digits than the field's 2"},
        {{"B", FieldType::Bcd, 2}, "1,5", "not a number"},
        {{"B", FieldType::Bcd, 2}, qInf(), "finite"},
        {{"R", FieldType::Bytes, 2}, QByteArray("abc"), "3 bytes"},
        {{"R", FieldType::Bytes, 2}, QByteArray(2, '\0'), "blank"},
        {{"T", FieldType::Time}, "25:00", "time of day"},
        {{"S", FieldType::Timestamp}, "soon", "date and time"},
    };
    for (const Case& c : cases) {
        ParadoxWriter w;
        WriterOptions o;
        // Each case creates r.db anew with a different field.
        o.overwrite = true;
        // The definition itself must be accepted, so that the refusal below can only come from the
        // value.
        ASSERT_TRUE(w.create(dir.filePath("r.db"), {c.field}, o)) << qPrintable(w.errorString());
        EXPECT_FALSE(w.appendRow({c.value})) << c.says;
        EXPECT_TRUE(w.errorString().contains(QLatin1String(c.says))) << qPrintable(w.errorString());
    }
}

// Every fixture table without memo fields, copied by the writer: the copy
// reads back with the same fields and the same values.
TEST(ParadoxWriterTypes, FixtureTablesSurviveACopy) {
    QTemporaryDir dir;
    const QDir fixtures(hvtest::paradoxFixture(QString()));
    int copied = 0;
    // QDir lists a file once even if both patterns match it.
    for (const QString& file : fixtures.entryList({"*.db", "*.DB"}, QDir::Files)) {
        ParadoxReader src;
        if (!src.open(fixtures.filePath(file)))
            continue; // the encrypted one
        QList<FieldDef> defs;
        bool writable = true;
        for (const Field& f : src.fields()) {
            // Once false it stays false, so a single blob field rules out the whole table.
            writable = writable && !isBlobType(f.type);
            // The third member changes its meaning with the type. Passing f.size for a Bcd field
            // would set its decimals from its length.
            defs << FieldDef{f.name, f.type,
                             f.type == FieldType::Bcd
                                 ? f.decimals
                                 : (f.type == FieldType::Alpha || f.type == FieldType::Bytes ? f.size : 0)};
        }
        if (!writable)
            continue;
        SCOPED_TRACE(file.toStdString());
        WriterOptions o;
        // 1252 is also the page that decodeCodepage() falls back to for one it does not support.
        o.codepage = hv::isSupportedCodepage(src.info().storedCodepage) ? src.info().storedCodepage : 1252;
        // Keys are written in byte order; tables sorted by another order go without a key.
        o.keyFieldCount =
            src.info().sortOrder.compare("ascii", Qt::CaseInsensitive) == 0 ? src.info().keyFieldCount : 0;
        const QList<QVariantList> rows = src.readAll();
        QString error;
        ASSERT_TRUE(ParadoxWriter::writeTable(dir.filePath(file), defs, rows, o, &error)) << qPrintable(error);
        ParadoxReader copy;
        ASSERT_TRUE(copy.open(dir.filePath(file))) << qPrintable(copy.errorString());
        ASSERT_EQ(copy.fields().size(), src.fields().size());
        for (int i = 0; i < src.fields().size(); ++i) {
            EXPECT_EQ(copy.fields()[i].name, src.fields()[i].name);
            EXPECT_EQ(copy.fields()[i].type, src.fields()[i].type);
            EXPECT_EQ(copy.fields()[i].size, src.fields()[i].size);
        }
        EXPECT_EQ(copy.readAll(), rows);
        // Only a keyed copy has a primary index to check.
        if (o.keyFieldCount > 0) {
            EXPECT_TRUE(checkPrimaryIndex(dir.filePath(file), &error)) << qPrintable(error);
        }
        ++copied;
    }
    // Tables that fail to open are skipped silently, so without this minimum the test would pass
    // with a missing fixture folder or a reader that opens nothing.
    EXPECT_GE(copied, 15);
}

} // namespace
