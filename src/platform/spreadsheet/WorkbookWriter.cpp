#include "platform/spreadsheet/WorkbookWriter.h"

#include "platform/spreadsheet/ColumnFit.h"
#include "platform/spreadsheet/ExcelDates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>
#include <QUuid>

#include <xlsxwriter.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

namespace hv {

namespace {

constexpr int maxTextLength = 32767;

QString cellName(int row, int column) {
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// libxlsxwriter prints numbers with printf: under a locale with a decimal
// comma it would write "1,5" into the file.
class CNumericLocale {
public:
    CNumericLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        if (current && std::strcmp(current, "C") != 0) {
            m_old = current;
            std::setlocale(LC_NUMERIC, "C");
        }
    }
    ~CNumericLocale() {
        if (!m_old.empty())
            std::setlocale(LC_NUMERIC, m_old.c_str());
    }

private:
    std::string m_old;
};

std::filesystem::path fsPath(const QString& p) {
#ifdef Q_OS_WIN
    return std::filesystem::path(p.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(p).toStdString());
#endif
}

bool isDateValue(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

QString defaultDateFormat(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return QStringLiteral("yyyy-mm-dd hh:mm:ss");
    case QMetaType::QTime:
        return QStringLiteral("hh:mm:ss");
    default:
        return QStringLiteral("yyyy-mm-dd");
    }
}

// Dates become day numbers with a date format; dates before 1900 (which the
// file format cannot hold) are written as ISO text.
void prepareDate(QVariant& value, CellFormat& format) {
    if (!isDateValue(value))
        return;
    const auto serial = variantToExcelSerial(value);
    if (!serial) {
        value = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                   : value.toDateTime().toString(Qt::ISODate);
        return;
    }
    if (!format.numberFormat || dateKindOfFormat(*format.numberFormat) == DateKind::None)
        format.numberFormat = defaultDateFormat(value);
    value = *serial;
}

class FormatCache {
public:
    explicit FormatCache(lxw_workbook* wb) : m_wb(wb) {}
    lxw_format* get(const CellFormat& f) {
        if (f.isEmpty())
            return nullptr;
        // A workbook has a handful of formats: a linear search beats building a key per cell.
        for (const auto& [known, fmt] : m_formats)
            if (known == f)
                return fmt;
        lxw_format* fmt = workbook_add_format(m_wb);
        if (f.bold.value_or(false))
            format_set_bold(fmt);
        if (f.numberFormat && !f.numberFormat->isEmpty())
            format_set_num_format(fmt, f.numberFormat->toUtf8().constData());
        switch (f.horizontal.value_or(HAlign::General)) {
        case HAlign::Left:
            format_set_align(fmt, LXW_ALIGN_LEFT);
            break;
        case HAlign::Center:
            format_set_align(fmt, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            format_set_align(fmt, LXW_ALIGN_RIGHT);
            break;
        case HAlign::General:
            break;
        }
        if (f.vertical == VAlign::Top)
            format_set_align(fmt, LXW_ALIGN_VERTICAL_TOP);
        else if (f.vertical == VAlign::Center)
            format_set_align(fmt, LXW_ALIGN_VERTICAL_CENTER);
        static const uint8_t borders[] = {LXW_BORDER_NONE, LXW_BORDER_THIN, LXW_BORDER_MEDIUM, LXW_BORDER_THICK,
                                          LXW_BORDER_DOUBLE};
        if (f.bottomBorder && *f.bottomBorder != BorderStyle::None)
            format_set_bottom(fmt, borders[int(*f.bottomBorder)]);
        if (f.fontColor) // 0 means "automatic" to libxlsxwriter; black has its own value
            format_set_font_color(fmt, *f.fontColor == 0 ? lxw_color_t(LXW_COLOR_BLACK)
                                                         : lxw_color_t(*f.fontColor & 0xFFFFFF));
        m_formats.emplace_back(f, fmt);
        return fmt;
    }

private:
    lxw_workbook* m_wb;
    std::vector<std::pair<CellFormat, lxw_format*>> m_formats;
};

// The number formats met while fitting columns, each read once.
class Measures {
public:
    const DisplayMeasure& of(const std::optional<QString>& numberFormat) {
        const QString& code = numberFormat ? *numberFormat : m_none;
        auto it = m_byFormat.find(code);
        if (it == m_byFormat.end())
            it = m_byFormat.emplace(code, DisplayMeasure(code)).first;
        return it->second;
    }

private:
    QString m_none;
    std::map<QString, DisplayMeasure> m_byFormat; // nodes stay put: columns keep pointers
};

QString sheetNameProblem(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("leerer Blattname");
    if (name.size() > 31)
        return QStringLiteral("der Blattname \"%1\" ist länger als 31 Zeichen").arg(name);
    for (QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            return QStringLiteral("der Blattname \"%1\" enthält das Zeichen %2").arg(name, c);
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("der Blattname \"%1\" beginnt oder endet mit einem Apostroph").arg(name);
    return {};
}

// Why the file cannot be put at `target`, or nothing.
QString targetProblem(const QFileInfo& target) {
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return QStringLiteral("der Ordner %1 fehlt").arg(QDir::toNativeSeparators(folder.absolutePath()));
    if (target.exists() && (target.isDir() || !target.isWritable()))
        return QStringLiteral("die Datei ist schreibgeschützt oder in einem anderen Programm geöffnet");
    return {};
}

QString failure(const QString& path, const QString& why) {
    return QStringLiteral("Die Arbeitsmappe %1 kann nicht geschrieben werden: %2.")
        .arg(QDir::toNativeSeparators(path), why);
}

} // namespace

// ---- SheetWriter ----

bool SheetWriter::check(int row, int column) {
    if (row >= 0 && row < LXW_ROW_MAX && column >= 0 && column < LXW_COL_MAX)
        return true;
    if (m_error.isEmpty())
        m_error = QStringLiteral("Zeile %1, Spalte %2 liegt außerhalb des Blattes %3")
                      .arg(row + 1)
                      .arg(column + 1)
                      .arg(m_name);
    return false;
}

void SheetWriter::setCell(int row, int column, const QVariant& value, const CellFormat& format) {
    if (!check(row, column))
        return;
    if (value.typeId() == QMetaType::QString &&
        static_cast<const QString*>(value.constData())->size() > maxTextLength && m_error.isEmpty())
        m_error = QStringLiteral("der Text in Zelle %1 des Blattes %2 ist länger als %3 Zeichen")
                      .arg(cellName(row, column), m_name)
                      .arg(maxTextLength);
    Cell& c = m_cells[key(row, column)];
    c.kind = Cell::Kind::Value;
    c.value = value;
    c.formula.clear();
    if (!format.isEmpty())
        c.format = c.format.overlaidWith(format);
}

void SheetWriter::writeRow(int row, const QVariantList& values, const CellFormat& format, int firstColumn) {
    for (qsizetype i = 0; i < values.size(); ++i)
        setCell(row, firstColumn + int(i), values[i], format);
}

void SheetWriter::setFormula(int row, int column, const QString& formula, const QVariant& cachedResult,
                             const CellFormat& format) {
    if (!check(row, column))
        return;
    Cell& c = m_cells[key(row, column)];
    c.kind = Cell::Kind::Formula;
    c.formula = formula;
    c.value = cachedResult;
    c.format = c.format.overlaidWith(format);
}

void SheetWriter::setArrayFormula(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& formula,
                                  const QVariant& cachedResult, const CellFormat& format) {
    if (!check(firstRow, firstColumn) || !check(lastRow, lastColumn))
        return;
    if (lastRow < firstRow || lastColumn < firstColumn) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("ungültiger Bereich für eine Matrixformel in Blatt %1").arg(m_name);
        return;
    }
    Cell& c = m_cells[key(firstRow, firstColumn)];
    c.kind = Cell::Kind::ArrayFormula;
    c.formula = formula;
    c.value = cachedResult;
    c.lastRow = lastRow;
    c.lastColumn = lastColumn;
    c.format = c.format.overlaidWith(format);
}

void SheetWriter::formatRange(int firstRow, int firstColumn, int lastRow, int lastColumn, const CellFormat& format) {
    if (!check(firstRow, firstColumn) || !check(lastRow, lastColumn))
        return;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int col = firstColumn; col <= lastColumn; ++col) {
            Cell& c = m_cells[key(r, col)];
            c.format = c.format.overlaidWith(format);
        }
}

void SheetWriter::formatRow(int row, const CellFormat& format) {
    if (check(row, 0))
        m_rowFormats[row] = m_rowFormats[row].overlaidWith(format);
}

void SheetWriter::formatColumn(int column, const CellFormat& format) {
    if (check(0, column))
        m_columnFormats[column] = m_columnFormats[column].overlaidWith(format);
}

void SheetWriter::setRowHeight(int row, double points) {
    if (check(row, 0))
        m_rowHeights[row] = points;
}

void SheetWriter::setColumnWidth(int column, double characters) {
    if (check(0, column))
        m_columnWidths[column] = characters;
}

void SheetWriter::fitColumns(int firstColumn, int lastColumn) {
    for (int c = firstColumn; c <= lastColumn; ++c)
        if (check(0, c))
            m_fitColumns.insert(c);
}

void SheetWriter::setActiveCell(int row, int column) {
    if (check(row, column)) {
        m_activeRow = row;
        m_activeColumn = column;
    }
}

int SheetWriter::lastRow() const {
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it)
        if (!it->second.value.isNull() || it->second.kind != Cell::Kind::Value)
            return rowOf(it->first);
    return -1;
}

