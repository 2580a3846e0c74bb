/*
 * Feeds workbook packages built in memory to the reader and checks the cells, dates, names and
 * error messages that come out. The cell tests write sheet, shared string and style XML by hand,
 * have makeXlsx pack it, and read the bytes through readBytes or firstSheet. The failure tests
 * damage a good package or leave something out, and expect no workbook and a German message. The
 * last two tests use real files in a temporary folder, for unreadable paths and for finding a
 * workbook by name.
 */
#include "SheetTestSupport.h"
#include "platform/spreadsheet/Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace hv;
using namespace sheettest;

namespace {

// The name stands in for a file name in error messages, and the tests below look for it there.
std::optional<Workbook> readBytes(const QByteArray& data, QString* error = nullptr) {
    return readWorkbookData(data, QStringLiteral("probe.xlsx"), error);
}

// A failed read is recorded as a test failure and gives an empty sheet, so the caller carries on
// with failing comparisons and doesn't access a missing workbook. ASSERT can't be used here
// because it returns without a value.
Sheet firstSheet(const QByteArray& xlsx) {
    QString error;
    const auto wb = readBytes(xlsx, &error);
    EXPECT_TRUE(wb.has_value()) << error.toStdString();
    return wb && !wb->sheets.isEmpty() ? wb->sheets.first() : Sheet();
}

// A cell's s="N" counts the xf entries in cellXfs from 0: 1 is the built-in date format 14, 2 the
// custom date with time, 3 the built-in time format 20, 4 a number with quoted text, and 5 elapsed
// hours. Adding an entry anywhere but at the end shifts the numbers used in the tests.
const QString styles =
    QStringLiteral("<numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/>"
                   "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00&quot;db&quot;\"/>"
                   "<numFmt numFmtId=\"166\" formatCode=\"[h]:mm:ss\"/></numFmts>"
                   "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>" // not a cell format: must not shift the indexes
                   "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"20\"/>"
                   "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>");

} // namespace

TEST(XlsxReader, CellKindsAndPlacement) {
    // Cells refer to these by position: 0 is plain, 1 consists of formatted runs plus phonetic
    // text, and 2 has escapes. In the last, _x000D_ stands for a carriage return and _x005F_ for
    // an underscore, which gives "line\rbreak_x".
    const QString strings = QStringLiteral("<si><t>plain</t></si>"
                                           "<si><r><rPr><b/></rPr><t>ri</t></r><r><t xml:space=\"preserve\">ch </t></r>"
                                           "<rPh sb=\"0\" eb=\"1\"><t>PHONETIC</t></rPh><phoneticPr fontId=\"1\"/></si>"
                                           "<si><t>line_x000D_break_x005F_x</t></si>");
    // Rows and cells without a reference follow the one before them. The first row is index 0,
    // r="3" jumps to index 2, the row after it is index 3, and r="6" jumps to index 5. In the same
    // way, the cell after B3 lands in C3.
    const QString data = QStringLiteral(
        "<sheetData>"
        "<row><c t=\"inlineStr\"><is><t>no ref</t></is></c><c><v>2</v></c><c t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><r><t>Árvíztűrő</t></r><r><t> tükörfúrógép</t></r>"
        "<rPh><t>x</t></rPh></is></c><c><v>4.25</v></c></row>"
        "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>2</v></c><c t=\"b\"><v>1</v></c><c t=\"b\"><v>0</v></c>"
        "<c t=\"e\"><v>#DIV/0!</v></c><c><f>1+1</f><v>2</v></c><c t=\"str\"><f>\"x\"&amp;\"y\"</f><v>xy</v></c>"
        "<c><f>A1</f></c><c s=\"4\"/></row>"
        "<row r=\"6\"><c r=\"A6\" t=\"d\"><v>2021-05-06T07:08:09</v></c><c r=\"B6\" t=\"d\"><v>2021-05-06</v></c></row>"
        "</sheetData>");
    const Sheet s = firstSheet(makeXlsx({{QStringLiteral("Adatok"), data}}, strings, styles));
    // Positions count from 0, so B3 is {2, 1}. The entry {1, 0} lies in a row the XML doesn't
    // mention and must read as empty.
    const struct {
        int row, column;
        QVariant expected;
    } cases[] = {
        {0, 0, QStringLiteral("no ref")},
        {0, 1, 2.0},
        {0, 2, QStringLiteral("rich ")}, // runs joined, phonetic run left out
        {2, 1, QStringLiteral("Árvíztűrő tükörfúrógép")},
        {2, 2, 4.25}, // follows the referenced cell
        {3, 0, QStringLiteral("plain")},
        {3, 1, QStringLiteral("line\rbreak_x")},
        {3, 2, true},
        {3, 3, false},
        {3, 4, QVariant()}, // error value
        {3, 5, 2.0},        // cached formula result
        {3, 6, QStringLiteral("xy")},
        {3, 7, QVariant()}, // formula without a cached result
        {3, 8, QVariant()}, // formatted but empty
        {5, 0, QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9), QTimeZone::utc())},
        {5, 1, QDate(2021, 5, 6)},
        {1, 0, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        // QVariant can find values of different types equal, so the type is compared as well.
        EXPECT_EQ(s.cell(c.row, c.column).typeId(), c.expected.typeId());
        EXPECT_EQ(s.cell(c.row, c.column), c.expected);
    }
    EXPECT_EQ(s.name(), QStringLiteral("Adatok"));
    // The count reaches up to the last row used, index 5, and includes the gaps.
    EXPECT_EQ(s.rowCount(), 6);
}

