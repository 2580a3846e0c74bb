#pragma once

#include "orders/OrderExportTable.h"

#include <QLocale>
#include <QString>

namespace hv {

class WorkbookStream;

// Columns of the exported sheet (from 0).
namespace exportcol {
constexpr int articleNumber = 2; // C
constexpr int carton = 4;        // E
constexpr int weight = 5;        // F
constexpr int euro = 6;          // G
constexpr int unitLocal = 7;     // H
constexpr int local = 8;         // I
constexpr int group = 9;         // J
constexpr int country = 11;      // L, row 1
constexpr int version = 12;      // M, row 1
} // namespace exportcol

// The number format of columns E to G: two decimals with thousands grouping.
QString exportDecimalFormat();

// A display mask of the program ("### ##0.00", "### ###") as a spreadsheet
// number format ("#,##0.00", "#,###"): a blank or a comma among the integer
// digits asks for thousands grouping, which the spreadsheet then shows with
// the user's own separators.
QString spreadsheetNumberFormat(const QString& mask);

// The telephone country code the spreadsheet reports for a locale's
// territory (49 Germany, 36 Hungary, ...); 1 (United States) when unknown.
int spreadsheetCountryCode(const QLocale& locale);

// The sheet as the export leaves it: titles in row 1 (bold, text format "@",
// centred, 22 points high), the lines below with numbers as numbers, the
// column formats and alignments, the sums of weight, euro and local prices
// under the last line (bold), a medium bottom border under F to I of the
// last line, the country code and the version text in row 1 columns 12 and
// 13, columns fitted. An empty table gets the titles only. The sheet is the
// stream's current one, still without rows.
void fillExportSheet(WorkbookStream& sheet, const ExportTable& table, const ExportOptions& options);

// Writes it as a workbook with the sheet "Auftrag_exp". The file is written
// whole or not at all; false and a message naming the file on failure.
bool writeExportWorkbook(const QString& path, const ExportTable& table, const ExportOptions& options,
                         QString* error = nullptr);

} // namespace hv
