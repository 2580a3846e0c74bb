/*
 * Writes workbooks with the collecting WorkbookWriter and checks what is in them afterwards. The
 * tests add sheets, fill them through the SheetWriter that addSheet returns, and call save(),
 * where mistakes made earlier surface as a message. Results are read back with the project's own
 * reader, and two tests also ask openpyxl through a Python script, skipping that part if it isn't
 * installed. Failure tests check the message and that the existing target keeps its content. Each
 * test works in its own temporary folder; the locale test also changes a process-wide setting and
 * has to put it back.
 */
#include "platform/spreadsheet/WorkbookWriter.h"
#include "SheetTestSupport.h"
#include "platform/spreadsheet/Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>

using namespace hv;
using namespace sheettest;

namespace {

// The letters ő and ű lie outside Latin-1, so a detour through an 8-bit encoding would damage this
// text.
const QString hungarian = QStringLiteral("Árvíztűrő tükörfúrógép ŐŰőű");

// A sheet shaped like the order export: bold text header, number formats by
// column, sums as array formulas under three columns, a border above them.
void writeOrderLikeSheet(SheetWriter& s, int dataRows) {
    // Eleven titles for columns A to K, matching the eleven values in each data row below; the
    // fifth is empty.
    const QStringList titles = {"Bezeichnung",  "PE",        "BSNR", "Stc.",        "", "Gewicht(kg)", "Preis(Euro)",
                                "Preis/St(..)", "Preis(..)", "WG",   "Gesamt Menge"};
    QVariantList header;
    for (const QString& t : titles)
        header << t;
    s.writeRow(0, header);
    // The formulas are saved with cached results, which the caller has to supply, so the totals
    // are added up while the rows are written.
    double weight = 0, price = 0, local = 0;
    for (int r = 1; r <= dataRows; ++r) {
        // Row index 3, Excel row 4, gets a text of 36 characters. It is the widest in column A and
        // decides that column's fitted width.
        const QString name =
            r == 3 ? QStringLiteral("Ablaufrinne für Hebeschiebetür, lang") : QStringLiteral("Zapfen %1").arg(r);
        // The third value is padded to six digits, so row 3 gives "BS000003".
        s.writeRow(r, {name, 10, QStringLiteral("BS%1").arg(r, 6, 10, QLatin1Char('0')), r, QString(), r * 0.25,
                       r * 1.5, r * 410.0, r * 4100.0, 12, 10 * r});
        weight += r * 0.25;
        price += r * 1.5;
        local += r * 4100.0;
    }
    // Row 0 is formatted again further down with the alignments. The test expects bold and "@" to
    // survive that, so a later formatRow adds to the earlier one and doesn't replace it.
    s.formatRow(0, CellFormat().setBold().setNumberFormat(QStringLiteral("@")));
    for (int c : {4, 5, 6})
        s.formatColumn(c, CellFormat().setNumberFormat(QStringLiteral("#,##0.00")));
    for (int c : {8, 7})
        s.formatColumn(c, CellFormat().setNumberFormat(QStringLiteral("#,##0.00\\ \"Ft\"")));
    s.formatColumn(2, CellFormat().setHAlign(HAlign::Right));
    s.formatRow(0, CellFormat().setVAlign(VAlign::Center).setHAlign(HAlign::Center));
    s.setRowHeight(0, 22);
    // Sheet indexes count from 0 and Excel rows from 1, so dataRows + 1 is both the index of the
    // sum row and the Excel number of the last data row. With 12 data rows the sums sit at index
    // 13 (Excel row 14) and add up rows 2 to 13.
    const int sumRow = dataRows + 1;
    const auto sum = [&](int col, double cached) {
        // Works for single-letter columns, indexes 0 to 25; column 5 gives 'F' and with 12 data
        // rows "=SUM(F2:F13)".
        const QChar letter(u'A' + col);
        const QString formula =
            QStringLiteral("=SUM(") + letter + u'2' + u':' + letter + QString::number(dataRows + 1) + u')';
        // First and last cell are the same, which makes this an array formula over a single cell.
        s.setArrayFormula(sumRow, col, sumRow, col, formula, cached);
    };
    // Columns 5, 6 and 8 are summed; column 7 holds a price per piece and gets no total.
    sum(5, weight);
    sum(6, price);
    sum(8, local);
    s.formatColumn(9, CellFormat().setHAlign(HAlign::Center));
    s.fitColumns(0, 7);
    s.formatRow(sumRow, CellFormat().setBold());
    s.fitColumns(10, 12);
    // The last data row, from column F to I. That includes H, which has no sum below it.
    s.formatRange(dataRows, 5, dataRows, 8, CellFormat().setBottomBorder(BorderStyle::Medium));
    s.setActiveCell(1, 0);
}

} // namespace

