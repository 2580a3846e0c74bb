/*
 * Checks how number formats and serial day numbers are turned into dates and back, and how wide a
 * value appears in its column. The first test sorts format codes and built-in format numbers into
 * none, date, time or both. The second takes such a kind together with a serial number and expects
 * the matching Qt value, then goes the other way. The last one counts the characters a value shows
 * under a format and turns lengths into column widths. The cases stand in tables and share no
 * state.
 */
#include "SheetTestSupport.h"
#include "platform/spreadsheet/ColumnFit.h"
#include "platform/spreadsheet/ExcelDates.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace hv;

TEST(FormatCode, DateKindOfFormatCodes) {
    const struct {
        const char* code;
        DateKind kind;
    } cases[] = {
        {"General", DateKind::None},
        {"@", DateKind::None},
        {"#,##0.00", DateKind::None},
        {"0.00E+00", DateKind::None},
        {"# ##0,00\\ \"Ft\"", DateKind::None},
        {"[$€-410]\\ #,##0.00;[RED]\\-[$€-410]\\ #,##0.00", DateKind::None}, // [RED] holds a d
        {"\"VERO\";\"VERO\";\"FALSO\"", DateKind::None},
        {"_-* #,##0\\ _d_-", DateKind::None}, // padding characters are not letters of a date
        {"dd/mm/yyyy", DateKind::Date},
        {"yyyy\\.mm\\.dd", DateKind::Date},
        {"mmm yy", DateKind::Date},
        {"[$-40E]yyyy\\. mmmm d\\.", DateKind::Date},
        {"dd/mm/yyyy\\ hh:mm", DateKind::DateTime},
        {"m/d/yy h:mm AM/PM", DateKind::DateTime},
        {"h:mm", DateKind::Time},
        {"mm:ss", DateKind::Time},
        {"[h]:mm:ss", DateKind::Time},
        {"[Red][<=100]0;0", DateKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateKindOfFormat(QString::fromUtf8(c.code)), c.kind) << c.code;
    // Goes through the built-in numbers 0 to 59: 14 to 17 are dates, 18 to 21 and 45 to 47 times,
    // 22 is both, and the others must count as plain numbers.
    for (int id = 0; id < 60; ++id) {
        const DateKind expected = id == 22                                           ? DateKind::DateTime
                                  : id >= 14 && id <= 17                             ? DateKind::Date
                                  : (id >= 18 && id <= 21) || (id >= 45 && id <= 47) ? DateKind::Time
                                                                                     : DateKind::None;
        EXPECT_EQ(dateKindOfBuiltinFormat(id), expected) << id;
    }
}

TEST(FormatCode, SerialNumbersBothWays) {
    // The 1900 system counts a 29 February 1900 that never existed as day 60, so 59 is 28 February
    // and 61 is 1 March. The fraction is the time of day: .5734375 of 86400 seconds is 49545, or
    // 13:45:45. 45000.999999999 lies less than a millisecond before midnight and must round up to
    // the next day, not show 24:00. Numbers outside the range of their kind come back unchanged as
    // doubles.
    const struct {
        double serial;
        DateKind kind;
        bool date1904;
        QVariant value;
    } cases[] = {
        {1, DateKind::Date, false, QDate(1900, 1, 1)},
        {59, DateKind::Date, false, QDate(1900, 2, 28)},
        {61, DateKind::Date, false, QDate(1900, 3, 1)},
        {45000, DateKind::Date, false, QDate(2023, 3, 15)},
        {45000.999999999, DateKind::DateTime, false, QDateTime(QDate(2023, 3, 16), QTime(0, 0), QTimeZone::utc())},
        {45351.5734375, DateKind::DateTime, false, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 45), QTimeZone::utc())},
        {0.5, DateKind::Time, false, QTime(12, 0)},
        {0, DateKind::Date, true, QDate(1904, 1, 1)},
        {2.5, DateKind::Time, false, 2.5}, // a duration, not a time of day
        {-5, DateKind::Date, false, -5.0}, // no date before 1900
        {3e6, DateKind::Date, false, 3e6}, // beyond 9999
        {12.5, DateKind::None, false, 12.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        const QVariant v = excelSerialToVariant(c.serial, c.kind, c.date1904);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(v.typeId(), c.value.typeId());
    }
    // The way back uses the 1900 system: 18:00 adds .75 to the day. Days before 1900 have no
    // serial number, and a text is not parsed even if it looks like a date.
    const struct {
        QVariant value;
        std::optional<double> serial;
    } back[] = {
        {QDate(1900, 1, 1), 1},
        {QDate(1900, 3, 1), 61},
        {QDate(2023, 3, 15), 45000},
        {QDateTime(QDate(2023, 3, 15), QTime(18, 0), QTimeZone::utc()), 45000.75},
        {QTime(6, 0), 0.25},
        {QDate(1899, 12, 31), std::nullopt},
        {QStringLiteral("2023-03-15"), std::nullopt},
    };
    for (const auto& b : back) {
        SCOPED_TRACE(b.value.toString().toStdString());
        EXPECT_EQ(variantToExcelSerial(b.value), b.serial);
    }
}

TEST(FormatCode, ShownLengthForColumnFitting) {
    // Text with line breaks counts by its longest line, here 22 characters. For month names the
    // longest one is assumed: 45000 falls in March, yet the length is 2+1+9+1+4 = 17, as for
    // September, so the column fits whatever the date.
    const struct {
        QVariant value;
        const char* format;
        int length;
    } cases[] = {
        {QStringLiteral("Bezeichnung"), "", 11},
        {QStringLiteral("kurz\nein viel längerer Text"), "", 22},
        {12.0, "", 2},
        {1234567.891, "#,##0.00", 12},     // 1,234,567.89
        {-1234.5, "# ##0.00", 9},          // -1 234.50
        {4100.0, "#,##0.00\\ \"Ft\"", 11}, // 4,100.00 Ft
        {0.125, "0.0%", 5},                // 12.5%
        {QDate(2024, 1, 31), "", 10},
        {45000.0, "yyyy-mm-dd", 10},
        {45000.0, "dd mmmm yyyy", 17}, // the longest month name counts
        {true, "", 4},
        {QVariant(), "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayLength(c.value, QString::fromUtf8(c.format)), c.length)
            << c.value.toString().toStdString() << " " << c.format;
    EXPECT_GT(columnWidthFor(10, true), columnWidthFor(10, false));
    EXPECT_EQ(columnWidthFor(0, false), 0);
    // 255 is the widest column Excel allows, so very long text must be capped there.
    EXPECT_LE(columnWidthFor(10000, false), 255);
}
