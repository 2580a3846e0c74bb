#pragma once

// Parsers of the single XML parts of an .xlsx package (used by XlsxReader).

#include "platform/spreadsheet/ExcelDates.h"
#include "platform/spreadsheet/ReadProblem.h"
#include "platform/spreadsheet/Workbook.h"

#include <QByteArray>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace hv::xlsx {

// The date kind of every cell format (index = the cell's s= attribute).
struct Styles {
    std::vector<DateKind> cellFormatKinds;
    DateKind kindOf(qint64 index) const {
        return index >= 0 && index < qint64(cellFormatKinds.size()) ? cellFormatKinds[size_t(index)] : DateKind::None;
    }
};

bool parseStyles(const QByteArray& xml, Styles& styles, ReadProblem& problem);
bool parseSharedStrings(const QByteArray& xml, QStringList& strings, ReadProblem& problem);

struct SheetContext {
    const QStringList& sharedStrings;
    const Styles& styles;
    bool date1904 = false;
};
// `cellBudget` is decreased by every cell read; running out is an error.
bool parseWorksheet(const QByteArray& xml, const SheetContext& ctx, Sheet& sheet, qsizetype& cellBudget,
                    ReadProblem& problem);

// "AB12" -> row 11, column 27. A reference without digits leaves row untouched.
bool parseCellReference(QStringView ref, int& row, int& column);

// Undoes the _xHHHH_ escapes the spreadsheet uses for control characters.
QString unescapeText(const QString& text);

} // namespace hv::xlsx