TEST(WorkbookWriter, RoundTripThroughOurReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kör.xlsx"));
    WorkbookWriter w(path);
    SheetWriter& s = w.addSheet(QStringLiteral("Ár lista"));
    // Built in UTC because a date-time read from a sheet is expected in UTC; a sheet's date
    // numbers carry no time zone. The date is a leap day.
    const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 45, 30), QTimeZone::utc());
    s.writeRow(0, {hungarian, 42, -3.25, 1e15, true, false, QDate(2023, 3, 15), stamp, QTime(6, 30), QDate(1850, 1, 1),
                   std::nan(""), QVariant(), QStringLiteral("zwei\nZeilen")});
    // The cached results fit the row above: 42 + (-3.25) = 38.75, and twice that is 77.5 for the
    // array formula.
    s.setFormula(1, 0, QStringLiteral("=SUM(B1:C1)"), 38.75);
    s.setFormula(1, 1, QStringLiteral("=A1&\"!\""), hungarian + u'!');
    // Here the formula text brings its own braces, while writeOrderLikeSheet passes its array
    // formulas without them.
    s.setArrayFormula(1, 2, 1, 2, QStringLiteral("{=SUM(B1:C1*2)}"), 77.5, CellFormat().setBold());
    // A date with a format of its own must still come back as a date and not as a bare number.
    s.setCell(2, 0, QDate(2023, 3, 15), CellFormat().setNumberFormat(QStringLiteral("dd.mm.yyyy")));
    w.addSheet(QStringLiteral("Leer"));
    QString error;
    ASSERT_TRUE(w.save(&error)) << error.toStdString();

    const auto wb = readWorkbook(path, &error);
    ASSERT_TRUE(wb) << error.toStdString();
    EXPECT_EQ(wb->sheetNames(), (QStringList{QStringLiteral("Ár lista"), QStringLiteral("Leer")}));
    const Sheet& r = wb->sheets[0];
    // Some values change on the way: the integer 42 returns as a double, the date of 1850 as ISO
    // text, and both the NaN and the null as an empty cell.
    const QVariantList expectedRow = {hungarian,
                                      42.0,
                                      -3.25,
                                      1e15,
                                      true,
                                      false,
                                      QDate(2023, 3, 15),
                                      stamp,
                                      QTime(6, 30),
                                      QStringLiteral("1850-01-01"),
                                      QVariant(),
                                      QVariant(),
                                      QStringLiteral("zwei\nZeilen")};
    EXPECT_EQ(r.row(0), expectedRow);
    // QVariant equality converts between numeric types, so 42 would equal 42.0; the type has to be
    // compared separately.
    for (int c = 0; c < expectedRow.size(); ++c)
        EXPECT_EQ(r.cell(0, c).typeId(), expectedRow[c].typeId()) << c;
    EXPECT_EQ(r.cell(1, 0), QVariant(38.75));
    EXPECT_EQ(r.cell(1, 1), QVariant(hungarian + u'!'));
    EXPECT_EQ(r.cell(1, 2), QVariant(77.5));
    EXPECT_EQ(r.cell(2, 0), QVariant(QDate(2023, 3, 15)));
    EXPECT_TRUE(wb->sheets[1].isEmpty());
}

TEST(WorkbookWriter, FormattingSeenByOpenpyxl) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Auftrag_exp.xlsx"));
    WorkbookWriter w(path);
    writeOrderLikeSheet(w.addSheet(QStringLiteral("Auftrag")), 12);
    QString error;
    ASSERT_TRUE(w.save(&error)) << error.toStdString();

    // openpyxl shows either formulas or cached results, depending on data_only, so the script
    // loads the workbook twice. It prints one JSON object, and its rows and columns count from 1,
    // unlike the writer's.
    const QString script = QStringLiteral(R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1]); ws = wb['Auftrag']
