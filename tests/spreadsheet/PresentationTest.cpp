/*
 * Checks how exported files are made ready for viewing: delimited text is parsed into typed rows
 * and saved as a formatted .xlsx beside the source, while an existing workbook is formatted in
 * place. Cell values are read back with the program's own readWorkbook or sheetToTable. Fonts,
 * widths and heights are read by openpyxl through a shared script, so the formatting is judged by
 * an independent reader. In the tests that use it, the value checks come before the openpyxl run
 * and so still count on a machine where that step is skipped.
 */
#include "platform/spreadsheet/Presentation.h"
#include "SheetTestSupport.h"
#include "platform/Codepage.h"
#include "platform/spreadsheet/TableSheet.h"
#include "platform/spreadsheet/Workbook.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace hv;
using namespace sheettest;

namespace {

// Prints one JSON object about the first sheet. The result of runOpenpyxl also contains standard
// error, so a Python traceback makes the text unparsable and leaves the caller with an empty
// object.
const QString checkScript = QStringLiteral(R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1]); ws = wb.worksheets[0]
print(json.dumps({
  'sheets': wb.sheetnames,
  'bold': [ws.cell(1, c).font.b for c in range(1, 4)],
  'format': ws['A1'].number_format, 'valign': ws['A1'].alignment.vertical,
  'height': ws.row_dimensions[1].height, 'body_bold': ws['A2'].font.b,
  'widths': [ws.column_dimensions[l].width for l in 'ABCD'],
  'active': ws.sheet_view.selection[0].activeCell,
}))
)PY");

} // namespace

TEST(Presentation, DelimitedTextBecomesRowsLikeTheSpreadsheetReadsIt) {
    // Hungarian writes the decimal sign as a comma, so "2,25" is a number here and "1.5" is not.
    const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
    const QString text = QStringLiteral("Bezeichnung;PE;12\r\n"
                                        "Zapfen, lang;10;2,25\r\n"
                                        "0123;-3,5;1.5\r\n"
                                        ";1234567890123456;x;y\r\n"
                                        "\r\n");
    const QList<QVariantList> rows = parseDelimitedText(text, u';', hu);
    // Five lines give four rows, because the empty last line is dropped.
    ASSERT_EQ(rows.size(), 4);
    // The first row holds headings and is kept as text throughout, even the "12" that would be a
    // number further down.
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("Bezeichnung"), QStringLiteral("PE"), QStringLiteral("12")}));
    // With a semicolon as separator, the comma in "Zapfen, lang" is ordinary text.
    EXPECT_EQ(rows[1], (QVariantList{QStringLiteral("Zapfen, lang"), 10.0, 2.25}));
    // Leading zeros, a point under a decimal-comma locale and 16 digits stay text.
    EXPECT_EQ(rows[2], (QVariantList{QStringLiteral("0123"), -3.5, QStringLiteral("1.5")}));
    // An empty field becomes an invalid QVariant, not an empty string. Rows keep their own length:
    // this one has four fields, the heading row three.
    EXPECT_EQ(rows[3],
              (QVariantList{QVariant(), QStringLiteral("1234567890123456"), QStringLiteral("x"), QStringLiteral("y")}));

    // Separator and locale are independent settings: here the comma splits the fields and the
    // point is the decimal sign.
    const QList<QVariantList> comma = parseDelimitedText(QStringLiteral("a,b\n1.5,2\n"), u',', QLocale::c());
    EXPECT_EQ(comma[1], (QVariantList{1.5, 2.0}));
}

TEST(Presentation, TextExportBecomesAFormattedWorkbook) {
    QTemporaryDir dir;
    const QString csv = QDir(dir.path()).filePath(QStringLiteral("Vevo_db_exp.csv"));
    ASSERT_TRUE(writeFile(csv, QStringLiteral("Vevokod;Vevonev;Varos;Megjegyzés hosszú fejléc\r\n"
                                              "123;Kovács és Társa Kft.;Győr;\r\n")
                                   .toLocal8Bit()));
    QString error;
    // The 3 is the number of columns to fit. The text has a fourth column with a 24-character
    // heading, which the last width check relies on.
    const auto shown = preparePresentation(csv, 3, u';', QLocale::c(), &error);
    ASSERT_TRUE(shown) << error.toStdString();
    // The workbook is a new file beside the text file with the same base name, which also becomes
    // the sheet name.
    EXPECT_EQ(*shown, QDir(dir.path()).filePath(QStringLiteral("Vevo_db_exp.xlsx")));
    const auto wb = readWorkbook(*shown);
    ASSERT_TRUE(wb);
    EXPECT_EQ(wb->sheetNames(), QStringList{QStringLiteral("Vevo_db_exp")});
    // The separator at the end of the line yields a fourth, empty cell.
    EXPECT_EQ(wb->sheets[0].row(1),
              (QVariantList{123.0, QStringLiteral("Kovács és Társa Kft."), QStringLiteral("Győr"), QVariant()}));

    const auto out = runOpenpyxl(checkScript, {*shown});
    if (!out)
        GTEST_SKIP() << "python3 with openpyxl not available";
    const QJsonObject o = QJsonDocument::fromJson(out->toUtf8()).object();
    // Without this check a failed script would show up only as a row of misleading wrong values
    // below.
    ASSERT_FALSE(o.isEmpty()) << out->toStdString();
    EXPECT_EQ(o["bold"].toArray(), (QJsonArray{true, true, true}));
    // "@" is the text number format, which keeps headings from being treated as numbers.
    EXPECT_EQ(o["format"].toString(), QStringLiteral("@"));
    EXPECT_EQ(o["valign"].toString(), QStringLiteral("center"));
    EXPECT_DOUBLE_EQ(o["height"].toDouble(), 22.0);
    EXPECT_FALSE(o["body_bold"].toBool());
    EXPECT_EQ(o["active"].toString(), QStringLiteral("A1"));
    const QJsonArray widths = o["widths"].toArray();
    // The customer name has 20 characters, so a column fitted to its content is at least 20 wide.
    EXPECT_GE(widths[1].toDouble(), 20.0); // "Kovács és Társa Kft."
    EXPECT_LT(widths[0].toDouble(), widths[1].toDouble());
    EXPECT_LT(widths[3].toDouble(), 20.0) << "only the first N columns are fitted";
}

