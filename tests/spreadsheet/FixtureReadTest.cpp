// Workbooks written by other programs (Excel, OpenOffice, LibreOffice, Google
// Sheets); expected values from openpyxl for .xlsx and from the files' own
// test suites for .xls.

#include "SheetTestSupport.h"
#include "platform/spreadsheet/Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace hv;
using sheettest::fixture;

namespace {

// A failed read is reported here and gives an empty workbook, so the callers' own checks for a
// missing sheet stop the test before a null pointer is used.
Workbook load(const QString& name) {
    QString error;
    const auto wb = readWorkbook(fixture(name), &error);
    EXPECT_TRUE(wb.has_value()) << error.toStdString();
    return wb.value_or(Workbook{});
}

// Cell values carry no time zone. Building the expected ones in UTC, as the reader does, keeps the
// comparison independent of the zone of the machine.
QDateTime utc(int y, int m, int d, int h, int min, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::utc());
}

// Row and column count from zero, so column 65 is BN. The expected QVariant fixes the type as well
// as the value, and an invalid one stands for an empty cell.
struct CellCase {
    const char* file;
    const char* sheet;
    int row, column;
    QVariant expected;
};

} // namespace

TEST(FixtureRead, CellValuesOfEveryReadableFixture) {
    // In the 1904 date system the same serial number means a day 1462 days later than in the 1900
    // system: the serial of 1967-10-01 becomes 1971-10-02. A reader that ignored the flag of the
    // workbook would miss the dates of simple2003_4_1904.xls by that distance.
    const CellCase cases[] = {
        // LibreOffice .xlsx: shared strings in many scripts, numbers, dates by custom format.
        {"test_xml.xlsx", "First Sheet", 0, 0, QStringLiteral("alpha")},
        {"test_xml.xlsx", "First Sheet", 0, 6, QStringLiteral("Αθήνα")},
        {"test_xml.xlsx", "First Sheet", 1, 1, 1.0},
        {"test_xml.xlsx", "First Sheet", 2, 2, 1.2},
        {"test_xml.xlsx", "First Sheet", 2, 6, QStringLiteral("Москва ")},
        {"test_xml.xlsx", "First Sheet", 3, 3, QDate(1956, 2, 2)},
        {"test_xml.xlsx", "First Sheet", 4, 4, QStringLiteral("true")},
        {"test_xml.xlsx", "First Sheet", 5, 1, 1000000.5},
        {"test_xml.xlsx", "First Sheet", 8, 1, 1550.65}, // currency format with [$€-410] and [RED] is no date
        {"test_xml.xlsx", "First Sheet", 8, 6, QStringLiteral("北京市")},
        {"test_xml.xlsx", "First Sheet", 9, 3, utc(1956, 2, 2, 19, 23)},
        {"test_xml.xlsx", "First Sheet", 15, 1, QStringLiteral("arezzo&firenze")},
        {"test_xml.xlsx", "First Sheet", 16, 2, QStringLiteral("“pisa”")},
        {"test_xml.xlsx", "First Sheet", 25, 27, QStringLiteral("AA marker")},
        {"test_xml.xlsx", "First Sheet", 30, 65, QStringLiteral("BN marker")},
        {"test_xml.xlsx", "First Sheet", 1, 0, QVariant()},
        {"test_xml.xlsx", "Second Sheet", 13, 7, QStringLiteral("gamma")},
        // Excel 2003 .xls through freexl.
        {"simple2003.xls", "simple2003_4", 0, 2, QStringLiteral("Third Column")},
        {"simple2003.xls", "simple2003_4", 3, 1, -56.3089},
        {"simple2003.xls", "simple2003_4", 3, 3, QDate(1967, 10, 1)},
        {"simple2003.xls", "simple2003_4", 3, 5, 237.0},
        {"simple2003.xls", "simple2003_4", 1, 5, QTime(23, 34, 4)},
        {"simple2003.xls", "sheet2", 2, 5, QStringLiteral("sheet 2")},
        // BIFF4 without a compound-file container, 1904 date system.
        {"simple2003_4_1904.xls", "Worksheet", 3, 3, QDate(1971, 10, 2)},
        {"simple2003_4_1904.xls", "Worksheet", 2, 5, QDate(2008, 12, 1)},
        {"simple2003_4_1904.xls", "Worksheet", 3, 0, 3.14},
        {"datetime2003.xls", "Sheet1", 1, 0, QTime(9, 58, 45)},
        {"datetime2003.xls", "Sheet1", 3, 0, utc(2007, 11, 6, 16, 28)},
        {"datetime2003.xls", "Sheet1", 4, 0, QDate(2007, 3, 23)},
        {"datetime2003.xls", "Sheet1", 1, 1, 21.0},
        {"oocalc_simple97.xls", "Sheet1", 1, 2, 2.0},
        {"oocalc_simple97.xls", "Sheet1", 1, 3, 4.2},
        {"oocalc_simple97.xls", "Sheet1", 1, 5, utc(2011, 8, 21, 10, 23, 45)},
        {"oocalc_simple97.xls", "Sheet1", 1, 6, QDate(1967, 3, 11)},
        {"ragged.xls", "Sheet1", 3, 3, QStringLiteral("j")},
        {"ragged.xls", "Sheet1", 4, 3, QStringLiteral("l")},
        {"ragged.xls", "Sheet1", 4, 1, QVariant()},
        {"testbool.xls", "Sheet1", 1, 1, 0.0}, // booleans come back as 0/1 from freexl
        {"testbool.xls", "Sheet1", 2, 1, 1.0},
        {"testbool.xls", "Sheet1", 2, 3, 3.4},
        {"formula_test_sjmachin.xls", "Sheet1", 1, 1, QStringLiteral("МОСКВА Москва")},
        // freexl reports no formula results: formula cells read as empty.
        {"formula_test_sjmachin.xls", "Sheet1", 2, 1, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.sheet + " r" + std::to_string(c.row) + " c" +
                     std::to_string(c.column));
        const Workbook wb = load(QString::fromLatin1(c.file));
        const Sheet* sheet = wb.sheet(QString::fromUtf8(c.sheet));
        // ASSERT, because the next line uses the pointer.
        ASSERT_NE(sheet, nullptr);
        const QVariant got = sheet->cell(c.row, c.column);
        // Checked apart from the value because QVariant compares numbers across types: an int 1
        // equals a double 1.0. Without this line a cell could change its type unnoticed.
        EXPECT_EQ(got.typeId(), c.expected.typeId()) << got.toString().toStdString();
        EXPECT_EQ(got, c.expected) << got.toString().toStdString();
    }
}