TEST(XlsxReader, DatesRecognisedByTheCellFormat) {
    // Dates are stored as day numbers with the time as a fraction: 45000 is 15 March 2023, 45000.5
    // noon on that day, and 0.75 without a day 18:00. The same 45000 appears under style 1, 4 and
    // 0, so the format alone decides whether it is a date.
    const QString data = QStringLiteral(
        "<sheetData><row>"
        "<c s=\"1\"><v>45000</v></c><c s=\"2\"><v>45000.5</v></c><c s=\"3\"><v>0.75</v></c>"
        "<c s=\"4\"><v>45000</v></c><c s=\"5\"><v>1.5</v></c><c s=\"5\"><v>0.5</v></c><c s=\"99\"><v>7</v></c>"
        "<c s=\"1\"><v>60</v></c><c s=\"1\"><v>61</v></c><c s=\"1\"><v>-1</v></c><c s=\"0\"><v>45000</v></c>"
        "</row></sheetData>");
    const Sheet s = firstSheet(makeXlsx({{QStringLiteral("D"), data}}, {}, styles));
    // In the order of the cells above. Excel counts a 29 February 1900 that the calendar lacks and
    // gives it number 60. That number is expected as 28 February, and 61 is 1 March. A negative
    // number stays a number even under a date format.
    const QVariant expected[] = {QDate(2023, 3, 15),
                                 QDateTime(QDate(2023, 3, 15), QTime(12, 0), QTimeZone::utc()),
                                 QTime(18, 0),
                                 45000.0, // number format with quoted "db": not a date
                                 1.5,     // elapsed time of more than a day stays a number
                                 QTime(12, 0),
                                 7.0, // style index out of range
                                 QDate(1900, 2, 28),
                                 QDate(1900, 3, 1),
                                 -1.0,
                                 45000.0};
    for (int i = 0; i < int(std::size(expected)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.cell(0, i), expected[i]);
        EXPECT_EQ(s.cell(0, i).typeId(), expected[i].typeId());
    }

    // The 1904 date system counts from 1 January 1904.
    const Sheet s1904 =
        firstSheet(makeXlsx({{QStringLiteral("D"), QStringLiteral("<sheetData><row><c s=\"1\"><v>0</v></c>"
                                                                  "<c s=\"1\"><v>1462</v></c></row></sheetData>")}},
                            {}, styles, {}, QStringLiteral("<workbookPr date1904=\"1\"/>")));
    EXPECT_EQ(s1904.cell(0, 0), QVariant(QDate(1904, 1, 1)));
    // The years 1904 to 1907 have 366 + 3 * 365 = 1461 days, so day 1461 is 1 January 1908 and
    // 1462 the day after.
    EXPECT_EQ(s1904.cell(0, 1), QVariant(QDate(1908, 1, 2)));
}