cached = openpyxl.load_workbook(sys.argv[1], data_only=True)['Auftrag']
fa = getattr(ws, 'formula_attributes', {}) or {}
out = {
  'header_bold': all(ws.cell(1, c).font.b for c in range(1, 12)),
  'header_format': ws['A1'].number_format, 'header_valign': ws['A1'].alignment.vertical,
  'header_halign': ws['A1'].alignment.horizontal, 'header_height': ws.row_dimensions[1].height,
  'widths': {k: ws.column_dimensions[k].width for k in 'ABCDEFGHKLM'},
  'format_F2': ws['F2'].number_format, 'format_H2': ws['H2'].number_format, 'format_E1': ws['E1'].number_format,
  'align_C2': ws['C2'].alignment.horizontal, 'align_J2': ws['J2'].alignment.horizontal,
  'sum_F': str(ws['F14'].value), 'sum_G': str(ws['G14'].value), 'sum_I': str(ws['I14'].value),
  'array_F': fa.get('F14', {}).get('t', '') if isinstance(fa.get('F14'), dict) else '',
  'cached_I': cached['I14'].value, 'sum_bold': ws['F14'].font.b,
  'borders_13': [ws.cell(13, c).border.bottom.style for c in range(5, 11)],
  'border_12': ws.cell(12, 6).border.bottom.style,
  'text_A4': ws['A4'].value, 'number_F2': ws['F2'].value,
}
print(json.dumps(out))
)PY");
    const auto out = runOpenpyxl(script, {path});
    // No result means that the script couldn't be run here, which skips the test and doesn't fail
    // it.
    if (!out)
        GTEST_SKIP() << "python3 with openpyxl not available";
    const QJsonObject o = QJsonDocument::fromJson(out->toUtf8()).object();
    // Output that isn't a JSON object parses to an empty one; the raw text is then shown as the
    // reason.
    ASSERT_FALSE(o.isEmpty()) << out->toStdString();
    EXPECT_TRUE(o["header_bold"].toBool());
    EXPECT_EQ(o["header_format"].toString(), QStringLiteral("@"));
    EXPECT_EQ(o["header_valign"].toString(), QStringLiteral("center"));
    EXPECT_EQ(o["header_halign"].toString(), QStringLiteral("center"));
    EXPECT_DOUBLE_EQ(o["header_height"].toDouble(), 22.0);
    EXPECT_EQ(o["format_F2"].toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(o["format_H2"].toString(), QStringLiteral("#,##0.00\\ \"Ft\""));
    EXPECT_EQ(o["format_E1"].toString(), QStringLiteral("@")) << "the header row's format wins over the column's";
    EXPECT_EQ(o["align_C2"].toString(), QStringLiteral("right"));
    EXPECT_EQ(o["align_J2"].toString(), QStringLiteral("center"));
    EXPECT_EQ(o["sum_F"].toString(), QStringLiteral("=SUM(F2:F13)"));
    EXPECT_EQ(o["sum_G"].toString(), QStringLiteral("=SUM(G2:G13)"));
    EXPECT_EQ(o["sum_I"].toString(), QStringLiteral("=SUM(I2:I13)"));
    EXPECT_EQ(o["array_F"].toString(), QStringLiteral("array"));
    // The rows hold 4100 times their number, and 1 + 2 + ... + 12 = 78.
    EXPECT_DOUBLE_EQ(o["cached_I"].toDouble(), 4100.0 * 78);
    EXPECT_TRUE(o["sum_bold"].toBool());
    // Six cells, E13 to J13: the border covers F to I, and the cells on either side stay without
    // one. A JSON null turns into an empty string in the list.
    EXPECT_EQ(o["borders_13"].toVariant().toStringList(),
              (QStringList{QString(), "medium", "medium", "medium", "medium", QString()}));
    EXPECT_TRUE(o["border_12"].isNull());
    EXPECT_EQ(o["text_A4"].toString(), QStringLiteral("Ablaufrinne für Hebeschiebetür, lang"));
    EXPECT_DOUBLE_EQ(o["number_F2"].toDouble(), 0.25);

    // Fitted widths follow the widest shown value: 36 characters of the long
    // description, "Gewicht(kg)" bold in the header, "2,92 Ft"-like numbers.
    const QJsonObject widths = o["widths"].toObject();
    // The widths are checked against bounds, not exact values, which leaves room for padding.
    // Column F allows for bold type by asking for a tenth more than the 11 characters of its
    // title.
    EXPECT_GE(widths["A"].toDouble(), 36.0);
    EXPECT_LT(widths["A"].toDouble(), 45.0);
    EXPECT_GE(widths["F"].toDouble(), 11.0 * 1.1);
    EXPECT_LT(widths["B"].toDouble(), widths["F"].toDouble());
    // The largest value in H is 12 * 410 = 4920, eleven characters once formatted.
    EXPECT_GE(widths["H"].toDouble(), 11.0); // "4,920.00 Ft"
    EXPECT_GE(widths["K"].toDouble(), 12.0); // "Gesamt Menge", bold
}

