// Real tables written by Paradox and other programs.

#include "ParadoxTestUtil.h"

#include "platform/paradox/ParadoxIndex.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

using namespace hv::paradox;
using hvtest::paradoxFixture;

namespace {

// Returns the reader even when the open fails. ASSERT_TRUE can't be used in a function that
// returns a value, so a failure is only recorded here and the caller's checks still run on a
// reader without a table.
ParadoxReader openFixture(const char* name) {
    ParadoxReader r;
    EXPECT_TRUE(r.open(paradoxFixture(QString::fromLatin1(name)))) << qPrintable(r.errorString());
    return r;
}

TEST(ParadoxFixtures, EveryFileReadsOrIsRefusedClearly) {
    const QDir dir(paradoxFixture(QString()));
    const QStringList files = dir.entryList({"*.db", "*.DB", "*.px", "*.PX"}, QDir::Files);
    // Without this floor, a wrong or empty fixture directory would give an empty list and the loop
    // below would pass without checking a single file.
    ASSERT_GE(files.size(), 30);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        ParadoxReader r;
        const bool ok = r.open(dir.filePath(file));
        // The one file that must not open. Its error has to name both the file and the reason, and
        // the row checks are skipped because there is nothing to read.
        if (file == QLatin1String("encrypted.db")) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(r.errorString().contains("encrypted.db"));
            EXPECT_TRUE(r.errorString().contains("password"));
            continue;
        }
        // ASSERT ends the whole test, so files later in the list stay unchecked until this one
        // opens.
        ASSERT_TRUE(ok) << qPrintable(r.errorString());
        qint64 rows = 0;
        // The values are thrown away. Calling values() makes the reader decode the fields of each
        // row, so a type it can't handle shows up here even if no other test names the file.
        r.forEachRow([&](const Record& rec) {
            rec.values();
            ++rows;
            return true;
        });
        // Three counts must agree: the rows visited, rowCount() and the header's recordCount. They
        // are separate numbers, and BlocksSizesChainOrderAndStaleRecords in the synthetic tests
        // builds a table where the last two differ by 7.
        EXPECT_EQ(rows, r.rowCount());
        EXPECT_EQ(r.rowCount(), r.info().recordCount);
    }
}

// What the header of one fixture should say. The version is text because 3.5 and 7 are reported as
// strings, and rows is compared with rowCount().
struct HeaderCase {
    const char* file;
    const char* version;
    int codepage;
    qint64 rows;
    int keyFields;
    int fields;
};

TEST(ParadoxFixtures, HeaderFacts) {
    const HeaderCase cases[] = {
        {"County.DB", "7", 437, 3218, 1, 4},     {"CUSTOMER.DB", "7", 1252, 20, 1, 10},
        {"TypSammlung.DB", "7", 1252, 5, 2, 14}, {"AREACODES.DB", "7", 1252, 370, 1, 3},
        {"ORDERS.DB", "7", 437, 224, 1, 11},     {"country.db", "4", 850, 18, 1, 5},
        {"date35.db", "3.5", 1252, 3, 0, 1},     {"bcd.db", "5", 850, 3, 0, 3},
        {"empty.db", "7", 1252, 0, 0, 7},        {"SERVER.DB", "7", 1252, 4, 2, 4},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.file);
        ParadoxReader r = openFixture(c.file);
        EXPECT_EQ(r.info().version, QLatin1String(c.version));
        EXPECT_EQ(r.info().codepage, c.codepage);
        EXPECT_EQ(r.rowCount(), c.rows);
        EXPECT_EQ(r.info().keyFieldCount, c.keyFields);
        EXPECT_EQ(r.fields().size(), c.fields);
    }
}