TEST(XlsxReader, SheetsInOrderAndDefinedNames) {
    // One name for the whole workbook, one restricted to a sheet by localSheetId, and one with
    // Excel's reserved prefix _xlnm. The check for a single entry below means that the last two
    // are dropped.
    const QString names =
        QStringLiteral("<definedNames><definedName name=\"import\">'Ár lista'!$A$1:$C$3</definedName>"
                       "<definedName name=\"local\" localSheetId=\"0\">Egy!$A$1</definedName>"
                       "<definedName name=\"_xlnm.Print_Area\">Egy!$A$1:$B$2</definedName></definedNames>");
    QString error;
    const auto wb = readBytes(makeXlsx({{QStringLiteral("Egy"), QStringLiteral("<sheetData/>")},
                                        {QStringLiteral("Ár lista"), QStringLiteral("<sheetData/>")}},
                                       {}, {}, names),
                              &error);
    ASSERT_TRUE(wb) << error.toStdString();
    EXPECT_EQ(wb->sheetNames(), (QStringList{QStringLiteral("Egy"), QStringLiteral("Ár lista")}));
    ASSERT_EQ(wb->definedNames.size(), 1);
    // Defined as "import" and asked for in capitals: the lookup ignores case.
    EXPECT_EQ(wb->definedName(QStringLiteral("IMPORT")), QStringLiteral("'Ár lista'!$A$1:$C$3"));
}