QVariant SheetWriter::value(int row, int column) const {
    const auto it = m_cells.find(key(row, column));
    return it == m_cells.end() ? QVariant() : it->second.value;
}

CellFormat SheetWriter::effectiveFormat(quint64 k, const CellFormat& own) const {
    CellFormat f;
    if (auto it = m_columnFormats.find(columnOf(k)); it != m_columnFormats.end())
        f = it->second;
    if (auto it = m_rowFormats.find(rowOf(k)); it != m_rowFormats.end())
        f = f.overlaidWith(it->second);
    return f.overlaidWith(own);
}

// ---- WorkbookWriter ----

SheetWriter& WorkbookWriter::addSheet(const QString& name) {
    m_sheets.push_back(std::make_unique<SheetWriter>(name));
    return *m_sheets.back();
}

bool WorkbookWriter::save(QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = failure(m_path, why);
        return false;
    };
    // Everything that can be told before writing is told before the file is touched.
    if (const QString problem = targetProblem(QFileInfo(m_path)); !problem.isEmpty())
        return fail(problem);
    if (m_sheets.empty())
        return fail(QStringLiteral("die Arbeitsmappe hat kein Blatt"));
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const QString problem = sheetNameProblem(m_sheets[i]->name());
        if (!problem.isEmpty())
            return fail(problem);
        for (size_t j = 0; j < i; ++j)
            if (m_sheets[j]->name().compare(m_sheets[i]->name(), Qt::CaseInsensitive) == 0)
                return fail(QStringLiteral("das Blatt \"%1\" gibt es zweimal").arg(m_sheets[i]->name()));
        if (!m_sheets[i]->error().isEmpty())
            return fail(m_sheets[i]->error());
    }

    // The collected cells go out through the stream in row order.
    WorkbookStream out(m_path);
    for (const auto& sheetPtr : m_sheets) {
        const SheetWriter& s = *sheetPtr;
        out.addSheet(s.name());
        for (const auto& [c, f] : s.m_columnFormats)
            out.formatColumn(c, f);
        for (const auto& [c, w] : s.m_columnWidths)
            out.setColumnWidth(c, w);
        for (int c : s.m_fitColumns)
            out.fitColumns(c, c);

        std::set<int> settingRows;
        for (const auto& [r, f] : s.m_rowFormats)
            settingRows.insert(r);
        for (const auto& [r, h] : s.m_rowHeights)
            settingRows.insert(r);
        auto nextSettingRow = settingRows.begin();
        // Rows with a height or format but no cells go out in their place too.
        auto rowsUpTo = [&](int row) {
            for (; nextSettingRow != settingRows.end() && *nextSettingRow <= row; ++nextSettingRow) {
                const int r = *nextSettingRow;
                const auto h = s.m_rowHeights.find(r);
                const auto f = s.m_rowFormats.find(r);
                out.setRow(r, h == s.m_rowHeights.end() ? std::nullopt : std::optional<double>(h->second),
                           f == s.m_rowFormats.end() ? CellFormat() : f->second);
            }
        };
        for (const auto& [k, cell] : s.m_cells) {
            const int row = SheetWriter::rowOf(k), column = SheetWriter::columnOf(k);
            rowsUpTo(row);
            switch (cell.kind) {
            case SheetWriter::Cell::Kind::Value:
                out.setCell(row, column, cell.value, cell.format);
                break;
            case SheetWriter::Cell::Kind::Formula:
                out.setFormula(row, column, cell.formula, cell.value, cell.format);
                break;
            case SheetWriter::Cell::Kind::ArrayFormula:
                out.setArrayFormula(row, column, cell.lastRow, cell.lastColumn, cell.formula, cell.value, cell.format);
                break;
            }
        }
        rowsUpTo(std::numeric_limits<int>::max());
        out.setActiveCell(s.m_activeRow, s.m_activeColumn);
    }
    return out.save(error);
}