TEST(WorkbookWriter, UnwritableTargetsAndBadSheetsGiveClearErrors) {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("alt.xlsx"));
    // Several cases aim at this file, so the checks at the end can tell whether a failed save
    // altered it.
    writeFile(existing, "old content");

    // Bad names are accepted by addSheet and rejected by save(). The overlong name has 34
    // characters where 31 are allowed, and "Rabat" and "RABAT" count as the same name because case
    // is ignored.
    const struct {
        const char* what;
        QString path;
        QStringList sheets;
        const char* expectedText;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("fehlt/text/a.xlsx")), {"A"}, "Ordner"},
        {"target is a folder", dir.path(), {"A"}, "schreibgeschützt"},
        {"no sheet", dir.filePath(QStringLiteral("b.xlsx")), {}, "kein Blatt"},
        {"empty sheet name", existing, {""}, "leerer Blattname"},
        {"sheet name too long", existing, {"0123456789012345678901234567890123"}, "31 Zeichen"},
        {"forbidden character", existing, {"Ár/lista"}, "enthält das Zeichen /"},
        {"leading apostrophe", existing, {"'x"}, "Apostroph"},
        {"same name twice", existing, {"Rabat", "RABAT"}, "zweimal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkbookWriter w(c.path);
        // With an empty list nothing is added, and save() meets a workbook without sheets.
        for (const QString& name : c.sheets)
            w.addSheet(name).setCell(0, 0, 1);
        QString error;
        EXPECT_FALSE(w.save(&error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expectedText))) << error.toStdString();
        // Messages show the path with the platform's own separators, so the expected path is
        // converted in the same way.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(c.path))) << error.toStdString();
    }

    // Indexes count from 0, so 1048576 and 16384 are the first row and column past the sheet's
    // limits. The overlong text is at (0, 1), and its message must name the cell the way Excel
    // does, as B1.
    const struct {
        const char* what;
        std::function<void(SheetWriter&)> fill;
        const char* expectedText;
    } cellCases[] = {
        {"row beyond the sheet", [](SheetWriter& s) { s.setCell(1048576, 0, 1); }, "außerhalb"},
        {"column beyond the sheet", [](SheetWriter& s) { s.setCell(0, 16384, 1); }, "außerhalb"},
        {"negative row", [](SheetWriter& s) { s.formatRow(-1, CellFormat().setBold()); }, "außerhalb"},
        {"text too long", [](SheetWriter& s) { s.setCell(0, 1, QString(40000, u'x')); }, "B1"},
    };
    for (const auto& c : cellCases) {
        SCOPED_TRACE(c.what);
        WorkbookWriter w(existing);
        c.fill(w.addSheet(QStringLiteral("A")));
        QString error;
        EXPECT_FALSE(w.save(&error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expectedText))) << error.toStdString();
    }

    // Nothing above touched the existing file or left temporary files behind.
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old content"));
    // Hidden files are listed too, as a temporary file may have a name starting with a dot. The
    // list also shows that the failed save to b.xlsx created nothing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("alt.xlsx")});
}

TEST(WorkbookWriter, ReplacesAnExistingWorkbookButNotAReadOnlyOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tablak.xlsx"));
    // The first round creates the file and the second replaces it; reading the value after each
    // round shows which save is on disk.
    for (int round = 1; round <= 2; ++round) {
        WorkbookWriter w(path);
        w.addSheet(QStringLiteral("modul")).setCell(0, 0, round);
        QString error;
        ASSERT_TRUE(w.save(&error)) << error.toStdString();
        EXPECT_EQ(readWorkbook(path)->sheets[0].cell(0, 0), QVariant(double(round)));
    }
    if (runningAsRoot())
        return; // root may write anything
    // On POSIX systems, renaming a new file over this one needs write access to the folder, not to
    // the file. The file's own permission therefore has to be respected explicitly.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    WorkbookWriter w(path);
    w.addSheet(QStringLiteral("modul")).setCell(0, 0, 3);
    QString error;
    EXPECT_FALSE(w.save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("schreibgeschützt"))) << error.toStdString();
    // 2 is the value of the second round, so the refused save left that workbook in place.
    EXPECT_EQ(readWorkbook(path)->sheets[0].cell(0, 0), QVariant(2.0));
}

