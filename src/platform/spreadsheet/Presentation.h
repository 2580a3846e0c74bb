#pragma once

#include <QChar>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace hv {

// Workbook presentation: where the old program had the spreadsheet open an
// exported file and format it for the user, we write the finished workbook
// ourselves and open it with the desktop's program. The formatting: row 1
// bold with the text format "@", vertically centred and 22 points high;
// columns 1 to N fitted to their widest value; the first cell selected.
// All other sheets of a workbook are kept as they are read.

// Splits exported text lines at `separator` (no quoting, as the export
// writes them). The first line stays text; in the others a field that is
// plainly a number in `locale` ("12", "-3,5" with a decimal comma) becomes a
// number, as the spreadsheet does when it opens such a file; numbers with
// leading zeros or more than 15 digits stay text, so nothing is changed.
QList<QVariantList> parseDelimitedText(const QString& text, QChar separator, const QLocale& locale = QLocale());

// Writes the formatted workbook; false and a message naming the file on failure.
bool writePresentationWorkbook(const QString& xlsxPath, const QList<QVariantList>& rows, int columns,
                               QString* error = nullptr);

// Makes the workbook to show for an exported file and returns its path:
// a text export (.csv, .txt; UTF-8 when it is valid UTF-8, else the system
// code page) becomes "<stem>.xlsx" beside it; a workbook (.xlsx, .xls) is
// read and written as "<stem>.xlsx", formatted. Nothing on failure.
std::optional<QString> preparePresentation(const QString& file, int columns, QChar separator = u';',
                                           const QLocale& locale = QLocale(), QString* error = nullptr);

// preparePresentation() and then open the result with the desktop's program.
// Failures are silent, as they were: the caller gets false and decides.
bool presentWorkbook(const QString& file, int columns, QChar separator = u';', const QLocale& locale = QLocale());

} // namespace hv
