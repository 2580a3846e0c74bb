/*
 * Covers the exchange between database-like tables and workbook sheets in both directions. Tables
 * are written with appendTableAsSheet or writeTablesWorkbook and read back with sheetToTable,
 * which takes the first row of the used range as column names and the rest as rows. Hand-made XML
 * and an old .xls fixture add inputs that the writer would not produce, such as gaps, offsets and
 * repeated headings. Refusals are checked by parts of their German messages.
 */
#include "platform/spreadsheet/TableSheet.h"
#include "SheetTestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace hv;
using namespace sheettest;

namespace {

// The rows mix number, text, date, truth value and empty cell. The second row sets 0.0 and false
// beside empty cells, so a reader that confuses them is noticed.
TableData rabat() {
    return {{QStringLiteral("PG"), QStringLiteral("rab"), QStringLiteral("alias"), QStringLiteral("nev"),
             QStringLiteral("datum"), QStringLiteral("aktiv")},
            {{12.0, 1.5, QStringLiteral("ALU"), QStringLiteral("Alumínium ablakok"), QDate(2024, 1, 31), true},
             {13.0, 0.0, QVariant(), QStringLiteral("Ajtó, erkély"), QVariant(), false}}};
}

} // namespace

TEST(TableSheet, TablesGoIntoNewSheetsAndComeBackUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tablak.xlsx"));
    QString error;
    // The file does not exist yet; the first table creates it and the second is added to it.
    ASSERT_TRUE(appendTableAsSheet(path, QStringLiteral("rabat"), rabat(), &error)) << error.toStdString();
    const TableData second{{QStringLiteral("Sorsz"), QStringLiteral("Bsnr")}, {{1.0, QStringLiteral("*")}}};
    ASSERT_TRUE(appendTableAsSheet(path, QStringLiteral("profil"), second, &error)) << error.toStdString();

    EXPECT_EQ(readWorkbook(path)->sheetNames(), (QStringList{QStringLiteral("rabat"), QStringLiteral("profil")}));
    // "RABAT" in capitals shows that sheet names are looked up without regard to case.
    for (const auto& [name, expected] :
         {std::pair{QStringLiteral("RABAT"), rabat()}, std::pair{QStringLiteral("profil"), second}}) {
        SCOPED_TRACE(name.toStdString());
        const auto table = sheetToTable(path, name, &error);
        ASSERT_TRUE(table) << error.toStdString();
        EXPECT_EQ(table->columns, expected.columns);
        EXPECT_EQ(table->rows, expected.rows);
        // QVariant compares numbers of different types by value, so the comparison above would
        // accept an integer for a double. The types are therefore compared as well.
        for (int c = 0; c < expected.rows[0].size(); ++c)
            EXPECT_EQ(table->rows[0][c].typeId(), expected.rows[0][c].typeId()) << c;
    }

    // As the old statement did, a sheet that exists already is refused and the workbook stays as it was.
    EXPECT_FALSE(appendTableAsSheet(path, QStringLiteral("Rabat"), second, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"Rabat\"")) && error.contains(QDir::toNativeSeparators(path)))
        << error.toStdString();
    EXPECT_EQ(readWorkbook(path)->sheetNames().size(), 2);

    // A table without rows still makes its sheet with the headings.
    ASSERT_TRUE(appendTableAsSheet(path, QStringLiteral("ures"), TableData{{QStringLiteral("a")}, {}}, &error));
    const auto empty = sheetToTable(path, QStringLiteral("ures"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->columns, QStringList{QStringLiteral("a")});
    EXPECT_TRUE(empty->rows.isEmpty());
}

