// Sheets written row by row must come out exactly as the same sheets written
// through the collecting SheetWriter, and a stream used out of order must fail
// without touching the target.
#include "SheetTestSupport.h"
#include "platform/spreadsheet/ReadProblem.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/WorkbookWriter.h"
#include "platform/spreadsheet/ZipReader.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace hv;

namespace {

// An empty `formula` marks a plain value; both fill loops branch on formula.isEmpty() to pick
// setCell or setFormula.
struct Cell {
    int row, column;
    QVariant value;
    CellFormat format;
    QString formula; // a formula with `value` cached
};

// Varied cells in row order: texts (umlauts, line breaks, markup characters,
// empty), whole and broken numbers in several formats, NULLs, a NaN, booleans,
// dates (one before 1900), cells with formats of their own, and formulas.
QList<Cell> variedCells() {
    // Cell (2,2) carries this format while setUpColumns gives column 2 another number format, so
    // the comparison also covers a cell format meeting a column format.
    const CellFormat money = CellFormat().setNumberFormat(QStringLiteral("#,##0.00"));
    const CellFormat red = CellFormat().setFontColor(0xC00000).setBold();
    // The order matters: the stream takes the cells front to back and refuses a step backwards.
    // Row 4 is left out on purpose, since the test gives it a height but no cells.
    return {
        {0, 0, QStringLiteral("Bezeichnung"), {}, {}},
        {0, 1, QStringLiteral("Menge"), {}, {}},
        {0, 3, QStringLiteral("Datum"), {}, {}},
        {0, 5, 36, {}, {}},
        {1, 0, QStringLiteral("Középzár <links> & \"rechts\""), {}, {}},
        {1, 1, 3, {}, {}},
        {1, 2, 1234567.891, {}, {}},
        {1, 3, QDate(2024, 1, 31), {}, {}},
        {1, 4, true, {}, {}},
        {2, 0, QStringLiteral("zwei\nZeilen, die zweite länger"), red, {}},
        {2, 1, QVariant(), {}, {}},
        {2, 2, -0.125, money, {}},
        {2, 3, QDateTime(QDate(2023, 3, 15), QTime(18, 0)), {}, {}},
        {2, 4, std::numeric_limits<double>::quiet_NaN(), {}, {}},
        {3, 0, QString(), {}, {}},
        {3, 1, qint64(9876543210), {}, {}},
        {3, 2, QVariant(QMetaType(QMetaType::Double)), {}, {}},
        {3, 3, QDate(1899, 12, 31), {}, {}},
        {3, 4, QTime(6, 30), {}, {}},
        {5, 1, 12.0, {}, QStringLiteral("=SUM(B2:B4)")},
        {5, 2, 17582885.61, CellFormat().setBottomBorder(BorderStyle::Double), QStringLiteral("=SUM(C2:C4)")},
        {5, 3, QStringLiteral("Summe"), {}, QStringLiteral("=\"Summe\"")},
    };
}

// A template because it serves both SheetWriter and WorkbookStream. The collecting writer takes
// these settings after its cells; the stream has to get them before its first row, or save()
// fails. Column 4 is in neither fitted range, and column 6 gets a fixed width though it has no
// cells.
void setUpColumns(auto& s) {
    s.formatColumn(2, CellFormat().setNumberFormat(QStringLiteral("### ##0.0")).setHAlign(HAlign::Right));
    s.formatColumn(4, CellFormat().setHAlign(HAlign::Center));
    s.fitColumns(0, 3);
    s.fitColumns(5, 5);
    s.setColumnWidth(6, 30);
}

// Shared by both writers so that the row formats can't drift apart. Row 0 also holds the number
// 36, which puts a numeric cell under a text format.
const CellFormat titleRow = CellFormat().setBold().setNumberFormat(QStringLiteral("@")).setVAlign(VAlign::Center);
const CellFormat sumRow = CellFormat().setBold();

// The sheet and style parts of a written workbook.
QByteArray parts(const QString& path) {
    // An unopenable file or a broken package yields an empty result, which the caller has to rule
    // out before it compares two of them.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    ZipReader zip;
    ReadProblem problem;
    if (!zip.open(f.readAll(), problem))
        return {};
    QByteArray out;
    // A part that can't be read leaves "(missing)" in its place, so a part present in one workbook
    // and absent from the other shows up as a difference. Parts outside this list are not
    // compared.
    for (const char* name : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/styles.xml"})
        out += zip.read(QString::fromLatin1(name), problem).value_or("(missing)") + '\n';
    return out;
}

} // namespace

TEST(WorkbookStream, WritesWhatTheCollectingWriterWrites) {
    const QList<Cell> cells = variedCells();
    QTemporaryDir dir;
    const QString collected = dir.filePath("collected.xlsx");
    const QString streamed = dir.filePath("streamed.xlsx");

    // Collected: settings after the cells and cells in no particular order.
    WorkbookWriter w(collected);
    SheetWriter& s = w.addSheet(QStringLiteral("Auftrag_exp"));
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        if (it->formula.isEmpty())
            s.setCell(it->row, it->column, it->value, it->format);
        else
            s.setFormula(it->row, it->column, it->formula, it->value, it->format);
    }
    setUpColumns(s);
    s.formatRow(0, titleRow);
    s.setRowHeight(0, 22);
    s.setRowHeight(4, 30); // a row with a height and no cells
    s.formatRow(5, sumRow);
    s.setActiveCell(1, 0);
    // A second sheet without cells, so that sheet2.xml is compared too.
    w.addSheet(QStringLiteral("leer"));
    QString error;
    ASSERT_TRUE(w.save(&error)) << error.toStdString();