TEST(XlsxReader, BadPackagesGiveClearErrors) {
    // The basis for the damaged packages below: one sheet with one cell that refers to the single
    // shared string.
    const QByteArray good =
        makeXlsx({{QStringLiteral("S"), QStringLiteral("<sheetData><row><c t=\"s\"><v>0</v></c></row></sheetData>")}},
                 QStringLiteral("<si><t>x</t></si>"));
    QByteArray huge = good;
    // 0xF0000000 bytes are 3.75 GiB. The reader is expected to refuse the entry as too large,
    // although its real content is tiny.
    patchZipEntrySize(huge, QStringLiteral("xl/worksheets/sheet1.xml"), 0xF0000000u);
    QByteArray lying = good;
    // The opposite case: the entry states 10 bytes but holds more, so the stated size can't be
    // relied on when unpacking.
    patchZipEntrySize(lying, QStringLiteral("xl/worksheets/sheet1.xml"), 10);
    // Excel keeps a password-protected workbook as a compound file with these two streams, not as
    // a ZIP package. The filler bytes suffice, since the message is expected without any
    // decryption.
    QByteArray encrypted = makeCompoundFile({{QStringLiteral("EncryptionInfo"), QByteArray(200, '\1')},
                                             {QStringLiteral("EncryptedPackage"), QByteArray(5000, '\2')}});
    // The limits are exceeded by one: XFE is the column after the last one, XFD, and 1048577 the
    // row after 1048576. The shared string index 5 points into a table with one entry. Data that
    // isn't a workbook at all must give a different message from a workbook that is damaged.
    const struct {
        const char* what;
        QByteArray data;
        const char* expectedText;
    } cases[] = {
        {"empty file", QByteArray(), "keine Excel-Arbeitsmappe"},
        {"text file", QByteArray("Bezeichnung;PE;BSNR\r\n"), "keine Excel-Arbeitsmappe"},
        {"zip signature and garbage", QByteArray("PK\x03\x04", 4) + QByteArray(3000, '\x5a'), "beschädigt"},
        {"truncated package", good.left(good.size() / 2), "beschädigt"},
        {"zip without a workbook", makeZip({{QStringLiteral("word/document.xml"), QByteArray("<w/>")}}),
         "keine Excel-Arbeitsmappe"},
        {"entry claiming gigabytes", huge, "zu groß"},
        {"entry larger than stated", lying, "beschädigt"},
        {"shared string index out of range",
         makeXlsx({{QStringLiteral("S"), QStringLiteral("<sheetData><row><c t=\"s\"><v>5</v></c></row></sheetData>")}},
                  QStringLiteral("<si><t>x</t></si>")),
         "beschädigt"},
        {"broken sheet XML", makeXlsx({{QStringLiteral("S"), QStringLiteral("<sheetData><row><c><v>1</row>")}}),
         "beschädigt"},
        {"cell beyond the last column",
         makeXlsx(
             {{QStringLiteral("S"), QStringLiteral("<sheetData><row><c r=\"XFE1\"><v>1</v></c></row></sheetData>")}}),
         "beschädigt"},
        {"row beyond the last row",
         makeXlsx({{QStringLiteral("S"),
                    QStringLiteral("<sheetData><row r=\"1048577\"><c><v>1</v></c></row></sheetData>")}}),
         "beschädigt"},
        {"non-numeric number",
         makeXlsx({{QStringLiteral("S"), QStringLiteral("<sheetData><row><c><v>abc</v></c></row></sheetData>")}}),
         "beschädigt"},
        {"password-protected workbook", encrypted, "kennwortgeschützt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(readBytes(c.data, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expectedText))) << error.toStdString();
        // The message must also say which file is meant.
        EXPECT_TRUE(error.contains(QStringLiteral("probe.xlsx"))) << error.toStdString();
    }
}

TEST(XlsxReader, SheetPartMissingFromThePackage) {
    // The workbook lists sheet S, and its relationship rId1 leads to worksheets/sheet1.xml, but
    // the package has no such entry. The message names the sheet as the user knows it.
    const QByteArray without =
        makeZip({{QStringLiteral("xl/workbook.xml"),
                  QByteArray("<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>")},
                 {QStringLiteral("xl/_rels/workbook.xml.rels"),
                  QByteArray("<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                             "Target=\"worksheets/sheet1.xml\"/></Relationships>")}});
    QString error;
    EXPECT_FALSE(readBytes(without, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Blatt S fehlt"))) << error.toStdString();
}

TEST(XlsxReader, FilesThatCannotBeOpened) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(readWorkbook(dir.filePath(QStringLiteral("fehlt.xlsx")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("fehlt.xlsx")) && error.contains(QStringLiteral("existiert nicht")))
        << error.toStdString();

    // A folder gets the same message as a file that isn't a workbook. The error string is reused
    // from the call before, so this check also needs the new failure to overwrite the old text.
    EXPECT_FALSE(readWorkbook(dir.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("keine Excel-Arbeitsmappe"))) << error.toStdString();

    if (!runningAsRoot()) { // root reads anything
        const QString locked = dir.filePath(QStringLiteral("gesperrt.xlsx"));
        writeFile(locked, makeXlsx({{QStringLiteral("S"), QStringLiteral("<sheetData/>")}}));
        // Leaves write permission alone, so the file exists and has valid content but can't be
        // opened for reading.
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        EXPECT_FALSE(readWorkbook(locked, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("gesperrt.xlsx")) && error.contains(QStringLiteral("nicht gelesen")))
            << error.toStdString();
    }
}

TEST(XlsxReader, ResolvesXlsxBeforeXlsIgnoringCase) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("text"));
    // On disk the name is spelled Rabat.XLS, while the lookups use lower case and a backslash as
    // separator.
    const QString xls = QDir(dir.path()).filePath(QStringLiteral("text/Rabat.XLS"));
    writeFile(xls, "x");
    // The result is the path as spelled on disk, not as asked for.
    EXPECT_EQ(resolveWorkbookPath(dir.path(), QStringLiteral("text\\rabat.xls")), xls);
    // Without an extension the .xls file is found as well, as long as no .xlsx lies beside it.
    EXPECT_EQ(resolveWorkbookPath(dir.path(), QStringLiteral("text\\rabat")), xls);
    const QString xlsx = QDir(dir.path()).filePath(QStringLiteral("text/rabat.xlsx"));
    writeFile(xlsx, "x");
    // Both files exist now, and the .xlsx wins even though the request names .xls.
    EXPECT_EQ(resolveWorkbookPath(dir.path(), QStringLiteral("text\\Rabat.xls")), xlsx);
    // An empty path means that neither kind was found.
    EXPECT_TRUE(resolveWorkbookPath(dir.path(), QStringLiteral("text\\ar.xls")).isEmpty());
    // For writing, the extension becomes .xlsx and the backslash a slash; the file doesn't have to
    // exist.
    EXPECT_EQ(workbookWritePath(dir.path(), QStringLiteral("text\\tablak.xls")),
              QDir(dir.path()).filePath(QStringLiteral("text/tablak.xlsx")));
}
