/*
 * Turns a legacy BIFF stream into a Workbook with freexl, which opens files by name, so readXls
 * first has the bytes checked and then writes them to a temporary file. Password state, date mode
 * and sheet count are settled before the sheets are walked cell by cell. cellValue converts
 * freexl's tagged values, and freexlFailed converts its return codes into a ReadProblem. Every
 * failure returns nullopt, so the cells read up to then are dropped.
 */
#include "platform/spreadsheet/XlsReader.h"

#include "platform/spreadsheet/BiffCheck.h"
#include "platform/spreadsheet/CompoundFile.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryFile>
#include <QTimeZone>

#include <freexl.h>

namespace hv {

namespace {

QVariant cellValue(const FreeXL_CellValue& v) {
    switch (v.type) {
    case FREEXL_CELL_INT:
        // Widened so that whole and fractional numbers leave here as one type; a double holds a
        // 32-bit int exactly.
        return double(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
    case FREEXL_CELL_DATETIME: {
        QDateTime dt =
            QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The parse gives local time. Setting the zone keeps the clock reading, so 08:30:00 stays
        // 08:30:00 and is merely marked as UTC.
        dt.setTimeZone(QTimeZone::utc());
        return dt;
    }
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
    default:
        return {};
    }
}

struct FreexlHandle {
    const void* h = nullptr;
    ~FreexlHandle() {
        if (h)
            freexl_close(h);
    }
};

bool freexlFailed(int rc, ReadProblem& problem) {
    if (rc == FREEXL_INSUFFICIENT_MEMORY)
        return problem.set(ReadProblem::Kind::TooLarge, QStringLiteral("nicht genug Speicher"));
    if (rc == FREEXL_FILE_NOT_FOUND)
        return problem.set(ReadProblem::Kind::Unreadable, QStringLiteral("Datei nicht lesbar"));
    // Codes without a case of their own count as damage, with the number kept in the message.
    return problem.set(ReadProblem::Kind::Damaged, QStringLiteral("BIFF-Fehler %1").arg(rc));
}

} // namespace

std::optional<Workbook> readXls(const QByteArray& biff, const QString& streamName, ReadProblem& problem) {
    if (!checkBiffStream(biff, problem))
        return std::nullopt;
    const QByteArray content = streamName.isEmpty() ? biff : CompoundFile::wrap(streamName, biff);
    QTemporaryFile tmp;
    // A short write counts as failure. The flush matters because freexl opens the file by name and
    // would miss bytes still held in the buffer.
    if (!tmp.open() || tmp.write(content) != content.size() || !tmp.flush()) {
        problem.set(ReadProblem::Kind::Unreadable, tmp.errorString());
        return std::nullopt;
    }
    // Declared after tmp and so destroyed before it: freexl closes the file before it is removed,
    // on every return below.
    FreexlHandle handle;
    const int rc = freexl_open(QFile::encodeName(tmp.fileName()).constData(), &handle.h);
    if (rc != FREEXL_OK) {
        freexlFailed(rc, problem);
        return std::nullopt;
    }
    unsigned int info = 0;
    if (freexl_get_info(handle.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        problem.set(ReadProblem::Kind::Password);
        return std::nullopt;
    }
    Workbook wb;
    if (freexl_get_info(handle.h, FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK)
        wb.date1904 = info == FREEXL_BIFF_DATEMODE_1904;
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0) {
        // freexl opens some files it cannot parse (no BIFF version, no sheets).
        problem.set(ReadProblem::Kind::Unsupported, QStringLiteral("kein lesbares Tabellenblatt gefunden"));
        return std::nullopt;
    }
    // One budget for the whole workbook, not per sheet. Empty cells skip the countdown.
    qsizetype budget = readLimits::maxCells;
    for (unsigned int i = 0; i < sheetCount; ++i) {
        const char* name = nullptr;
        int err = freexl_get_worksheet_name(handle.h, quint16(i), &name);
        // The select must come first, as the dimensions and cell calls work on the active sheet.
        // err carries the first failure past the remaining calls to one check.
        if (err == FREEXL_OK)
            err = freexl_select_active_worksheet(handle.h, quint16(i));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (err == FREEXL_OK)
            err = freexl_worksheet_dimensions(handle.h, &rows, &columns);
        if (err != FREEXL_OK) {
            freexlFailed(err, problem);
            return std::nullopt;
        }
        Sheet sheet(name ? QString::fromUtf8(name) : QString());
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                err = freexl_get_cell_value(handle.h, r, c, &v);
                if (err != FREEXL_OK) {
                    freexlFailed(err, problem);
                    return std::nullopt;
                }
                const QVariant value = cellValue(v);
                if (value.isNull())
                    continue;
                if (--budget < 0) {
                    problem.set(ReadProblem::Kind::TooLarge, QStringLiteral("zu viele Zellen"));
                    return std::nullopt;
                }
                sheet.setCell(int(r), int(c), value);
            }
        }
        wb.sheets.append(std::move(sheet));
    }
    return wb;
}

} // namespace hv