    WorkbookStream out(streamed);
    out.addSheet(QStringLiteral("Auftrag_exp"));
    setUpColumns(out);
    // The last row whose settings have been dealt with; -1 means that not even row 0 has been
    // reached.
    int row = -1;
    for (const Cell& c : cells) {
        // Walks up to the cell's row and sets up each row on the way, because setRow must come
        // before the cells of its row. From row 3 to the first cell of row 5, it passes row 4
        // (height 30, no cells) and then row 5 (no height, bold). For further cells of the same
        // row the loop doesn't run.
        for (; row < c.row; ++row) {
            if (row + 1 == 0)
                out.setRow(0, 22, titleRow);
            else if (row + 1 == 4)
                out.setRow(4, 30);
            else if (row + 1 == 5)
                out.setRow(5, std::nullopt, sumRow);
        }
        if (c.formula.isEmpty())
            out.setCell(c.row, c.column, c.value, c.format);
        else
            out.setFormula(c.row, c.column, c.formula, c.value, c.format);
    }
    // This call names no sheet, so it is made before the next addSheet.
    out.setActiveCell(1, 0);
    out.addSheet(QStringLiteral("leer"));
    ASSERT_TRUE(out.save(&error)) << error.toStdString();

    const QByteArray expected = parts(collected);
    // Two unreadable files would both give empty parts and compare equal, hence this check first.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(parts(streamed), expected);
    // The fitted widths are really there (not both files without them).
    EXPECT_TRUE(expected.contains("customWidth")) << expected.left(2000).toStdString();
}

