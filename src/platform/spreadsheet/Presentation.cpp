/*
 * Turns an exported file, delimited text or a workbook, into a formatted .xlsx beside it and can
 * open the result with the desktop. Text is decoded, split into rows of QVariant and written to
 * one sheet; a workbook is read whole and written again sheet by sheet. Both ways meet in
 * applyPresentation(), which runs once the rows are in the SheetWriter and before save(). A step
 * that fails ends the chain with false or an empty optional.
 */
#include "platform/spreadsheet/Presentation.h"

#include "platform/Codepage.h"
#include "platform/spreadsheet/Launcher.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace hv {

namespace {

void applyPresentation(SheetWriter& sheet, int columns) {
    // May follow the writing of the cells, since the SheetWriter keeps formats, heights and fitted
    // columns apart until it is saved.
    sheet.formatRow(0, CellFormat().setBold().setNumberFormat(QStringLiteral("@")).setVAlign(VAlign::Center));
    sheet.setRowHeight(0, 22);
    if (columns > 0)
        sheet.fitColumns(0, columns - 1);
    sheet.setActiveCell(0, 0);
}

// A text file opened by the spreadsheet gets a sheet named after the file.
QString sheetNameFor(const QString& path) {
    // The steps below answer the checks sheetNameProblem() makes when the workbook is saved; a
    // name that broke one of them would make the save fail.
    QString name = QFileInfo(path).completeBaseName();
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    name.replace(bad, QStringLiteral("_"));
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    // Cut before the closing apostrophes are removed: the cut itself can leave one at the end.
    name = name.left(31);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Tabelle1") : name;
}

QVariant fieldValue(const QString& field, const QRegularExpression& number) {
    if (field.isEmpty())
        return {};
    const auto m = number.match(field);
    if (!m.hasMatch() || m.captured(2).size() + m.captured(3).size() > 15)
        return field; // not a plain number, or beyond double precision: keep the text
    QString plain = m.captured(1).isEmpty() ? m.captured(2) : QStringLiteral("-") + m.captured(2);
    if (!m.captured(3).isEmpty())
        plain += u'.' + m.captured(3);
    bool ok = false;
    const double v = plain.toDouble(&ok);
    return ok ? QVariant(v) : QVariant(field);
}

// The program writes its text exports in the system code page; a file that
// is valid UTF-8 (written by another program) is taken as such. Reading the
// code page as UTF-8 would turn every accented letter into a replacement mark.
QString decodeExportText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeCodepage(bytes, kDefaultCodepage) : text;
}

} // namespace

QList<QVariantList> parseDelimitedText(const QString& text, QChar separator, const QLocale& locale) {
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // An empty line between others stays as a row with one null value, so the rows after it keep
    // their numbers.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Escaped because a decimal point "." would otherwise match any character in the pattern.
    const QString minus = QRegularExpression::escape(locale.negativeSign());
    const QRegularExpression number(QStringLiteral("^(-|%1)?(0|[1-9][0-9]*)(?:%2([0-9]+))?$")
                                        .arg(minus, QRegularExpression::escape(locale.decimalPoint())));
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVariantList row;
        // Headings skip fieldValue(), so a column called "2024" keeps a text heading.
        for (const QString& field : lines[i].split(separator))
            row << (i == 0 ? QVariant(field) : fieldValue(field, number));
        rows << row;
    }
    return rows;
}

bool writePresentationWorkbook(const QString& xlsxPath, const QList<QVariantList>& rows, int columns, QString* error) {
    WorkbookWriter writer(xlsxPath);
    SheetWriter& sheet = writer.addSheet(sheetNameFor(xlsxPath));
    for (qsizetype r = 0; r < rows.size(); ++r)
        sheet.writeRow(int(r), rows[r]);
    applyPresentation(sheet, columns);
    return writer.save(error);
}

std::optional<QString> preparePresentation(const QString& file, int columns, QChar separator, const QLocale& locale,
                                           QString* error) {
    const QFileInfo fi(file);
    const QString target = fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".xlsx"));
    const QString suffix = fi.suffix().toLower();
    if (suffix == u"xlsx" || suffix == u"xls") {
        // Everything is in memory before the target is written, which matters because "list.xlsx"
        // is then both source and target.
        const auto wb = readWorkbook(file, error);
        if (!wb)
            return std::nullopt;
        WorkbookWriter writer(target);
        for (qsizetype i = 0; i < wb->sheets.size(); ++i) {
            const Sheet& s = wb->sheets[i];
            SheetWriter& out = writer.addSheet(s.name());
            for (int r = 0; r < s.rowCount(); ++r)
                out.writeRow(r, s.row(r));
            if (i == 0)
                applyPresentation(out, columns);
        }
        if (!writer.save(error))
            return std::nullopt;
        return target;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                         .arg(QDir::toNativeSeparators(file), in.errorString());
        return std::nullopt;
    }
    const QString text = decodeExportText(in.readAll());
    if (!writePresentationWorkbook(target, parseDelimitedText(text, separator, locale), columns, error))
        return std::nullopt;
    return target;
}

bool presentWorkbook(const QString& file, int columns, QChar separator, const QLocale& locale) {
    const auto shown = preparePresentation(file, columns, separator, locale);
    // The desktop is asked only when a workbook was made.
    return shown && openWithDesktop(*shown);
}

} // namespace hv