// The program's own exports are in the system code page; files of other
// programs often in UTF-8. Both keep their accented letters.
TEST(Presentation, TextExportInTheCodePageOrInUtf8) {
    const QString text = QStringLiteral("Vevő sz.;Vevő neve\r\n7;Kovács és Társa, Győr\r\n");
    // The byte order mark has to be removed on reading, or it would stick to the first heading and
    // the comparison with "Vevő sz." would fail.
    const QByteArray utf8Bom = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // In code page 1250 "ő" is the byte F5, which never occurs in valid UTF-8, so this text can be
    // told apart from the other two.
    const QByteArray cp1250 = *encodeCodepage(text, 1250);
    for (const QByteArray& bytes : {text.toUtf8(), utf8Bom, cp1250}) {
        // A fresh folder for each encoding keeps the workbook of the previous round from being
        // mistaken for the new result.
        QTemporaryDir dir;
        const QString csv = QDir(dir.path()).filePath(QStringLiteral("Rendeles_db_exp.csv"));
        ASSERT_TRUE(writeFile(csv, bytes));
        QString error;
        const auto shown = preparePresentation(csv, 2, u';', QLocale::c(), &error);
        ASSERT_TRUE(shown) << error.toStdString();
        const auto wb = readWorkbook(*shown);
        ASSERT_TRUE(wb);
        EXPECT_EQ(wb->sheets[0].row(0), (QVariantList{QStringLiteral("Vevő sz."), QStringLiteral("Vevő neve")}));
        EXPECT_EQ(wb->sheets[0].row(1), (QVariantList{7.0, QStringLiteral("Kovács és Társa, Győr")}));
    }
}

TEST(Presentation, WorkbookExportIsFormattedInPlaceKeepingItsSheets) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("rabat.xlsx"));
    ASSERT_TRUE(appendTableAsSheet(path, QStringLiteral("rabat"),
                                   {{QStringLiteral("PG"), QStringLiteral("rab"), QStringLiteral("alias")},
                                    {{12.0, 1.5, QStringLiteral("ALU")}}}));
    ASSERT_TRUE(appendTableAsSheet(path, QStringLiteral("masik"), {{QStringLiteral("x")}, {{1.0}}}));
    QString error;
    // Asking for 8 columns when the sheet has only 3 must not fail.
    const auto shown = preparePresentation(path, 8, u';', QLocale::c(), &error);
    ASSERT_TRUE(shown) << error.toStdString();
    // A workbook is not copied: the path returned is the one passed in.
    EXPECT_EQ(*shown, path);
    const auto table = sheetToTable(path, QStringLiteral("rabat"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows, (QList<QVariantList>{{12.0, 1.5, QStringLiteral("ALU")}}));

    const auto out = runOpenpyxl(checkScript, {path});
    if (!out)
        GTEST_SKIP() << "python3 with openpyxl not available";
    const QJsonObject o = QJsonDocument::fromJson(out->toUtf8()).object();
    // The second sheet must survive the rewrite, and the order of the sheets must stay the same.
    EXPECT_EQ(o["sheets"].toArray(), (QJsonArray{"rabat", "masik"}));
    EXPECT_EQ(o["bold"].toArray(), (QJsonArray{true, true, true}));
    EXPECT_DOUBLE_EQ(o["height"].toDouble(), 22.0);

    // This file was never created, so there is nothing to prepare. No error string is passed, as
    // it is optional.
    EXPECT_FALSE(preparePresentation(QDir(dir.path()).filePath(QStringLiteral("kaputt.xlsx")), 8));
}
