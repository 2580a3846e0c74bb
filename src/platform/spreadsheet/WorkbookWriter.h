#pragma once

#include "platform/spreadsheet/CellFormat.h"

#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace hv {

// One sheet of a workbook being written. Everything is collected in memory
// and written by WorkbookWriter::save(); rows and columns count from 0.
//
// Values: QString (text), any number, bool, QDate / QDateTime / QTime (stored
// as dates, shown with "yyyy-mm-dd" / "yyyy-mm-dd hh:mm:ss" / "hh:mm:ss"
// unless the cell has a date format of its own), null = empty. Numbers that
// are not finite are written as empty cells (the file format has no NaN).
//
// Formulas use the spreadsheet's English function names and separators
// ("=SUM(F2:F13)"); the spreadsheet program shows them in its own language.
// The cached result is what readers without a calculation engine see and
// what column fitting measures.
class SheetWriter {
public:
    explicit SheetWriter(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }

    void setCell(int row, int column, const QVariant& value, const CellFormat& format = {});
    // Values of one row from `firstColumn` on; every cell gets `format`.
    void writeRow(int row, const QVariantList& values, const CellFormat& format = {}, int firstColumn = 0);
    void setFormula(int row, int column, const QString& formula, const QVariant& cachedResult = {},
                    const CellFormat& format = {});
    // An array formula over a range (Excel's FormulaArray); the result is cached in the first cell.
    void setArrayFormula(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& formula,
                         const QVariant& cachedResult = {}, const CellFormat& format = {});

    // Lays `format` over the cells of a range (written or empty), e.g. a bottom border.
    void formatRange(int firstRow, int firstColumn, int lastRow, int lastColumn, const CellFormat& format);
    void formatRow(int row, const CellFormat& format);
    void formatColumn(int column, const CellFormat& format);
    void setRowHeight(int row, double points);
    void setColumnWidth(int column, double characters);
    // Width of the widest shown value (as AutoFit does), decided when saving.
    void fitColumns(int firstColumn, int lastColumn);
    void setActiveCell(int row, int column);

    // What has been written so far (for callers that need the last row, and for tests).
    int lastRow() const;
    QVariant value(int row, int column) const;
    // The first problem found while filling the sheet (a cell outside the sheet, an over-long text).
    const QString& error() const { return m_error; }

private:
    friend class WorkbookWriter;
    struct Cell {
        enum class Kind { Value, Formula, ArrayFormula } kind = Kind::Value;
        QVariant value; // the value, or the cached formula result
        QString formula;
        int lastRow = 0, lastColumn = 0; // array formulas
        CellFormat format;
    };
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 16) | quint32(column); }
    static int rowOf(quint64 k) { return int(k >> 16); }
    static int columnOf(quint64 k) { return int(k & 0xFFFF); }
    bool check(int row, int column);
    CellFormat effectiveFormat(quint64 k, const CellFormat& own) const;

    QString m_name;
    std::map<quint64, Cell> m_cells;
    std::map<int, CellFormat> m_rowFormats, m_columnFormats;
    std::map<int, double> m_rowHeights, m_columnWidths;
    std::set<int> m_fitColumns;
    int m_activeRow = 0, m_activeColumn = 0;
    QString m_error;
};

class WorkbookStream;

// A workbook written as .xlsx. The file is written under a
// temporary name in the target folder and then put in place, so a failure
// leaves an existing workbook untouched.
class WorkbookWriter {
public:
    explicit WorkbookWriter(QString path) : m_path(std::move(path)) {}
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    const QString& path() const { return m_path; }

    // Sheet names follow the spreadsheet's rules (at most 31 characters, none of
    // [ ] : * ? / \, unique without regard to case); a bad name fails save().
    SheetWriter& addSheet(const QString& name);
    int sheetCount() const { return int(m_sheets.size()); }
    SheetWriter& sheet(int index) { return *m_sheets.at(size_t(index)); }

    // false and a message naming the file when it cannot be written (missing
    // folder, file open in another program or read-only, invalid sheet name ...).
    bool save(QString* error = nullptr);

private:
    QString m_path;
    std::vector<std::unique_ptr<SheetWriter>> m_sheets;
};

// A workbook written row by row straight into the file, for long sheets: no
// cell is held in memory. Rows come in order, and the cells of a row from
// left to right. A sheet's column formats and fitted columns are set before
// its first row, a row's height and format before its cells. The values,
// formats and fitting are those of SheetWriter; the first problem (a cell out
// of order or outside the sheet, a bad sheet name, a write error) is kept and
// reported by save(), which writes the file whole or not at all.
class WorkbookStream {
public:
    explicit WorkbookStream(QString path);
    ~WorkbookStream();
    WorkbookStream(const WorkbookStream&) = delete;
    WorkbookStream& operator=(const WorkbookStream&) = delete;

    const QString& path() const { return m_path; }

    // Ends the sheet before (its column widths are decided then) and starts a new one.
    void addSheet(const QString& name);

    void formatColumn(int column, const CellFormat& format);
    void setColumnWidth(int column, double characters);
    void fitColumns(int firstColumn, int lastColumn);
    // Height (points; 0 keeps the default) and format of a row whose cells come next.
    void setRow(int row, std::optional<double> points, const CellFormat& format = {});

    void setCell(int row, int column, const QVariant& value, const CellFormat& format = {});
    // Values of one row from `firstColumn` on; every cell gets `format`.
    void writeRow(int row, const QVariantList& values, const CellFormat& format = {}, int firstColumn = 0);
    void setFormula(int row, int column, const QString& formula, const QVariant& cachedResult = {},
                    const CellFormat& format = {});
    void setActiveCell(int row, int column);

    // false and a message naming the file when it cannot be written.
    bool save(QString* error = nullptr);

private:
    friend class WorkbookWriter;
    struct Private;
    void setArrayFormula(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& formula,
                         const QVariant& cachedResult, const CellFormat& format);

    QString m_path;
    std::unique_ptr<Private> d;
};

} // namespace hv
