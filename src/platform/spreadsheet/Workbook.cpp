/*
 * Holds worksheet values sparsely and reads workbooks into them. readWorkbook() checks and loads
 * the file, readWorkbookData() takes bytes directly, and both let readParsed() pick the .xlsx or
 * .xls reader by the first bytes. Readers fill a Sheet through setCell(), which keeps rows and
 * cells sorted so that lookups can use binary search. A failure is noted in a ReadProblem and
 * turned into a message at the outer level. The path helpers at the end map a workbook's name to
 * the file to read or write.
 */
#include "platform/spreadsheet/Workbook.h"

#include "platform/ConfigPaths.h"
#include "platform/FileLookup.h"
#include "platform/InputFile.h"
#include "platform/spreadsheet/CompoundFile.h"
#include "platform/spreadsheet/ReadProblem.h"
#include "platform/spreadsheet/XlsReader.h"
#include "platform/spreadsheet/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace hv {

// ---- Sheet ----

const Sheet::Row* Sheet::findRow(int row) const {
    // Binary search, possible because m_rows is sorted by index. The pointer goes into the vector,
    // so it holds until the next setCell().
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row, [](const Row& r, int i) { return r.index < i; });
    return it != m_rows.end() && it->index == row ? &*it : nullptr;
}

QVariant Sheet::cell(int row, int column) const {
    const Row* r = findRow(row);
    if (!r)
        return {};
    auto it = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                               [](const std::pair<int, QVariant>& c, int i) { return c.first < i; });
    return it != r->cells.end() && it->first == column ? it->second : QVariant();
}

QVariantList Sheet::row(int row) const {
    // Starts with m_columnCount null values and fills in the cells present. setCell() keeps
    // m_columnCount above every stored column, so the index fits.
    QVariantList out(m_columnCount);
    if (const Row* r = findRow(row))
        for (const auto& [col, value] : r->cells)
            out[col] = value;
    return out;
}

// Cells B3 and D5 alone give rows 2 to 4 and columns 1 to 3. An empty sheet returns the default
// Range, whose last row of -1 makes isEmpty() true.
Sheet::Range Sheet::usedRange() const {
    Range r;
    if (m_rows.empty())
        return r;
    r.firstRow = m_rows.front().index;
    r.lastRow = m_rows.back().index;
    r.firstColumn = m_columnCount;
    // Cells are sorted, so the first one is the leftmost of its row; front() needs the rule that
    // no row is empty.
    for (const Row& row : m_rows)
        r.firstColumn = std::min(r.firstColumn, row.cells.front().first);
    r.lastColumn = m_columnCount - 1;
    return r;
}

// Keeps what the other methods rely on: rows and cells sorted, no null value stored, no row
// without cells, both counts up to date. A negative position is ignored.
void Sheet::setCell(int row, int column, const QVariant& value) {
    if (row < 0 || column < 0)
        return;
    // Readers deliver cells in order almost always: append without searching.
    auto rit = m_rows.end();
    if (m_rows.empty() || m_rows.back().index < row) {
        // Clearing a cell in a row that does not exist must not create the row.
        if (value.isNull())
            return;
        m_rows.push_back(Row{row, {}});
        rit = m_rows.end() - 1;
    } else {
        rit = std::lower_bound(m_rows.begin(), m_rows.end(), row, [](const Row& r, int i) { return r.index < i; });
        if (rit == m_rows.end() || rit->index != row) {
            if (value.isNull())
                return;
            // The insertion can move the vector's memory, so the iterator is taken anew from
            // insert().
            rit = m_rows.insert(rit, Row{row, {}});
        }
    }
    auto& cells = rit->cells;
    auto cit = cells.end();
    // A column beyond the last one leaves cit at the end, and the insertion below becomes an
    // append.
    if (!cells.empty() && cells.back().first >= column)
        cit = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const std::pair<int, QVariant>& c, int i) { return c.first < i; });
    if (cit != cells.end() && cit->first == column) {
        if (value.isNull()) {
            cells.erase(cit);
            --m_cellCount;
            // Erasing the row ends the life of `cells`; the loop below goes through m_rows afresh.
            if (cells.empty())
                m_rows.erase(rit);
            // The column count may shrink; recompute (rare: only on clearing).
            m_columnCount = 0;
            // The last cell of each row is its rightmost, so one look per row is enough.
            for (const Row& r : m_rows)
                m_columnCount = std::max(m_columnCount, r.cells.back().first + 1);
        } else {
            // Replacing a value changes neither count.
            cit->second = value;
        }
        return;
    }
    if (value.isNull()) {
        if (cells.empty())
            m_rows.erase(rit);
        return;
    }
    cells.insert(cit, {column, value});
    ++m_cellCount;
    m_columnCount = std::max(m_columnCount, column + 1);
}