TEST(WorkbookStream, MisuseFailsAndLeavesTheTargetAlone) {
    // The misuse calls themselves report nothing here; the failure is looked for in save().
    // `message` is a fragment of the German error text, so rewording an error means changing it
    // here as well. Row and column steps are both covered: column 0 after column 1 of row 2, and
    // setRow(2) after a cell of row 2. Formatting column 3 fails although that column has no cell
    // yet, because a row has been started.
    const struct {
        const char* name;
        std::function<void(WorkbookStream&)> use;
        const char* message; // part of the error
    } cases[] = {
        {"cell before the one written last",
         [](WorkbookStream& s) {
             s.addSheet("A");
             s.setCell(2, 1, 1);
             s.setCell(2, 0, 1);
         },
         "kommt nach einer späteren"},
        {"row set up after its cells",
         [](WorkbookStream& s) {
             s.addSheet("A");
             s.setCell(2, 1, 1);
             s.setRow(2, 22);
         },
         "kommt nach einer späteren"},
        {"column formatted after the first row",
         [](WorkbookStream& s) {
             s.addSheet("A");
             s.setCell(0, 0, 1);
             s.formatColumn(3, CellFormat().setBold());
         },
         "nach der ersten Zeile"},
        {"cell outside the sheet",
         [](WorkbookStream& s) {
             s.addSheet("A");
             s.setCell(0, 20000, 1);
         },
         "außerhalb des Blattes"},
        {"text too long",
         [](WorkbookStream& s) {
             s.addSheet("A");
             s.setCell(0, 0, QString(40000, u'x'));
         },
         "länger als 32767"},
        {"same sheet twice",
         [](WorkbookStream& s) {
             s.addSheet("Blatt");
             s.addSheet("BLATT");
         },
         "gibt es zweimal"},
        {"bad sheet name", [](WorkbookStream& s) { s.addSheet("a/b"); }, "enthält das Zeichen"},
        {"no sheet", [](WorkbookStream&) {}, "kein Blatt"},
        {"cell without a sheet", [](WorkbookStream& s) { s.setCell(0, 0, 1); }, "kein Blatt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.xlsx");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Known content at the target path shows later whether the failed save replaced or
        // truncated it.
        old.write("old");
        old.close();
        QString error;
        {
            // The inner block ends the stream's life before the folder is listed, so whatever its
            // destructor cleans up is gone by then.
            WorkbookStream s(path);
            c.use(s);
            EXPECT_FALSE(s.save(&error));
        }
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        // Whatever the misuse, the message has to name the target file.
        EXPECT_TRUE(error.contains(QStringLiteral("out.xlsx"))) << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "old");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.xlsx"}); // no leftovers
    }
}

TEST(WorkbookStream, LongSheetsAroundAShortOneReadBackWhole) {
    // Two sheets of well over the rows kept in memory, and a short one between them.
    constexpr int rows = 120000;
    QTemporaryDir dir;
    const QString path = dir.filePath("lang.xlsx");
    WorkbookStream out(path);
    // The short sheet in the middle shows whether anything held over from a long sheet spills into
    // the next one, and whether a long sheet still works after a short one.
    for (const char* name : {"Erstes", "kurz", "Drittes"}) {
        out.addSheet(QString::fromLatin1(name));
        const int count = qstrcmp(name, "kurz") == 0 ? 3 : rows;
        for (int r = 0; r < count; ++r) {
            // Sheet name and row number make each text unique, so rows that are lost, swapped or
            // put in the wrong sheet are noticed. Column 2 repeats one text throughout instead.
            out.setCell(r, 0, QStringLiteral("%1 Zeile %2").arg(QLatin1String(name)).arg(r));
            out.setCell(r, 1, r + 0.5);
            out.setCell(r, 2, QStringLiteral("Ecklager mit Zapfen, lange Ausführung"));
        }
    }
    QString error;
    ASSERT_TRUE(out.save(&error)) << error.toStdString();
    // The stream is still alive here, so its working files must be gone after save() and not just
    // after destruction.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lang.xlsx"});

    const auto wb = readWorkbook(path, &error);
    ASSERT_TRUE(wb) << error.toStdString();
    ASSERT_EQ(wb->sheetNames(), (QStringList{"Erstes", "kurz", "Drittes"}));
    for (const Sheet& s : wb->sheets) {
        SCOPED_TRACE(s.name().toStdString());
        const int count = s.name() == u"kurz" ? 3 : rows;
        EXPECT_EQ(s.rowCount(), count);
        // Samples the start, middle and end instead of all rows: 0, 1, 60000, 119998 and 119999
        // for a long sheet, and 0, 1, 1, 1 and 2 for the short one.
        for (int r : {0, 1, count / 2, count - 2, count - 1}) {
            EXPECT_EQ(s.cell(r, 0), QVariant(QStringLiteral("%1 Zeile %2").arg(s.name()).arg(r)));
            // r + 0.5 has an exact binary form, so comparing for equality is sound.
            EXPECT_EQ(s.cell(r, 1), QVariant(r + 0.5));
        }
    }
}