// ---- WorkbookStream ----

namespace {
enum class CellKind { Value, Formula, ArrayFormula };
} // namespace

struct WorkbookStream::Private {
    // libxlsxwriter prints the numbers of a row when the next row begins, and
    // the rest when the file is closed: the C locale holds until then.
    CNumericLocale cLocale;
    QString path;
    QString tmp;
    lxw_workbook* wb = nullptr;
    std::unique_ptr<FormatCache> formats;
    Measures measures;
    QString error; // the first problem
    QStringList sheetNames;
    QStringEncoder utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray text;

    // The sheet being written.
    struct Column {
        bool formatted = false, fitted = false;
        CellFormat format;
        lxw_format* lxw = nullptr;
        std::optional<double> width;
        double fittedWidth = 0;
        const DisplayMeasure* measure = nullptr; // of `format`, once a cell is fitted
    };
    lxw_worksheet* ws = nullptr;
    QString sheetName;
    std::vector<Column> columns;
    bool rowsBegun = false;
    int lastRow = -1, lastColumn = -1; // the last cell written
    int settingRow = -1;               // the last row given a height or format
    CellFormat rowFormat;              // of settingRow
    int activeRow = 0, activeColumn = 0;

    void problem(const QString& why) {
        if (error.isEmpty())
            error = why;
    }
    bool usable(int row, int column) {
        if (!error.isEmpty())
            return false;
        if (!ws) {
            problem(QStringLiteral("kein Blatt angelegt"));
            return false;
        }
        if (row >= 0 && row < LXW_ROW_MAX && column >= 0 && column < LXW_COL_MAX)
            return true;
        problem(QStringLiteral("Zeile %1, Spalte %2 liegt außerhalb des Blattes %3")
                    .arg(row + 1)
                    .arg(column + 1)
                    .arg(sheetName));
        return false;
    }
    Column* columnSetting(int column) {
        if (!usable(0, column))
            return nullptr;
        if (rowsBegun) {
            problem(QStringLiteral("die Spalte %1 des Blattes %2 wird nach der ersten Zeile eingerichtet")
                        .arg(column + 1)
                        .arg(sheetName));
            return nullptr;
        }
        if (size_t(column) >= columns.size())
            columns.resize(size_t(column) + 1);
        return &columns[size_t(column)];
    }
    void note(lxw_error rc, int row, int column) {
        if (rc != LXW_NO_ERROR)
            problem(QStringLiteral("Zelle %1 des Blattes %2: %3")
                        .arg(cellName(row, column), sheetName, QString::fromUtf8(lxw_strerror(rc))));
    }
    const char* utf8Of(const QString& s) {
        text.resize(s.size() * 3 + 1);
        char* end = utf8.appendToBuffer(text.data(), s);
        *end = 0;
        return text.constData();
    }
    bool open();
    void endSheet();
    void write(CellKind kind, int row, int column, const QVariant& value, const CellFormat& own,
               const QString& formula = {}, int lastRowOfArray = 0, int lastColumnOfArray = 0);
};