// ---- Workbook ----

QStringList Workbook::sheetNames() const {
    QStringList names;
    for (const Sheet& s : sheets)
        names << s.name();
    return names;
}

const Sheet* Workbook::sheet(const QString& name) const {
    // The first match wins. The pointer is into `sheets` and holds as long as that list is not
    // changed.
    for (const Sheet& s : sheets)
        if (s.name().compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString Workbook::definedName(const QString& name) const {
    for (const auto& [n, ref] : definedNames)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return ref;
    return {};
}

// ---- reading ----

QString ReadProblem::message(const QString& fileName) const {
    // A problem whose kind was not set falls through to the general sentence at the end.
    const QString f = QDir::toNativeSeparators(fileName);
    switch (kind) {
    case Kind::Missing:
        return QStringLiteral("Die Arbeitsmappe %1 existiert nicht.").arg(f);
    case Kind::Unreadable:
        return QStringLiteral("Die Arbeitsmappe %1 kann nicht gelesen werden (in einem anderen Programm geöffnet "
                              "oder keine Berechtigung): %2")
            .arg(f, detail);
    case Kind::NotWorkbook:
        return QStringLiteral("Die Datei %1 ist keine Excel-Arbeitsmappe.").arg(f);
    case Kind::Damaged:
        return QStringLiteral("Die Arbeitsmappe %1 ist beschädigt: %2").arg(f, detail);
    case Kind::Password:
        return QStringLiteral("Die Arbeitsmappe %1 ist kennwortgeschützt und kann nicht gelesen werden.").arg(f);
    case Kind::TooLarge:
        return QStringLiteral("Die Arbeitsmappe %1 ist zu groß zum Lesen: %2").arg(f, detail);
    case Kind::Unsupported:
        return QStringLiteral("Die Arbeitsmappe %1 kann nicht gelesen werden: %2. Bitte im Format .xlsx speichern.")
            .arg(f, detail);
    case Kind::None:
        break;
    }
    return QStringLiteral("Die Arbeitsmappe %1 kann nicht gelesen werden.").arg(f);
}

namespace {

bool startsWith(const QByteArray& data, const char* magic, int n) {
    // The length is compared first, so a file shorter than the mark is not read past its end.
    return data.size() >= n && memcmp(data.constData(), magic, size_t(n)) == 0;
}

// A legacy BIFF2..5 file without the compound-file container starts with a BOF record.
bool isRawBiff(const QByteArray& data) {
    if (data.size() < 8)
        return false;
    // Little-endian: the bytes 09 08 give 0x0809. The casts to uchar keep a byte above 0x7F from
    // being extended with its sign.
    const auto type = quint16(uchar(data[0]) | (uchar(data[1]) << 8));
    return type == 0x0009 || type == 0x0209 || type == 0x0409 || type == 0x0809;
}

std::optional<Workbook> readParsed(const QByteArray& data, const QString& displayName, ReadProblem& problem) {
    std::optional<Workbook> wb;
    // The second mark is the end record of a ZIP archive, with which an archive without entries
    // begins.
    if (startsWith(data, "PK\x03\x04", 4) || startsWith(data, "PK\x05\x06", 4)) {
        wb = readXlsx(data, problem);
    } else if (startsWith(data, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        CompoundFile cf;
        if (!cf.parse(data, problem))
            return std::nullopt;
        // Password-protected .xlsx files are compound files holding the encrypted package.
        if (cf.hasStream(QStringLiteral("EncryptedPackage")) || cf.hasStream(QStringLiteral("EncryptionInfo"))) {
            problem.set(ReadProblem::Kind::Password);
            return std::nullopt;
        }
        // The stream is called "Workbook" from Excel 97 on and "Book" before that.
        const QString stream =
            cf.hasStream(QStringLiteral("Workbook")) ? QStringLiteral("Workbook") : QStringLiteral("Book");
        const auto biff = cf.stream(stream, problem);
        if (!biff)
            return std::nullopt;
        wb = readXls(*biff, stream, problem);
    } else if (isRawBiff(data)) {
        wb = readXls(data, QString(), problem);
    } else {
        problem.set(ReadProblem::Kind::NotWorkbook);
    }
    if (wb)
        wb->path = displayName;
    return wb;
}

} // namespace

std::optional<Workbook> readWorkbook(const QString& path, QString* error) {
    ReadProblem problem;
    // Refers to `problem` and builds the message when called, so the kind has to be set first.
    auto fail = [&]() -> std::optional<Workbook> {
        if (error)
            *error = problem.message(path);
        return std::nullopt;
    };
    const QFileInfo fi(path);
    if (!fi.exists()) {
        problem.set(ReadProblem::Kind::Missing);
        return fail();
    }
    if (fi.isDir()) {
        problem.set(ReadProblem::Kind::NotWorkbook);
        return fail();
    }
    QString why;
    // The helper words its own refusal; it goes to the caller as it is, not through ReadProblem.
    const std::unique_ptr<QFile> file = openInputFile(path, readLimits::maxFileSize, &why);
    if (!file) {
        // A pipe, a device or a folder is no workbook; refused before it is read.
        if (error)
            *error = why;
        return std::nullopt;
    }
    // One byte more than allowed is asked for, so a file that grew after the size check is still
    // noticed. 268435456 bytes pass, one more is refused.
    const QByteArray data = file->read(readLimits::maxFileSize + 1);
    if (data.size() > readLimits::maxFileSize) {
        problem.set(ReadProblem::Kind::TooLarge,
                    QStringLiteral("mehr als %1 MB").arg(readLimits::maxFileSize / (1024 * 1024)));
        return fail();
    }
    auto wb = readParsed(data, path, problem);
    if (!wb)
        return fail();
    return wb;
}

std::optional<Workbook> readWorkbookData(const QByteArray& data, const QString& displayName, QString* error) {
    ReadProblem problem;
    // The same limit as for files; the checks on the file system do not apply to bytes in memory.
    if (data.size() > readLimits::maxFileSize) {
        problem.set(ReadProblem::Kind::TooLarge,
                    QStringLiteral("mehr als %1 MB").arg(readLimits::maxFileSize / (1024 * 1024)));
    } else if (auto wb = readParsed(data, displayName, problem)) {
        return wb;
    }
    if (error)
        *error = problem.message(displayName);
    return std::nullopt;
}

namespace {

QString stripWorkbookSuffix(const QString& stem) {
    // Removes one suffix at most: "a.xls.xlsx" becomes "a.xls". ".XLS" counts too.
    for (const auto* suffix : {".xlsx", ".xls"})
        if (stem.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return stem.left(stem.size() - int(qstrlen(suffix)));
    return stem;
}

} // namespace

QString resolveWorkbookPath(const QString& folder, const QString& stem) {
    // The suffix goes first, so that "liste.xls" can find "liste.xlsx". Any subfolder in the stem
    // ends up in base.dir(), where the search takes place.
    const QFileInfo base(joinPath(folder, stripWorkbookSuffix(stem)));
    const QDir dir = base.dir();
    // The order is the preference: with both files present the .xlsx is returned.
    for (const auto* ext : {".xlsx", ".xls"}) {
        const QString found = findFileNoCase(dir.path(), base.fileName() + QLatin1String(ext));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString workbookWritePath(const QString& folder, const QString& stem) {
    return joinPath(folder, stripWorkbookSuffix(stem) + QStringLiteral(".xlsx"));
}

} // namespace hv