TEST(WorkbookWriter, NumbersStayNumbersUnderACommaLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string saved = previous ? previous : "C";
    bool comma = false;
    // Locale names differ between systems, so several spellings are tried and the first one
    // installed is used.
    for (const char* name : {"de_DE.UTF-8", "hu_HU.UTF-8", "de_DE", "hu_HU"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = true;
            break;
        }
    // All attempts failed, so the locale is unchanged and needs no restoring before the skip.
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("komma.xlsx"));
    WorkbookWriter w(path);
    w.addSheet(QStringLiteral("A")).setCell(0, 0, 1.5);
    // The result is kept and checked after the locale is restored. A failing ASSERT leaves the
    // function at once and would otherwise pass the comma locale on to the tests that follow.
    const bool saved_ok = w.save();
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(readWorkbook(path)->sheets[0].cell(0, 0), QVariant(1.5));
}

TEST(WorkbookWriter, AwkwardTextsComeBackWhole) {
    // Each text is hard on XML in its own way: control characters that XML 1.0 forbids, carriage
    // returns that a parser turns into line feeds, blanks at the edges, markup including "]]>", a
    // character outside the basic plane, and the maximum length of 32767. Texts that look like an
    // escape need one themselves: "_x0041_" written as it stands would be read back as "A".
    const QStringList texts = {
        QStringLiteral("Steuer\x01zeichen\x02und\x1f Ende\x7f"),
        QStringLiteral("Zeilen\r\nmit CR\rund\tTab"),
        QStringLiteral("_x0041_ steht so da"),
        QStringLiteral("_x005F_x0041_ und _X0041_ und _x004"),
        QStringLiteral("  vorn und hinten  "),
        QStringLiteral("\tTab vorn"),
        QStringLiteral("Zeile am Ende\n"),
        QStringLiteral("<b>&amp; \"Anführung\" 'Apostroph' ]]> </b>"),
        QStringLiteral("Árvíztűrő 😀 €"),
        QString(32767, u'ő'),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texte.xlsx"));
    WorkbookWriter w(path);
    SheetWriter& s = w.addSheet(QStringLiteral("Texte"));
    for (int i = 0; i < texts.size(); ++i)
        s.setCell(i, 0, texts[i]);
    // Characters only our own reader can take back: a lone surrogate and a non-character.
    const QString odd = QString(QChar(0xD800)) + u'x' + QChar(0xFFFF);
    // Goes into column B, because the script below reads column A alone and would otherwise meet
    // this text.
    s.setCell(0, 1, odd);
    // Sheet names are stored in an XML attribute, where quotes, ampersands and angle brackets need
    // escaping too.
    const QString markupName = QStringLiteral("Preise & \"Rabatte\" <neu>");
    w.addSheet(markupName).setCell(0, 0, 1);
    QString error;
    ASSERT_TRUE(w.save(&error)) << error.toStdString();

    const auto wb = readWorkbook(path, &error);
    ASSERT_TRUE(wb) << error.toStdString();
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(wb->sheets[0].cell(i, 0).toString(), texts[i]) << i;
    EXPECT_EQ(wb->sheets[0].cell(0, 1).toString(), odd);
    EXPECT_EQ(wb->sheetNames(), (QStringList{QStringLiteral("Texte"), markupName}));

    // openpyxl leaves the _xHHHH_ escapes of inline texts to the caller, and offers their undoing.
    const auto out = runOpenpyxl(QStringLiteral(R"PY(
import json, sys, openpyxl
from openpyxl.utils.escape import unescape
ws = openpyxl.load_workbook(sys.argv[1])['Texte']
print(json.dumps([unescape(ws.cell(r, 1).value) for r in range(1, int(sys.argv[2]) + 1)]))
)PY"),
                                 {path, QString::number(texts.size())});
    // The checks with our own reader have already run by now, so a skip loses just the second
    // opinion.
    if (!out)
        GTEST_SKIP() << "python3 with openpyxl not available";
    const QJsonDocument doc = QJsonDocument::fromJson(out->toUtf8());
    // The output is cut to 2000 characters because one of the texts alone has 32767.
    ASSERT_TRUE(doc.isArray()) << out->left(2000).toStdString();
    EXPECT_EQ(doc.array().toVariantList(), QVariant(texts).toList());
}