bool WorkbookStream::Private::open() {
    const QFileInfo target(path);
    if (const QString why = targetProblem(target); !why.isEmpty()) {
        problem(why);
        return false;
    }
    const QDir folder = target.absoluteDir();
    tmp = folder.filePath(
        QStringLiteral(".~%1.%2.tmp").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
#ifdef Q_OS_WIN
    const QByteArray tmpName = tmp.toUtf8(); // libxlsxwriter takes UTF-8 file names on Windows
#else
    const QByteArray tmpName = QFile::encodeName(tmp);
#endif
    // Constant memory: libxlsxwriter streams each row to a temporary file and
    // writes texts inline. Rows must then come in order, each row's height and
    // format before its cells.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    wb = workbook_new_opt(tmpName.constData(), &options);
    if (!wb) {
        problem(QStringLiteral("nicht genug Speicher"));
        return false;
    }
    formats = std::make_unique<FormatCache>(wb);
    return true;
}

void WorkbookStream::Private::endSheet() {
    if (!ws || !error.isEmpty())
        return;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        if (!c.formatted && !c.fitted && !c.width)
            continue;
        const double width = c.width ? *c.width : c.fittedWidth > 0 ? c.fittedWidth : LXW_DEF_COL_WIDTH;
        note(worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), width, c.lxw), 0, int(i));
    }
    if (activeRow != 0 || activeColumn != 0)
        worksheet_set_selection(ws, activeRow, activeColumn, activeRow, activeColumn);
}

