#include "platform/spreadsheet/WorkbookWriter.h"

#include "platform/spreadsheet/ColumnFit.h"
#include "platform/spreadsheet/ExcelDates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

// Shown lengths of the values of fitted columns, measured once per distinct
// value and number format: a long list repeats the same texts over and over.
class LengthCache {
public:
    int length(const QVariant& v, const QString& numberFormat) {
        const int type = v.typeId();
        if (type == QMetaType::QString) {
            Lengths& l = m_byFormat[numberFormat];
            const QString& text = *static_cast<const QString*>(v.constData());
            if (auto it = l.texts.constFind(text); it != l.texts.cend())
                return *it;
            const int n = displayLength(v, numberFormat);
            l.texts.insert(text, n);
            return n;
        }
        if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong) {
            Lengths& l = m_byFormat[numberFormat];
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            if (auto it = l.numbers.constFind(bits); it != l.numbers.cend())
                return *it;
            const int n = displayLength(v, numberFormat);
            l.numbers.insert(bits, n);
            return n;
        }
        return displayLength(v, numberFormat);
    }

private:
    struct Lengths {
        QHash<QString, int> texts;
        QHash<quint64, int> numbers;
    };
    QHash<QString, Lengths> m_byFormat;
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
    const QString shown = QDir::toNativeSeparators(m_path);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Die Arbeitsmappe %1 kann nicht geschrieben werden: %2.").arg(shown, why);
        return false;
    };
    const QFileInfo target(m_path);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return fail(QStringLiteral("der Ordner %1 fehlt").arg(QDir::toNativeSeparators(folder.absolutePath())));
    if (target.exists() && (target.isDir() || !target.isWritable()))
        return fail(QStringLiteral("die Datei ist schreibgeschützt oder in einem anderen Programm geöffnet"));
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

    const QString tmp = folder.filePath(
        QStringLiteral(".~%1.%2.tmp").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
    CNumericLocale cLocale;
#ifdef Q_OS_WIN
    const QByteArray tmpName = tmp.toUtf8(); // libxlsxwriter takes UTF-8 file names on Windows
#else
    const QByteArray tmpName = QFile::encodeName(tmp);
#endif
    // Constant memory: libxlsxwriter streams each row to a temporary file and
    // writes texts inline. Rows must then come in order, each row's height and
    // format before its cells, which the loop below keeps to.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(tmpName.constData(), &options);
    if (!wb)
        return fail(QStringLiteral("nicht genug Speicher"));
    FormatCache formats(wb);
    LengthCache lengths;
    QString writeError;
    auto note = [&](lxw_error rc, const SheetWriter& s, int row, int column) {
        if (rc != LXW_NO_ERROR && writeError.isEmpty())
            writeError = QStringLiteral("Zelle %1 des Blattes %2: %3")
                             .arg(cellName(row, column), s.name(), QString::fromUtf8(lxw_strerror(rc)));
    };

    for (const auto& sheetPtr : m_sheets) {
        const SheetWriter& s = *sheetPtr;
        lxw_worksheet* ws = workbook_add_worksheet(wb, s.name().toUtf8().constData());
        if (!ws) {
            writeError = QStringLiteral("ungültiger Blattname \"%1\"").arg(s.name());
            break;
        }
        // Column widths may be set after the rows: they are fitted as the rows go out.
        std::set<int> columns(s.m_fitColumns);
        for (const auto& [c, f] : s.m_columnFormats)
            columns.insert(c);
        for (const auto& [c, w] : s.m_columnWidths)
            columns.insert(c);

        std::set<int> settingRows;
        for (const auto& [r, f] : s.m_rowFormats)
            settingRows.insert(r);
        for (const auto& [r, h] : s.m_rowHeights)
            settingRows.insert(r);
        auto setRow = [&](int r) {
            const auto h = s.m_rowHeights.find(r);
            const auto rf = s.m_rowFormats.find(r);
            note(worksheet_set_row(ws, r, h == s.m_rowHeights.end() ? LXW_DEF_ROW_HEIGHT : h->second,
                                   rf == s.m_rowFormats.end() ? nullptr : formats.get(rf->second)),
                 s, r, 0);
        };
        auto nextSettingRow = settingRows.begin();
        // Rows with a height or format but no cells go out in their place too.
        auto rowsUpTo = [&](int row) {
            while (nextSettingRow != settingRows.end() && *nextSettingRow <= row)
                setRow(*nextSettingRow++);
        };

        // Most cells have no format of their own and lie in a row without one:
        // their format is their column's, worked out once per column.
        struct ColumnFormat {
            CellFormat format;
            lxw_format* lxw;
        };
        std::map<int, ColumnFormat> columnFormats;
        auto columnFormat = [&](int column) -> const ColumnFormat& {
            auto it = columnFormats.find(column);
            if (it == columnFormats.end()) {
                const auto cf = s.m_columnFormats.find(column);
                const CellFormat f = cf == s.m_columnFormats.end() ? CellFormat() : cf->second;
                it = columnFormats.emplace(column, ColumnFormat{f, formats.get(f)}).first;
            }
            return it->second;
        };

        std::map<int, double> fitted;
        QByteArray text;
        CellFormat eff;
        QVariant date;
        for (const auto& [k, cell] : s.m_cells) {
            const int row = SheetWriter::rowOf(k), column = SheetWriter::columnOf(k);
            rowsUpTo(row);
            const QVariant* value = &cell.value;
            const CellFormat* format;
            lxw_format* fmt;
            if (cell.format.isEmpty() && !isDateValue(cell.value) && !s.m_rowFormats.count(row)) {
                const ColumnFormat& cf = columnFormat(column);
                format = &cf.format;
                fmt = cf.lxw;
            } else {
                eff = s.effectiveFormat(k, cell.format);
                if (isDateValue(cell.value)) {
                    date = cell.value;
                    prepareDate(date, eff);
                    value = &date;
                }
                format = &eff;
                fmt = formats.get(eff);
            }
            const QVariant& v = *value;
            const int type = v.typeId();
            bool isNumber = false;
            const double number = type == QMetaType::QString ? 0.0 : v.toDouble(&isNumber);
            const bool finite = isNumber && std::isfinite(number);
            lxw_error rc = LXW_NO_ERROR;
            switch (cell.kind) {
            case SheetWriter::Cell::Kind::Value:
                if (type == QMetaType::Bool)
                    rc = worksheet_write_boolean(ws, row, column, v.toBool(), fmt);
                else if (finite)
                    rc = worksheet_write_number(ws, row, column, number, fmt);
                else if (v.isNull() || isNumber)
                    rc = fmt ? worksheet_write_blank(ws, row, column, fmt) : LXW_NO_ERROR;
                else {
                    text = type == QMetaType::QString ? static_cast<const QString*>(v.constData())->toUtf8() : v.toString().toUtf8();
                    rc = worksheet_write_string(ws, row, column, text.constData(), fmt);
                }
                break;
            case SheetWriter::Cell::Kind::Formula: {
                const QByteArray formula = cell.formula.toUtf8();
                if (type == QMetaType::QString)
                    rc = worksheet_write_formula_str(ws, row, column, formula.constData(), fmt,
                                                     v.toString().toUtf8().constData());
                else
                    rc = worksheet_write_formula_num(ws, row, column, formula.constData(), fmt, finite ? number : 0);
                break;
            }
            case SheetWriter::Cell::Kind::ArrayFormula:
                rc = worksheet_write_array_formula_num(ws, row, column, cell.lastRow, cell.lastColumn,
                                                       cell.formula.toUtf8().constData(), fmt, finite ? number : 0);
                break;
            }
            note(rc, s, row, column);
            if (s.m_fitColumns.count(column)) {
                const double w = columnWidthFor(
                    lengths.length(v, format->numberFormat ? *format->numberFormat : QString()),
                    format->bold.value_or(false));
                fitted[column] = std::max(fitted[column], w);
            }
        }
        rowsUpTo(std::numeric_limits<int>::max());
        for (int c : columns) {
            double width = LXW_DEF_COL_WIDTH;
            if (auto it = s.m_columnWidths.find(c); it != s.m_columnWidths.end())
                width = it->second;
            else if (auto f = fitted.find(c); f != fitted.end() && f->second > 0)
                width = f->second;
            const auto cf = s.m_columnFormats.find(c);
            note(worksheet_set_column(ws, c, c, width,
                                      cf == s.m_columnFormats.end() ? nullptr : formats.get(cf->second)),
                 s, 0, c);
        }
        if (s.m_activeRow != 0 || s.m_activeColumn != 0)
            worksheet_set_selection(ws, s.m_activeRow, s.m_activeColumn, s.m_activeRow, s.m_activeColumn);
    }
    if (!writeError.isEmpty()) {
        lxw_workbook_free(wb);
        return fail(writeError);
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(tmp);
        if (rc == LXW_ERROR_CREATING_XLSX_FILE)
            return fail(QStringLiteral("im Ordner %1 kann keine Datei angelegt werden")
                            .arg(QDir::toNativeSeparators(folder.absolutePath())));
        return fail(QString::fromUtf8(lxw_strerror(rc)));
    }
    if (target.exists())
        QFile::setPermissions(tmp, QFile::permissions(m_path));
    std::error_code ec;
    std::filesystem::rename(fsPath(tmp), fsPath(m_path), ec);
    if (ec) {
        QFile::remove(tmp);
        return fail(QStringLiteral("die Datei ist schreibgeschützt oder in einem anderen Programm geöffnet (%1)")
                        .arg(QString::fromLocal8Bit(ec.message().c_str())));
    }
    return true;
}

} // namespace hv