TEST(TableSheet, ManyTablesInOneWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tablak.xlsx"));
    QList<std::pair<QString, TableData>> tables;
    for (const char* name :
         {"modul", "garnitur", "modulnev", "profil", "converter", "profilnev", "tipus", "import", "csoport"})
        tables.append({QLatin1String(name), TableData{{QStringLiteral("id")}, {{1.0}}}});
    QString error;
    ASSERT_TRUE(writeTablesWorkbook(path, tables, &error)) << error.toStdString();
    const auto wb = readWorkbook(path);
    ASSERT_TRUE(wb);
    EXPECT_EQ(wb->sheetNames().size(), 9);
    // The sheets keep the order of the list, so the last table is also the last sheet.
    EXPECT_EQ(wb->sheetNames().last(), QStringLiteral("csoport"));

    // The folder "nincs" was never made. Writing must report the missing folder and not create it.
    EXPECT_FALSE(writeTablesWorkbook(dir.filePath(QStringLiteral("nincs/tablak.xlsx")), tables, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Ordner"))) << error.toStdString();
}

TEST(TableSheet, SheetsBecomeTablesLikeTheOldDriverReadThem) {
    // The cells lie in B3:E6 with gaps: C3 has no heading, row 5 is absent and D holds only its
    // heading. That makes the start of the range, the missing heading and the empty row visible in
    // the result.
    const QString data = QStringLiteral(
        "<sheetData>"
        "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>BSNR</t></is></c><c r=\"D3\"><v>2024</v></c>"
        "<c r=\"E3\" t=\"inlineStr\"><is><t> ar </t></is></c></row>"
        "<row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>K-100</t></is></c><c r=\"E4\"><v>12.5</v></c></row>"
        "<row r=\"6\"><c r=\"B6\" t=\"inlineStr\"><is><t>K-200</t></is></c><c r=\"C6\" t=\"b\"><v>1</v></c></row>"
        "</sheetData>");
    // The two headings differ only in case, which is a clash for column names.
    const QString dup = QStringLiteral("<sheetData><row><c t=\"inlineStr\"><is><t>bsnr</t></is></c><c "
                                       "t=\"inlineStr\"><is><t>BSNR</t></is></c></row></sheetData>");
    // The reference writes 'ár lap' while the sheet is called "Ár lap", so matching must ignore
    // case for accented letters too. The range reaches down to row 9, three rows beyond the data.
    const QString names = QStringLiteral("<definedNames><definedName name=\"import\">'ár lap'!$B$3:$C$9</definedName>"
                                         "</definedNames>");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ar.xlsx"));
    ASSERT_TRUE(
        writeFile(path, makeXlsx({{QStringLiteral("Ár lap"), data}, {QStringLiteral("dup"), dup}}, {}, {}, names)));

    QString error;
    // The used range starts at B3; the empty heading of column C becomes F2; row 5 is an empty row of the range.
    const auto sheet = sheetToTable(path, QStringLiteral("ár LAP"), &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    // Substitute names count from the start of the range: C is the third column of the sheet but
    // the second of the table, hence F2. The number 2024 turns into text as a heading, and " ar "
    // loses its blanks.
    EXPECT_EQ(sheet->columns, (QStringList{QStringLiteral("BSNR"), QStringLiteral("F2"), QStringLiteral("2024"),
                                           QStringLiteral("ar")}));
    ASSERT_EQ(sheet->rows.size(), 3);
    EXPECT_EQ(sheet->rows[0], (QVariantList{QStringLiteral("K-100"), QVariant(), QVariant(), 12.5}));
    EXPECT_EQ(sheet->rows[1], (QVariantList{QVariant(), QVariant(), QVariant(), QVariant()}));
    // Column C has no heading, but its value in row 6 is kept, as a truth value and not as the
    // number 1.
    EXPECT_EQ(sheet->rows[2], (QVariantList{QStringLiteral("K-200"), true, QVariant(), QVariant()}));

    // A defined name takes precedence and limits the columns; its empty tail is not part of the table.
    const auto named = sheetToTable(path, QStringLiteral("IMPORT"), &error);
    // The name is written "import" in the workbook, so defined names ignore case as well.
    ASSERT_TRUE(named) << error.toStdString();
    EXPECT_EQ(named->columns, (QStringList{QStringLiteral("BSNR"), QStringLiteral("F2")}));
    // Row 3 gives the headings and rows 4 to 6 the data, including the empty row 5 in the middle.
    // Rows 7 to 9 of the range are empty and left out.
    EXPECT_EQ(named->rows.size(), 3);

    EXPECT_FALSE(sheetToTable(path, QStringLiteral("dup"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("zweimal"))) << error.toStdString();

    // An unknown name is reported with both sheet and file, since either could be the one
    // mistyped.
    EXPECT_FALSE(sheetToTable(path, QStringLiteral("rabat"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("kein Blatt \"rabat\"")) && error.contains(QStringLiteral("ar.xlsx")))
        << error.toStdString();

    // A missing file has its own message, distinct from that for a missing sheet.
    EXPECT_FALSE(sheetToTable(dir.filePath(QStringLiteral("vevo.xlsx")), QStringLiteral("import"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("existiert nicht"))) << error.toStdString();
}

TEST(TableSheet, LegacyWorkbookSheetAsTable) {
    QString error;
    const auto table = sheetToTable(fixture(QStringLiteral("ragged.xls")), QStringLiteral("Sheet1"), &error);
    ASSERT_TRUE(table) << error.toStdString();
    // The fourth column has data but no heading, so it is named by its position like in an .xlsx
    // file.
    EXPECT_EQ(table->columns,
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("F4")}));
    ASSERT_EQ(table->rows.size(), 4);
    // Rows are filled up to the full width: the gap between the first and last cell comes back as
    // empty values.
    EXPECT_EQ(table->rows[3], (QVariantList{QStringLiteral("k"), QVariant(), QVariant(), QStringLiteral("l")}));
    const auto empty = sheetToTable(fixture(QStringLiteral("ragged.xls")), QStringLiteral("Sheet2"), &error);
    // An empty sheet is a valid table without columns, not an error.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->columns.isEmpty() && empty->rows.isEmpty());
}