TEST(ParadoxFixtures, CountyRows) {
    ParadoxReader r = openFixture("County.DB");
    const QList<QVariantList> rows = r.readAll();
    // Must stop the test on a mismatch, since first() and last() below need a list that isn't
    // empty.
    ASSERT_EQ(rows.size(), 3218);
    EXPECT_EQ(rows.first(), (QVariantList{1, "Abbeville", "SC", "45001"}));
    // The first field counts the rows, from 1 in the first row to 3218 in the last, so a lost or
    // reordered block would show at one of the ends.
    EXPECT_EQ(rows.last()[0].toInt(), 3218);
    EXPECT_EQ(r.fields()[1].name, "County");
    EXPECT_EQ(r.fields()[1].type, FieldType::Alpha);
    EXPECT_EQ(r.fields()[1].size, 25);
    // Field names are looked up without regard to case, and the index counts from 0: 2 is the
    // third field.
    EXPECT_EQ(r.info().fieldIndex("stateid"), 2);
}

TEST(ParadoxFixtures, CustomerMemoAutoincrementAndDates) {
    ParadoxReader r = openFixture("CUSTOMER.DB");
    EXPECT_EQ(r.fields()[0].type, FieldType::AutoIncrement);
    // Comes from the counter in the header and not from the rows: the table has 20 of them, yet
    // the next number is 45. The header holds the last number used, here 44, and the reader adds
    // one.
    EXPECT_EQ(r.info().nextAutoIncrement(), 45);
    const int memo = r.info().fieldIndex("Comments");
    ASSERT_EQ(r.fields()[memo].type, FieldType::Memo);
    const QList<QVariantList> rows = r.readAll();
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows[0][0], 1);
    EXPECT_EQ(rows[0][1], "Luke");
    EXPECT_EQ(rows[0][9].toDate(), QDate(1996, 2, 2));
    EXPECT_EQ(rows[0][memo], "Small comment (less 100 symbols)"); // whole memo in the record
    // The leading tab belongs to the memo, so the reader must not trim white space.
    EXPECT_TRUE(rows[1][memo].toString().startsWith("\tThe length of the leader may be zero"));
    // In the shared block layout that MemoFile::addShared builds, a piece takes whole units of 16
    // bytes: 518 bytes need 33 units, or 528 bytes, so the exact length must come from the stored
    // remainder and not from the units.
    EXPECT_EQ(rows[1][memo].toString().size(), 518);   // piece of a shared .mb block
    EXPECT_EQ(rows[3][memo].toString().size(), 56864); // .mb block of its own
    EXPECT_FALSE(rows[5][memo].isValid());             // blank memo
    // A memo that can't be fetched leaves a warning, so an empty list shows that the .mb file was
    // found and its pointers could be followed.
    EXPECT_TRUE(r.warnings().isEmpty()) << qPrintable(r.warnings().join('\n'));
}