void WorkbookStream::Private::write(CellKind kind, int row, int column, const QVariant& value, const CellFormat& own,
                                    const QString& formula, int lastRowOfArray, int lastColumnOfArray) {
    if (!usable(row, column))
        return;
    if (row < lastRow || (row == lastRow && column <= lastColumn) || row < settingRow) {
        problem(QStringLiteral("die Zelle %1 des Blattes %2 kommt nach einer späteren")
                    .arg(cellName(row, column), sheetName));
        return;
    }
    rowsBegun = true;
    lastRow = row;
    lastColumn = column;

    static const Column none;
    const Column& col = size_t(column) < columns.size() ? columns[size_t(column)] : none;
    const QVariant* v = &value;
    QVariant date;
    CellFormat eff;
    const CellFormat* format;
    lxw_format* fmt;
    const bool isDate = isDateValue(value);
    // Most cells have no format of their own and lie in a row without one:
    // their format is their column's, worked out once.
    const bool inFormattedRow = row == settingRow && !rowFormat.isEmpty();
    if (own.isEmpty() && !isDate && !inFormattedRow) {
        format = &col.format;
        fmt = col.lxw;
    } else {
        eff = inFormattedRow ? col.format.overlaidWith(rowFormat).overlaidWith(own) : col.format.overlaidWith(own);
        if (isDate) {
            date = value;
            prepareDate(date, eff);
            v = &date;
        }
        format = &eff;
        fmt = formats->get(eff);
    }
    const int type = v->typeId();
    bool isNumber = false;
    const double number = type == QMetaType::QString ? 0.0 : v->toDouble(&isNumber);
    const bool finite = isNumber && std::isfinite(number);
    lxw_error rc = LXW_NO_ERROR;
    switch (kind) {
    case CellKind::Value:
        if (type == QMetaType::Bool)
            rc = worksheet_write_boolean(ws, row, column, v->toBool(), fmt);
        else if (finite)
            rc = worksheet_write_number(ws, row, column, number, fmt);
        else if (v->isNull() || isNumber)
            rc = fmt ? worksheet_write_blank(ws, row, column, fmt) : LXW_NO_ERROR;
        else if (type == QMetaType::QString) {
            const QString& s = *static_cast<const QString*>(v->constData());
            if (s.size() > maxTextLength) {
                problem(QStringLiteral("der Text in Zelle %1 des Blattes %2 ist länger als %3 Zeichen")
                            .arg(cellName(row, column), sheetName)
                            .arg(maxTextLength));
                return;
            }
            rc = worksheet_write_string(ws, row, column, utf8Of(s), fmt);
        } else
            rc = worksheet_write_string(ws, row, column, utf8Of(v->toString()), fmt);
        break;
    case CellKind::Formula: {
        const QByteArray f = formula.toUtf8();
        if (type == QMetaType::QString)
            rc = worksheet_write_formula_str(ws, row, column, f.constData(), fmt, utf8Of(v->toString()));
        else
            rc = worksheet_write_formula_num(ws, row, column, f.constData(), fmt, finite ? number : 0);
        break;
    }
    case CellKind::ArrayFormula:
        rc = worksheet_write_array_formula_num(ws, row, column, lastRowOfArray, lastColumnOfArray,
                                               formula.toUtf8().constData(), fmt, finite ? number : 0);
        break;
    }
    note(rc, row, column);
    if (col.fitted) {
        Column& c = columns[size_t(column)];
        const DisplayMeasure* measure;
        if (format == &col.format) {
            if (!c.measure)
                c.measure = &measures.of(c.format.numberFormat);
            measure = c.measure;
        } else {
            measure = &measures.of(format->numberFormat);
        }
        c.fittedWidth = std::max(c.fittedWidth, columnWidthFor(measure->length(*v), format->bold.value_or(false)));
    }
}

WorkbookStream::WorkbookStream(QString path) : m_path(std::move(path)), d(std::make_unique<Private>()) {
    d->path = m_path;
}

WorkbookStream::~WorkbookStream() {
    if (d->wb)
        lxw_workbook_free(d->wb);
}