TEST(FixtureRead, SheetListsAndShapes) {
    // The counts take in the last used cell: the marker in row 30, column 65 of test_xml.xlsx
    // makes its first sheet 31 by 66. sample.xlsx shows that a sheet without cells is still
    // listed, with 0 by 0.
    const struct {
        const char* file;
        QStringList sheets;
        int rows, columns; // of the first sheet
        bool date1904;
    } cases[] = {
        {"sample.xlsx", {"Sheet1"}, 0, 0, false},
        {"test_xml.xlsx", {"First Sheet", "Second Sheet"}, 31, 66, false},
        {"ragged.xls", {"Sheet1", "Sheet2", "Sheet3"}, 5, 4, false},
        {"oocalc_simple97.xls", {"Sheet1", "Renamed sheet", "Sheet3"}, 2, 7, false},
        {"simple2003_4_1904.xls", {"Worksheet"}, 4, 6, true},
        {"testbool.xls", {"Sheet1", "Sheet2", "Sheet3"}, 3, 4, false},
        {"datetime2003.xls", {"Sheet1", "Sheet2", "Sheet3"}, 15, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Workbook wb = load(QString::fromLatin1(c.file));
        EXPECT_EQ(wb.sheetNames(), c.sheets);
        // Guards the access to sheets[0] below.
        ASSERT_FALSE(wb.sheets.isEmpty());
        EXPECT_EQ(wb.sheets[0].rowCount(), c.rows);
        EXPECT_EQ(wb.sheets[0].columnCount(), c.columns);
        EXPECT_EQ(wb.date1904, c.date1904);
    }
    const Workbook ragged = load(QStringLiteral("ragged.xls"));
    // This row has two filled cells but comes back four long: short rows are padded with invalid
    // values up to the column count of the sheet.
    EXPECT_EQ(ragged.sheets[0].row(1),
              (QVariantList{QStringLiteral("d"), QStringLiteral("e"), QVariant(), QVariant()}));
    EXPECT_NE(ragged.sheet(QStringLiteral("SHEET1")), nullptr) << "sheet names ignore case";
}

TEST(FixtureRead, DamagedWorkbookGivesAClearError) {
    // Two sector chains of the container claim the same sectors.
    QString error;
    // The message must name the file and say that it is damaged, so a user who picked one of
    // several files knows which one is meant.
    EXPECT_FALSE(readWorkbook(fixture(QStringLiteral("corrupted_error.xls")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("corrupted_error.xls"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("beschädigt"))) << error.toStdString();
}

TEST(FixtureRead, WorkbookFreexlCannotParseFailsCleanlyOrReadsRight) {
    // freexl 1.0.x opens Formate.xls (written by OpenOffice Calc) but finds no
    // sheet in it; that must be an error, not an empty workbook.
    QString error;
    // Both outcomes are accepted, as they depend on the freexl version in use. Without a workbook
    // the error must name the file; with one, the sheet and its cells must be right.
    const auto wb = readWorkbook(fixture(QStringLiteral("Formate.xls")), &error);
    if (!wb) {
        EXPECT_TRUE(error.contains(QStringLiteral("Formate.xls"))) << error.toStdString();
        return;
    }
    // Sheet name and cell text contain umlauts, so a wrong character set would show up here.
    const Sheet* sheet = wb->sheet(QStringLiteral("Blätt1"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->cell(0, 0), QVariant(QStringLiteral("Huber")));
    EXPECT_EQ(sheet->cell(1, 0), QVariant(QStringLiteral("Äcker")));
}