TEST(ParadoxFixtures, TypSammlungAllTypesAndGermanTexts) {
    ParadoxReader r = openFixture("TypSammlung.DB");
    QStringList names;
    for (const Field& f : r.fields())
        names << f.name;
    // The umlauts match only if the names are decoded with the table's own code page, 1252.
    EXPECT_EQ(names, (QStringList{"Alpha", "Numerisch", "Währung", "Integer kurz", "Integer lang", "BCD", "Datum",
                                  "Zeit", "Datum/Zeit", "Memo", "Logisch", "Zähler", "Binär", "Bytes"}));
    const QList<QVariantList> rows = r.readAll();
    ASSERT_EQ(rows.size(), 5);
    const QVariantList& first = rows[0];
    EXPECT_EQ(first[0], "AAA Irgendein Text");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(first[i].toDouble(), 40.0) << i;
    // The loop above would also accept a double here, so the type of the short integer is checked
    // on its own.
    EXPECT_EQ(first[3].typeId(), QMetaType::Int);
    EXPECT_EQ(first[6].toDate(), QDate(1970, 1, 1));
    // Midnight is a real value. A blank field would turn into an invalid QTime, which is not equal
    // to QTime(0, 0).
    EXPECT_EQ(first[7].toTime(), QTime(0, 0));
    // QDateTime compares moments in time, so a value built in local time would fail on a machine
    // whose zone isn't UTC.
    EXPECT_EQ(first[8].toDateTime(), QDateTime(QDate(1970, 1, 1), QTime(11, 0), Qt::UTC));
    EXPECT_EQ(first[11], 1);

    EXPECT_EQ(rows[1][10], false); // logical false is a value, not blank
    EXPECT_FALSE(rows[0][10].isValid());

    EXPECT_EQ(rows[2][0], "Fünfter Datensatz");
    // A BCD fraction has no exact binary form, so the last bits may differ from the literal.
    EXPECT_NEAR(rows[2][5].toDouble(), 13.123457, 1e-9);
    EXPECT_EQ(rows[2][7].toTime(), QTime(1, 10, 12));
    EXPECT_EQ(rows[2][9], "Dies ist eine Memo im 'Fünften Datensat'");

    // "Null-Werte": zeros, which must not read as blank.
    const QVariantList& zeros = rows[3];
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(zeros[i].isValid()) << i;
        EXPECT_EQ(zeros[i].toDouble(), 0.0) << i;
    }
    EXPECT_FALSE(zeros[6].isValid());

    EXPECT_EQ(rows[4][0], "Zweite Zeile");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(rows[4][i].toDouble(), -40.0) << i;
    EXPECT_EQ(rows[4][8].toDateTime(), QDateTime(QDate(2003, 6, 10), QTime(11, 11, 11), Qt::UTC));
    EXPECT_EQ(rows[4][10], true);
}

// Single-type files: every row, blanks as invalid values.
TEST(ParadoxFixtures, SingleTypeFiles) {
    // A default QVariant is invalid, which is how the reader reports a blank field.
    const QVariant blank;
    struct Case {
        const char* file;
        QList<QVariantList> rows;
    };
    const Case cases[] = {
        {"bcd.db", {{1.23, 1.0, 0.123}, {-1.23, -1.0, -0.123}, {0.0, blank, 0.9999}}},
        {"date4.db", {{QDate(2018, 1, 1)}, {QDate(2018, 2, 1)}, {QDate(2018, 1, 2)}}},
        {"date35.db", {{QDate(2018, 1, 1)}, {QDate(2018, 2, 1)}, {QDate(2018, 1, 2)}}},
        {"date7.db",
         {{QDate(2018, 1, 1), QTime(10, 0)},
          {QDate(2018, 2, 1), QTime(10, 30)},
          {QDate(2018, 1, 2), QTime(9, 25, 25)},
          {blank, QTime(10, 0)},
          {QDate(2018, 1, 1), blank}}},
        {"logical.db", {{true}, {false}, {true}, {true}}},
        {"long.db", {{1, 1}, {2, 2}, {3, blank}}},
        {"time.db", {{QTime(1, 0, 1)}, {blank}, {QTime(3, 0, 3)}}},
        {"timestamp.db", {{blank}, {QDateTime(QDate(2020, 2, 1), QTime(1, 0, 1), Qt::UTC)}}},
        {"DECIMAL.DB", {{-200.0}, {-20.0}, {-1.0}, {1.0}, {20.0}, {200.0}, {200.36}, {1.37}, {-1.387}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // readRows gives an empty list when the table can't be opened, so a failed open appears as
        // a wrong row count in the next check.
        const QList<QVariantList> rows = hvtest::readRows(paradoxFixture(c.file));
        ASSERT_EQ(rows.size(), c.rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), c.rows[i].size());
            for (qsizetype k = 0; k < rows[i].size(); ++k) {
                const QVariant& want = c.rows[i][k];
                const QVariant& got = rows[i][k];
                // Compared before the values, because converting an invalid QVariant gives a
                // default such as 0.0 that could match by chance.
                ASSERT_EQ(got.isValid(), want.isValid()) << "row " << i << " field " << k;
                // Doubles get a tolerance since decimals such as 200.36 are not exact in binary.
                // Dates, times, integers and logicals must match exactly.
                if (want.typeId() == QMetaType::Double) {
                    EXPECT_NEAR(got.toDouble(), want.toDouble(), 1e-9) << "row " << i;
                } else if (want.isValid()) {
                    EXPECT_EQ(got, want) << "row " << i << ": " << qPrintable(got.toString());
                }
            }
        }
    }
}

