/*
 * Lays an already built ExportTable out as a spreadsheet and saves it as a workbook.
 * writeExportWorkbook() opens the stream and its sheet, fillExportSheet() sends the column
 * formats, the title row, the lines and the sum row from top to bottom, and save() decides the
 * result. Row and column indexes count from 0, except inside formula text, where rows count from
 * 1. The country code lookup stands apart: the sheet writes whatever code the options carry.
 */
#include "orders/OrderExportSheet.h"

#include "platform/spreadsheet/WorkbookWriter.h"

#include <QHash>

namespace hv {

namespace {

// Holds for columns 0 to 25 only: 5 gives F, while 26 would run past Z to "[".
QChar columnLetter(int column) {
    return QChar(u'A' + column);
}

// =SUM(F2:F13): the spreadsheet shows the function in its own language
// ("Summe", "Szum"); the file holds the English name.
QString sumFormula(int column, int lastRow1Based) {
    const QChar c = columnLetter(column);
    // The range starts at row 2 because row 1 holds the titles.
    return QStringLiteral("=SUM(%1%2:%1%3)").arg(c).arg(2).arg(lastRow1Based);
}

} // namespace

QString exportDecimalFormat() {
    return QStringLiteral("#,##0.00");
}

// Splits the mask at the first point and rebuilds both halves from their # and 0 characters. "###
// ##0.00" collects the digits "#####0" with grouping, keeps "##0" of them, and returns "#,##0.00".
// A separator before the first digit does not count as grouping.
QString spreadsheetNumberFormat(const QString& mask) {
    const qsizetype point = mask.indexOf(u'.');
    const QString integerPart = point < 0 ? mask : mask.left(point);
    const QString decimals = point < 0 ? QString() : mask.mid(point + 1);
    QString digits;
    bool grouped = false;
    for (QChar c : integerPart) {
        if (c == u'#' || c == u'0')
            digits += c;
        else if ((c == u' ' || c == u',') && !digits.isEmpty())
            grouped = true;
    }
    // A mask without integer digits still needs a placeholder: ".00" becomes "#.00" and an empty
    // mask "#".
    if (digits.isEmpty())
        digits = QStringLiteral("#");
    if (grouped) {
        // One comma before a full group of three is enough for grouping at every thousand, so only
        // the last three digits matter. A shorter tail is filled up: "# 0" gives "##0" and then
        // "#,##0".
        QString tail = digits.right(3);
        while (tail.size() < 3)
            tail.prepend(u'#');
        digits = QStringLiteral("#,") + tail;
    }
    QString out = digits;
    QString fraction;
    for (QChar c : decimals)
        if (c == u'#' || c == u'0')
            fraction += c;
    // The point is added only with digits behind it, so "0." gives "0".
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

int spreadsheetCountryCode(const QLocale& locale) {
    static const QHash<int, int> codes{
        {int(QLocale::Germany), 49},
        {int(QLocale::Austria), 43},
        {int(QLocale::Switzerland), 41},
        {int(QLocale::Hungary), 36},
        {int(QLocale::Serbia), 381},
        {int(QLocale::Romania), 40},
        {int(QLocale::Netherlands), 31},
        {int(QLocale::Belgium), 32},
        {int(QLocale::Slovakia), 421},
        {int(QLocale::Slovenia), 386},
        {int(QLocale::Croatia), 385},
        {int(QLocale::CzechRepublic), 420},
        {int(QLocale::Poland), 48},
        {int(QLocale::Italy), 39},
        {int(QLocale::France), 33},
        {int(QLocale::Spain), 34},
        {int(QLocale::UnitedKingdom), 44},
        {int(QLocale::Ukraine), 380},
        {int(QLocale::BosniaAndHerzegowina), 387},
        {int(QLocale::Montenegro), 382},
        {int(QLocale::Luxembourg), 352},
        {int(QLocale::Denmark), 45},
        {int(QLocale::Sweden), 46},
        {int(QLocale::Norway), 47},
        {int(QLocale::Finland), 358},
        {int(QLocale::Russia), 7},
    };
    return codes.value(int(locale.territory()), 1);
}

void fillExportSheet(WorkbookStream& sheet, const ExportTable& table, const ExportOptions& options) {
    const CellFormat decimal = CellFormat().setNumberFormat(exportDecimalFormat());
    for (int c : {exportcol::carton, exportcol::weight, exportcol::euro})
        sheet.formatColumn(c, decimal);
    const CellFormat local = CellFormat().setNumberFormat(spreadsheetNumberFormat(options.convertedMask));
    for (int c : {exportcol::unitLocal, exportcol::local})
        sheet.formatColumn(c, local);
    sheet.formatColumn(exportcol::articleNumber, CellFormat().setHAlign(HAlign::Right));
    sheet.formatColumn(exportcol::group, CellFormat().setHAlign(HAlign::Center));
    // Column I holds the largest numbers (the local-currency sum): left at the
    // default width it would show "###" from about eight digits on.
    sheet.fitColumns(0, exportcol::local);
    // Column 9 (WG) lies in neither range and is not fitted.
    sheet.fitColumns(10, exportcol::version);

    sheet.setRow(0, 22,
                 CellFormat()
                     .setBold()
                     .setNumberFormat(QStringLiteral("@"))
                     .setVAlign(VAlign::Center)
                     .setHAlign(HAlign::Center));
    const QStringList& titles = exportTitles();
    // The fifth title is empty, so E1 gets no cell. The eleven titles end at column 10, which
    // leaves 11 and 12 free for the country and the version.
    for (int c = 0; c < titles.size(); ++c)
        if (!titles[c].isEmpty())
            sheet.setCell(0, c, titles[c]);
    sheet.setCell(0, exportcol::country, options.countryCode);
    sheet.setCell(0, exportcol::version, options.versionText);

    double sums[3] = {0, 0, 0};               // F, G, I
    // The lines start at row 1, below the titles, so their count is also the index of the last
    // one: 12 lines fill rows 1 to 12.
    const int last = int(table.lines.size()); // row of the last line
    const CellFormat border = CellFormat().setBottomBorder(BorderStyle::Medium);
    int row = 1;
    for (const ExportLine& line : table.lines) {
        const QVariantList cells = line.cells();
        if (row < last) {
            sheet.writeRow(row, cells);
        } else {
            // A medium line under weight to local price of the last line.
            for (int c = 0; c < cells.size(); ++c)
                sheet.setCell(row, c, cells[c],
                              c >= exportcol::weight && c <= exportcol::local ? border : CellFormat());
        }
        ++row;
        // An unknown weight counts as 0 in the sum.
        sums[0] += line.gew.isNull() ? 0.0 : line.gew.toDouble();
        sums[1] += line.ar;
        sums[2] += line.ar2;
    }

    // Without lines the formula would read F2:F1 and take in the title row.
    if (!table.isEmpty()) {
        const int sumRow = last + 1;
        // Equal to sumRow, but counted from 1: with 12 lines both are 13, the sum's row from 0 and
        // the last line's row in "F2:F13".
        const int lastRow1Based = last + 1;
        sheet.setRow(sumRow, std::nullopt, CellFormat().setBold());
        // Same order as sums[]. Column H is left out, as unit prices have no meaningful total.
        const int sumColumns[3] = {exportcol::weight, exportcol::euro, exportcol::local};
        for (int i = 0; i < 3; ++i)
            sheet.setFormula(sumRow, sumColumns[i], sumFormula(sumColumns[i], lastRow1Based), sums[i]);
    }
    sheet.setActiveCell(1, 0);
}

bool writeExportWorkbook(const QString& path, const ExportTable& table, const ExportOptions& options, QString* error) {
    WorkbookStream writer(path);
    // The sheet is named after the text file, as when the spreadsheet opens it.
    writer.addSheet(QStringLiteral("Auftrag_exp"));
    fillExportSheet(writer, table, options);
    return writer.save(error);
}

} // namespace hv
