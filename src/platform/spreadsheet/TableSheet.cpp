/*
 * Moves tables between TableData and workbook sheets, in both directions. Writing goes through a
 * WorkbookWriter that collects whole sheets before it saves; adding to an existing workbook
 * therefore reads it, copies its values and writes it all anew. Reading first settles which
 * rectangle of which sheet is meant, takes its first row as column names and the rows below as
 * values. Failures give false or std::nullopt, with a German message if the caller passed a place
 * for it.
 */
#include "platform/spreadsheet/TableSheet.h"

#include "platform/NumberFormat.h"
#include "platform/spreadsheet/WorkbookWriter.h"
#include "platform/spreadsheet/XlsxParts.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace hv {

namespace {

// Sheet row 0 takes the column names, so table row n lands in sheet row n + 1.
void writeTable(SheetWriter& sheet, const TableData& table) {
    QVariantList header;
    for (const QString& c : table.columns)
        header << c;
    sheet.writeRow(0, header);
    int row = 1;
    for (const QVariantList& values : table.rows)
        sheet.writeRow(row++, values);
}

// Null cells are left out: Sheet::row() fills each row up to the sheet's full width, and storing
// those fillers would create a writer cell for every gap.
void copySheet(SheetWriter& target, const Sheet& source) {
    for (int r = 0; r < source.rowCount(); ++r) {
        const QVariantList values = source.row(r);
        for (int c = 0; c < values.size(); ++c)
            if (!values[c].isNull())
                target.setCell(r, c, values[c]);
    }
}

// "'Sheet 1'!$A$1:$C$20" or "Sheet1!A1:C20"; only the first area counts.
bool parseRangeReference(const QString& text, QString& sheetName, Sheet::Range& range) {
    // Groups: 1 a quoted sheet name, 2 a bare one, 3 and 4 the first corner, 5 and 6 the second.
    // There is no end anchor, so further areas are ignored. "'It''s'!$A$1:$C$20" yields the name
    // It's and the corners A1 and C20.
    static const QRegularExpression re(QStringLiteral(
        "^=?(?:'((?:[^']|'')+)'|([^!',]+))!\\$?([A-Za-z]+)\\$?([0-9]+)(?::\\$?([A-Za-z]+)\\$?([0-9]+))?"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    sheetName =
        m.captured(1).isEmpty() ? m.captured(2) : m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
    int r1 = 0, c1 = 0;
    if (!xlsx::parseCellReference(QString(m.captured(3) + m.captured(4)), r1, c1))
        return false;
    // A reference without a second corner is a range of one cell.
    int r2 = r1, c2 = c1;
    if (!m.captured(5).isEmpty() && !xlsx::parseCellReference(QString(m.captured(5) + m.captured(6)), r2, c2))
        return false;
    // The corners may be given in any order, such as C20:A1; Range needs the smaller numbers
    // first.
    range = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
}

QString headingText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
        return plainNumber(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v.toString().trimmed();
    }
}

} // namespace

bool appendTableAsSheet(const QString& workbookPath, const QString& sheetName, const TableData& table, QString* error) {
    WorkbookWriter writer(workbookPath);
    // The old content is read completely before save() replaces the file; a workbook that cannot
    // be read is left as it is.
    if (QFileInfo::exists(workbookPath)) {
        const auto existing = readWorkbook(workbookPath, error);
        if (!existing)
            return false;
        if (existing->sheet(sheetName)) {
            if (error)
                *error = QStringLiteral("Das Blatt \"%1\" gibt es in der Arbeitsmappe %2 schon.")
                             .arg(sheetName, QDir::toNativeSeparators(workbookPath));
            return false;
        }
        for (const Sheet& s : existing->sheets)
            copySheet(writer.addSheet(s.name()), s);
    }
    writeTable(writer.addSheet(sheetName), table);
    return writer.save(error);
}

bool writeTablesWorkbook(const QString& workbookPath, const QList<std::pair<QString, TableData>>& tables,
                         QString* error) {
    WorkbookWriter writer(workbookPath);
    for (const auto& [name, table] : tables)
        writeTable(writer.addSheet(name), table);
    return writer.save(error);
}

std::optional<TableData> sheetToTable(const Workbook& workbook, const QString& tableName, QString* error) {
    const Sheet* sheet = nullptr;
    Sheet::Range range;
    QString rangeSheet;
    const QString ref = workbook.definedName(tableName);
    // A defined name goes before a sheet of the same name. If its reference cannot be parsed or
    // names a sheet that is not there, the sheet name is tried next.
    if (!ref.isEmpty() && parseRangeReference(ref, rangeSheet, range))
        sheet = workbook.sheet(rangeSheet);
    if (!sheet) {
        sheet = workbook.sheet(tableName);
        if (sheet)
            range = sheet->usedRange();
    }
    if (!sheet) {
        if (error)
            *error = QStringLiteral("Die Arbeitsmappe %1 enthält kein Blatt \"%2\".")
                         .arg(QDir::toNativeSeparators(workbook.path), tableName);
        return std::nullopt;
    }
    TableData table;
    // An empty sheet is a success: the table has neither columns nor rows.
    if (range.isEmpty())
        return table;
    for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
        QString name = headingText(sheet->cell(range.firstRow, c));
        // Counted within the range: with a range starting at column C, an empty heading in column
        // D becomes "F2".
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(c - range.firstColumn + 1);
        // Made-up names are compared as well, so a heading "F2" in the first column clashes with
        // an empty second one.
        for (const QString& other : std::as_const(table.columns)) {
            if (other.compare(name, Qt::CaseInsensitive) == 0) {
                if (error)
                    *error = QStringLiteral("Die Spalte \"%1\" kommt im Blatt \"%2\" der Arbeitsmappe %3 zweimal vor.")
                                 .arg(name, sheet->name(), QDir::toNativeSeparators(workbook.path));
                return std::nullopt;
            }
        }
        table.columns << name;
    }
    // Trailing empty rows of a named range are not rows of the table.
    int last = std::min(range.lastRow, sheet->rowCount() - 1);
    // Bounded by the rows the sheet really has, so a named range reaching far below the data costs
    // nothing.
    for (int r = range.firstRow + 1; r <= last; ++r) {
        QVariantList values;
        values.reserve(table.columns.size());
        for (int c = range.firstColumn; c <= range.lastColumn; ++c)
            values << sheet->cell(r, c);
        table.rows << values;
    }
    // Values in other columns can keep the sheet longer than the range's own data. Null rows
    // between filled ones stay.
    while (!table.rows.isEmpty() && std::all_of(table.rows.last().cbegin(), table.rows.last().cend(),
                                                [](const QVariant& v) { return v.isNull(); }))
        table.rows.removeLast();
    return table;
}

std::optional<TableData> sheetToTable(const QString& workbookPath, const QString& tableName, QString* error) {
    const auto wb = readWorkbook(workbookPath, error);
    if (!wb)
        return std::nullopt;
    return sheetToTable(*wb, tableName, error);
}

} // namespace hv