TEST(ParadoxFixtures, MemoFromMbFileAndInline) {
    ParadoxReader r = openFixture("memo.db");
    // Only the path of the .db file was given, so the reader has to find the memo file next to it
    // by itself.
    const QList<QVariantList> rows = r.readAll();
    ASSERT_EQ(rows.size(), 2);
    const QString first = rows[0][1].toString();
    // The field's size is one byte in the header and includes ten bytes for the pointer, so at
    // most 245 bytes fit in the record and a memo of 555 has to come from the .mb file.
    EXPECT_EQ(first.size(), 555);
    EXPECT_TRUE(first.startsWith("0123456789001234567890"));
    EXPECT_EQ(rows[1][1], "01234567890\n");
}

TEST(ParadoxFixtures, BytesAndEmptyTable) {
    const QList<QVariantList> bytes = hvtest::readRows(paradoxFixture("bytes.db"));
    ASSERT_EQ(bytes.size(), 1);
    const QByteArray value = bytes[0][0].toByteArray();
    EXPECT_EQ(value.size(), 255);
    // The length is given because the value contains zero bytes, where a plain literal would end.
    // The literal is cut into pieces so that \0 followed by a digit isn't read as one octal
    // escape.
    EXPECT_EQ(value.left(6), QByteArray("1\0"
                                        "2\0"
                                        "3\0",
                                        6));

    // A table without rows still describes its fields, here seven of them, the last a Graphic.
    ParadoxReader empty = openFixture("empty.db");
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_TRUE(empty.readAll().isEmpty());
    EXPECT_EQ(empty.fields()[6].type, FieldType::Graphic);
}

TEST(ParadoxFixtures, UnknownCodepageFallsBackWithWarning) {
    for (const char* file : {"GENERAL.DB", "ROMAN8.db"}) {
        SCOPED_TRACE(file);
        ParadoxReader r = openFixture(file);
        // codepage is the one the reader works with, while storedCodepage keeps what the header
        // says: for GENERAL.DB they are 1252 and 936.
        EXPECT_EQ(r.info().codepage, 1252);
        ASSERT_EQ(r.warnings().size(), 1);
        EXPECT_TRUE(r.warnings().first().contains("1252"));
        EXPECT_TRUE(r.warnings().first().contains(QLatin1String(file)));
    }
    ParadoxReader general = openFixture("GENERAL.DB");
    EXPECT_EQ(general.info().storedCodepage, 936);
    // The caller may name the code page instead.
    ParadoxReader forced;
    // Unlike the fallbackCodepage set in HeaderLayoutOfEveryVersion, which still leaves a warning,
    // the page named here leaves none.
    ASSERT_TRUE(forced.open(paradoxFixture("ROMAN8.db"), {850}));
    EXPECT_EQ(forced.info().codepage, 850);
    EXPECT_TRUE(forced.warnings().isEmpty());
}

TEST(ParadoxFixtures, PrimaryIndexesMatchTheirTables) {
    // SERVER.DB has two key fields, so a compound key is compared too. Only the table's path is
    // passed, and the check finds the index itself.
    for (const char* file :
         {"County.DB", "CUSTOMER.DB", "AREACODES.DB", "ORDERS.DB", "SERVER.DB", "GENERAL.DB", "long.db", "memo.db"}) {
        SCOPED_TRACE(file);
        QString error;
        EXPECT_TRUE(checkPrimaryIndex(paradoxFixture(file), &error)) << qPrintable(error);
    }
}

} // namespace
