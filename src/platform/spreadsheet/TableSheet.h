#pragma once

#include "platform/spreadsheet/Workbook.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace hv {

// A table as the store hands it over or takes it back: column names and
// rows of values (QString, numbers, bool, QDate/QDateTime/QTime, null).
struct TableData {
    QStringList columns;
    QList<QVariantList> rows;
};

// Copies a table into a new sheet of a workbook, the way the old program's
// "select * into [sheet] in 'book.xls'" did: row 1 holds the column names,
// the rows follow. A missing workbook is created with this sheet; an existing
// one gets the sheet added after its others (the writer cannot add to a
// file, so the workbook is read and written again: values survive, the
// formatting of the other sheets does not). A sheet of that name that
// already exists is refused, as the old statement failed; callers delete
// the workbook first.
bool appendTableAsSheet(const QString& workbookPath, const QString& sheetName, const TableData& table,
                        QString* error = nullptr);

// Several tables into one new workbook in a single write, one sheet each
// (the master-table export); replaces an existing file.
bool writeTablesWorkbook(const QString& workbookPath, const QList<std::pair<QString, TableData>>& tables,
                         QString* error = nullptr);

// Copies a sheet into a table with the same columns: the first used row names
// the columns (an empty heading becomes "F<n>", as the old driver named it),
// every further row of the used range is a row. `tableName` is a workbook-wide
// defined name (a "named range", .xlsx only) or else a sheet name, both
// without regard to case. Values keep the type the cell has; no column type
// is guessed and no value is dropped.
std::optional<TableData> sheetToTable(const QString& workbookPath, const QString& tableName, QString* error = nullptr);
std::optional<TableData> sheetToTable(const Workbook& workbook, const QString& tableName, QString* error = nullptr);

} // namespace hv
