#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace hv {

// One worksheet as read from a file: values only, no formatting.
//
// Cell values are QVariant: QString for text, double for every number (as the
// spreadsheet stores them), bool, QDate / QDateTime (UTC, i.e. the wall-clock
// value without a time zone) / QTime for numbers shown with a date or time
// format, and a null QVariant for an empty cell, an error value (#DIV/0! ...)
// and, in legacy .xls files, for every formula cell (freexl does not report
// formula results; booleans of .xls files read as 0 and 1). Rows and columns
// count from 0.
class Sheet {
public:
    struct Range {
        int firstRow = 0, firstColumn = 0, lastRow = -1, lastColumn = -1;
        bool isEmpty() const { return lastRow < firstRow || lastColumn < firstColumn; }
    };

    Sheet() = default;
    explicit Sheet(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }

    // One past the last row / column holding a value.
    int rowCount() const { return m_rows.empty() ? 0 : m_rows.back().index + 1; }
    int columnCount() const { return m_columnCount; }
    bool isEmpty() const { return m_rows.empty(); }
    qsizetype cellCount() const { return m_cellCount; }

    QVariant cell(int row, int column) const;
    // The values of one row, columnCount() long (empty cells are null).
    QVariantList row(int row) const;
    // The smallest rectangle holding every value.
    Range usedRange() const;

    // Used by the readers. A null value clears the cell.
    void setCell(int row, int column, const QVariant& value);

private:
    struct Row {
        int index;
        std::vector<std::pair<int, QVariant>> cells; // sorted by column
    };
    const Row* findRow(int row) const;

    QString m_name;
    std::vector<Row> m_rows; // sorted by index, no empty rows
    int m_columnCount = 0;
    qsizetype m_cellCount = 0;
};

struct Workbook {
    QString path;
    QList<Sheet> sheets;
    // Workbook-wide defined names ("import" -> "'Sheet 1'!$A$1:$C$20"); only
    // .xlsx files report them.
    QList<std::pair<QString, QString>> definedNames;
    bool date1904 = false;

    QStringList sheetNames() const;
    // Sheet names are compared without regard to case, as the spreadsheet does.
    const Sheet* sheet(const QString& name) const;
    // The text a defined name refers to, or an empty string.
    QString definedName(const QString& name) const;
};

// Reads an .xlsx or legacy .xls workbook, chosen by the file's content rather
// than its extension. A missing, locked, damaged, password-protected or
// oversized file gives std::nullopt and a message naming the file.
std::optional<Workbook> readWorkbook(const QString& path, QString* error = nullptr);

// Same, for a workbook already in memory (used by the fuzz harnesses).
std::optional<Workbook> readWorkbookData(const QByteArray& data, const QString& displayName, QString* error = nullptr);

// The workbook the program reads for a name given as "<stem>.xls": "<stem>.xlsx"
// when it exists, else "<stem>.xls"; names are matched without regard to case.
// `stem` may carry a ".xls"/".xlsx" suffix and subfolders with backslashes.
// Empty when neither exists.
QString resolveWorkbookPath(const QString& folder, const QString& stem);

// The file the program writes for a workbook named "<stem>.xls": "<stem>.xlsx".
QString workbookWritePath(const QString& folder, const QString& stem);

} // namespace hv