void WorkbookStream::addSheet(const QString& name) {
    if (!d->error.isEmpty())
        return;
    d->endSheet();
    if (!d->wb && !d->open())
        return;
    if (const QString problem = sheetNameProblem(name); !problem.isEmpty())
        return d->problem(problem);
    for (const QString& known : std::as_const(d->sheetNames))
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return d->problem(QStringLiteral("das Blatt \"%1\" gibt es zweimal").arg(name));
    d->sheetNames << name;
    d->ws = workbook_add_worksheet(d->wb, name.toUtf8().constData());
    if (!d->ws)
        return d->problem(QStringLiteral("ungültiger Blattname \"%1\"").arg(name));
    d->sheetName = name;
    d->columns.clear();
    d->rowsBegun = false;
    d->lastRow = d->lastColumn = d->settingRow = -1;
    d->rowFormat = CellFormat();
    d->activeRow = d->activeColumn = 0;
}

void WorkbookStream::formatColumn(int column, const CellFormat& format) {
    if (Private::Column* c = d->columnSetting(column)) {
        c->formatted = true;
        c->format = c->format.overlaidWith(format);
        c->lxw = d->formats->get(c->format);
    }
}

void WorkbookStream::setColumnWidth(int column, double characters) {
    if (d->usable(0, column)) {
        if (size_t(column) >= d->columns.size())
            d->columns.resize(size_t(column) + 1);
        d->columns[size_t(column)].width = characters;
    }
}

void WorkbookStream::fitColumns(int firstColumn, int lastColumn) {
    for (int c = firstColumn; c <= lastColumn; ++c)
        if (Private::Column* col = d->columnSetting(c))
            col->fitted = true;
}

void WorkbookStream::setRow(int row, std::optional<double> points, const CellFormat& format) {
    if (!d->usable(row, 0))
        return;
    if (row <= d->lastRow || row <= d->settingRow) {
        d->problem(
            QStringLiteral("die Zeile %1 des Blattes %2 kommt nach einer späteren").arg(row + 1).arg(d->sheetName));
        return;
    }
    d->settingRow = row;
    d->rowFormat = format;
    d->note(worksheet_set_row(d->ws, row, points.value_or(LXW_DEF_ROW_HEIGHT), d->formats->get(format)), row, 0);
}

void WorkbookStream::setCell(int row, int column, const QVariant& value, const CellFormat& format) {
    d->write(CellKind::Value, row, column, value, format);
}

void WorkbookStream::writeRow(int row, const QVariantList& values, const CellFormat& format, int firstColumn) {
    for (qsizetype i = 0; i < values.size(); ++i)
        setCell(row, firstColumn + int(i), values[i], format);
}

void WorkbookStream::setFormula(int row, int column, const QString& formula, const QVariant& cachedResult,
                                const CellFormat& format) {
    d->write(CellKind::Formula, row, column, cachedResult, format, formula);
}

void WorkbookStream::setArrayFormula(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& formula,
                                     const QVariant& cachedResult, const CellFormat& format) {
    d->write(CellKind::ArrayFormula, firstRow, firstColumn, cachedResult, format, formula, lastRow, lastColumn);
}

void WorkbookStream::setActiveCell(int row, int column) {
    if (d->usable(row, column)) {
        d->activeRow = row;
        d->activeColumn = column;
    }
}

bool WorkbookStream::save(QString* error) {
    auto fail = [&](const QString& why) {
        if (d->wb) {
            lxw_workbook_free(d->wb);
            d->wb = nullptr;
        }
        if (error)
            *error = failure(m_path, why);
        return false;
    };
    if (!d->wb && d->error.isEmpty())
        d->problem(QStringLiteral("die Arbeitsmappe hat kein Blatt"));
    d->endSheet();
    d->ws = nullptr;
    if (!d->error.isEmpty())
        return fail(d->error);
    const lxw_error rc = workbook_close(d->wb);
    d->wb = nullptr;
    const QFileInfo target(m_path);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(d->tmp);
        if (rc == LXW_ERROR_CREATING_XLSX_FILE)
            return fail(QStringLiteral("im Ordner %1 kann keine Datei angelegt werden")
                            .arg(QDir::toNativeSeparators(target.absoluteDir().absolutePath())));
        return fail(QString::fromUtf8(lxw_strerror(rc)));
    }
    if (target.exists())
        QFile::setPermissions(d->tmp, QFile::permissions(m_path));
    std::error_code ec;
    std::filesystem::rename(fsPath(d->tmp), fsPath(m_path), ec);
    if (ec) {
        QFile::remove(d->tmp);
        return fail(QStringLiteral("die Datei ist schreibgeschützt oder in einem anderen Programm geöffnet (%1)")
                        .arg(QString::fromLocal8Bit(ec.message().c_str())));
    }
    return true;
}

} // namespace hv
