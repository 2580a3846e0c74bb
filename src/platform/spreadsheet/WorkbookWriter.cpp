/*
 * Writes .xlsx packages by printing their XML directly. WorkbookStream takes cells in ascending
 * order, prints them into blocks and hands full blocks to a PackedPart; the head of a sheet, which
 * depends on fitted widths and the used range, is made when the sheet ends. WorkbookWriter accepts
 * cells in any order, keeps them in SheetWriter maps and replays them through a stream on saving.
 * The first problem is kept and reported by save(), which builds a temporary file and renames it
 * over the target.
 */
#include "platform/spreadsheet/WorkbookWriter.h"

#include "platform/spreadsheet/ColumnFit.h"
#include "platform/spreadsheet/ExcelDates.h"
#include "platform/spreadsheet/ZipWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <string_view>

namespace hv {

namespace {

// Measured with QString::size(), that is in UTF-16 units: a character written as a surrogate pair
// counts as two.
constexpr int maxTextLength = 32767;
constexpr int maxRows = 1048576;
constexpr int maxColumns = 16384;
constexpr double defaultColumnWidth = 8.43; // characters
constexpr double defaultRowHeight = 15;     // points

// Counts in base 26 without a zero digit, hence the c - 1 in both places: column 0 gives A, 25
// gives Z, 26 gives AA and 701 gives ZZ.
std::string columnLetters(int column) {
    std::string letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters;
}

QString cellName(int row, int column) {
    // Row and column count from 0 in the code and from 1 on the sheet, so (0, 0) is A1.
    return QString::fromLatin1(columnLetters(column)) + QString::number(row + 1);
}

bool insideSheet(int row, int column) {
    // The last cell accepted is row 1048575, column 16383, shown as XFD1048576.
    return row >= 0 && row < maxRows && column >= 0 && column < maxColumns;
}

// The refusals both writers give.
QString outsideSheet(int row, int column, const QString& sheet) {
    return QStringLiteral("Zeile %1, Spalte %2 liegt außerhalb des Blattes %3").arg(row + 1).arg(column + 1).arg(sheet);
}
QString textTooLong(int row, int column, const QString& sheet) {
    return QStringLiteral("der Text in Zelle %1 des Blattes %2 ist länger als %3 Zeichen")
        .arg(cellName(row, column), sheet)
        .arg(maxTextLength);
}
QString noSheet() {
    return QStringLiteral("die Arbeitsmappe hat kein Blatt");
}
QString sheetTwice(const QString& sheet) {
    return QStringLiteral("das Blatt \"%1\" gibt es zweimal").arg(sheet);
}

// Windows paths go over as wide characters, which keeps letters the code page lacks; elsewhere the
// bytes are those QFile itself uses for the name.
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
    // Called for date values, so the default branch stands for QDate.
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
    // Changes both arguments, so callers pass copies. Other values are left untouched.
    if (!isDateValue(value))
        return;
    const auto serial = variantToExcelSerial(value);
    if (!serial) {
        value = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                   : value.toDateTime().toString(Qt::ISODate);
        return;
    }
    // With a format that shows no date the reader would see a bare day number, so it is replaced;
    // a date format the caller chose stays.
    if (!format.numberFormat || dateKindOfFormat(*format.numberFormat) == DateKind::None)
        format.numberFormat = defaultDateFormat(value);
    // Last, because defaultDateFormat() above still needs the original type.
    value = *serial;
}

// ---- printing XML ----

bool isHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Writes exactly 7 bytes, four hex digits with the highest first, and returns the place after
// them: 0x0D becomes _x000D_.
char* putEscape(char* p, unsigned code) {
    static const char hex[] = "0123456789ABCDEF";
    *p++ = '_';
    *p++ = 'x';
    for (int shift = 12; shift >= 0; shift -= 4)
        *p++ = hex[(code >> shift) & 0xF];
    *p++ = '_';
    return p;
}

// Text as element content in UTF-8. XML has no room for most control
// characters, for a lone surrogate or for U+FFFE/U+FFFF, and readers turn a
// CR into a line feed: those are written as the spreadsheet's _xHHHH_, and an
// underscore that would read as such an escape is escaped itself (_x005F_).
// `p` has room for 7 bytes per unit (the longest form of one: _xHHHH_).
char* encodeText(char* p, const char16_t* u, qsizetype n) {
    // One unit gives 1 byte below 0x80 and 2 below 0x800; a surrogate pair gives 4 and other units
    // give 3. Escapes and entities stay within the 7 bytes per unit that callers provide.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            if (c >= 0x20 || c == u'\t' || c == u'\n') {
                switch (c) {
                case u'&':
                    std::memcpy(p, "&amp;", 5);
                    p += 5;
                    break;
                case u'<':
                    std::memcpy(p, "&lt;", 4);
                    p += 4;
                    break;
                case u'>':
                    std::memcpy(p, "&gt;", 4);
                    p += 4;
                    break;
                case u'_':
                    // Six more units must follow for an escape to be possible. The text "_x0041_"
                    // is written as "_x005F_x0041_" and so reads back as typed instead of as "A".
                    if (i + 6 < n && u[i + 1] == u'x' && isHex(u[i + 2]) && isHex(u[i + 3]) && isHex(u[i + 4]) &&
                        isHex(u[i + 5]) && u[i + 6] == u'_')
                        p = putEscape(p, c);
                    else
                        *p++ = '_';
                    break;
                default:
                    *p++ = char(c);
                }
            } else {
                p = putEscape(p, c);
            }
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            // The increment consumes the low half too. U+1F600 comes in as D83D DE00 and goes out
            // as F0 9F 98 80.
            const char32_t cp = QChar::surrogateToUcs4(c, u[++i]);
            *p++ = char(0xF0 | (cp >> 18));
            *p++ = char(0x80 | ((cp >> 12) & 0x3F));
            *p++ = char(0x80 | ((cp >> 6) & 0x3F));
            *p++ = char(0x80 | (cp & 0x3F));
        } else if (QChar::isSurrogate(c) || c >= 0xFFFE) {
            p = putEscape(p, c);
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    return p;
}

// Appends to `out`, whatever it already holds. Both ways reserve the worst case of 7 bytes per
// unit and keep what encodeText() really used.
void appendText(std::string& out, QStringView s) {
    constexpr qsizetype shortText = 256;
    if (s.size() <= shortText) { // most texts: no filling of room that is overwritten anyway
        char room[shortText * 7];
        out.append(room, encodeText(room, s.utf16(), s.size()));
        return;
    }
    const size_t start = out.size();
    // Grown to the worst case first and then cut back to the end pointer. data() is asked for
    // after the growth, since that may move the memory.
    out.resize(start + size_t(s.size()) * 7);
    out.resize(size_t(encodeText(out.data() + start, s.utf16(), s.size()) - out.data()));
}

// Text as an attribute value (names, format codes): quotes escaped too, and
// white space as character references so that readers keep it.
void appendAttribute(std::string& out, QStringView s) {
    // appendText() has already dealt with &, < and >, and turned a CR into _x000D_; what remains
    // here are the characters special to attributes. Bytes of longer UTF-8 sequences pass
    // unchanged.
    std::string text;
    appendText(text, s);
    for (char c : text) {
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        default:
            out += c;
        }
    }
}

// Expects a finite value, as to_chars would print "inf" or "nan", which no reader takes as a
// number; write() sees to that for cells.
void appendNumber(std::string& out, double v) {
    char buf[32];
    // Whole numbers (most cells) the quick way; others in the shortest form that reads back exactly.
    const auto r = std::fabs(v) < 1e15 && v == std::trunc(v) ? std::to_chars(buf, buf + sizeof buf, qint64(v))
                                                             : std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendInt(std::string& out, qint64 v) {
    // A 64-bit number needs at most 20 characters with its sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// A formula as stored: without its "=" (and the braces of an array formula).
QStringView storedFormula(QStringView f, bool array) {
    // The braces go first because the "=" lies inside them: "{=SUM(A1:A3)}" becomes "SUM(A1:A3)".
    // The result is a view into the caller's text and must not outlive it.
    if (array && f.startsWith(u'{') && f.endsWith(u'}'))
        f = f.mid(1, f.size() - 2);
    if (f.startsWith(u'='))
        f = f.mid(1);
    return f;
}

// The spreadsheet's own width of a column `characters` "0" wide: pixels of a
// digit (7 in the default font) plus 5 of padding, in 1/256 steps.
double fileColumnWidth(double characters) {
    // Example: 8.43 gives int(59.51) = 59 pixels, with padding 64; 64 / 7 * 256 is cut to 2340,
    // and 2340 / 256 = 9.140625 is stored.
    constexpr double digit = 7, padding = 5;
    characters = std::min(characters, 255.0);
    if (characters <= 0)
        return 0;
    // Below one character the padding shrinks along with the width: 0.5 gives 6 pixels. At 1 both
    // formulas give 12, so there is no jump.
    if (characters < 1)
        return double(quint16(double(quint16(characters * (digit + padding) + 0.5)) / digit * 256.0)) / 256.0;
    return double(quint16((double(quint16(characters * digit + 0.5)) + padding) / digit * 256.0)) / 256.0;
}

// ---- formats ----

// Format codes the spreadsheet knows by number.
int builtinFormatId(const QString& code) {
    static const char* const codes[] = {"General",
                                        "0",
                                        "0.00",
                                        "#,##0",
                                        "#,##0.00",
                                        "($#,##0_);($#,##0)",
                                        "($#,##0_);[Red]($#,##0)",
                                        "($#,##0.00_);($#,##0.00)",
                                        "($#,##0.00_);[Red]($#,##0.00)",
                                        "0%",
                                        "0.00%",
                                        "0.00E+00",
                                        "# ?/?",
                                        ("# ?"
                                         "?/??"),
                                        "m/d/yy",
                                        "d-mmm-yy",
                                        "d-mmm",
                                        "mmm-yy",
                                        "h:mm AM/PM",
                                        "h:mm:ss AM/PM",
                                        "h:mm",
                                        "h:mm:ss",
                                        "m/d/yy h:mm"};
    // The numbers jump from 22 to 37, so these entries carry theirs with them.
    static const std::pair<int, const char*> more[] = {{37, "(#,##0_);(#,##0)"},
                                                       {38, "(#,##0_);[Red](#,##0)"},
                                                       {39, "(#,##0.00_);(#,##0.00)"},
                                                       {40, "(#,##0.00_);[Red](#,##0.00)"},
                                                       {41, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
                                                       {42, "_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)"},
                                                       {43, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)"},
                                                       {44, "_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)"},
                                                       {45, "mm:ss"},
                                                       {46, "[h]:mm:ss"},
                                                       {47, "mm:ss.0"},
                                                       {48, "##0.0E+0"},
                                                       {49, "@"}};
    for (int i = 0; i < int(std::size(codes)); ++i)
        if (code == QLatin1String(codes[i]))
            return i;
    for (const auto& [id, c] : more)
        if (code == QLatin1String(c))
            return id;
    // "General" counts in any case; the other codes have to match exactly. With -1 the caller
    // defines a format of its own.
    if (code.compare(u"General", Qt::CaseInsensitive) == 0)
        return 0;
    return -1;
}

// The cell formats of a workbook, numbered as the cells refer to them (0 is
// the default); fonts, borders and number formats are shared among them.
class FormatTable {
public:
    // Entry 0 is the default format, which cells without an "s" attribute have.
    FormatTable() { m_formats.emplace_back(); }

    // Formats are appended and not moved or removed: the numbers are already printed in finished
    // cells by the time later formats arrive.
    int indexOf(const CellFormat& f) {
        if (f.isEmpty())
            return 0;
        // A workbook has a handful of formats: a linear search beats building a key per cell.
        for (size_t i = 1; i < m_formats.size(); ++i)
            if (m_formats[i] == f)
                return int(i);
        m_formats.push_back(f);
        return int(m_formats.size() - 1);
    }

    // Works in two steps. The loop prints the <xf> entries and on the way collects the distinct
    // number formats, fonts and borders; then the document is put together, where those lists must
    // stand before the <xf> entries that refer to them.
    std::string stylesXml() const {
        std::vector<QString> customFormats;
        // Font 0 and border 0 are the defaults and are put in first. An id of 0 therefore means
        // "nothing special", and the apply... attributes below are left out for it.
        std::vector<std::pair<bool, std::optional<quint32>>> fonts{{false, std::nullopt}};
        std::vector<BorderStyle> borders{BorderStyle::None};
        std::string xfs;
        for (const CellFormat& f : m_formats) {
            int numFmt = 0;
            // An empty format code counts as none and stays at number 0.
            if (f.numberFormat && !f.numberFormat->isEmpty()) {
                numFmt = builtinFormatId(*f.numberFormat);
                if (numFmt < 0) {
                    auto it = std::find(customFormats.begin(), customFormats.end(), *f.numberFormat);
                    if (it == customFormats.end())
                        it = customFormats.insert(it, *f.numberFormat);
                    // Numbers of a workbook's own formats begin at 164; the second distinct code
                    // gets 165. The list below prints them by the same rule, position plus 164.
                    numFmt = 164 + int(it - customFormats.begin());
                }
            }
            const std::pair<bool, std::optional<quint32>> font{f.bold.value_or(false), f.fontColor};
            const size_t fontId = indexIn(fonts, font);
            const size_t borderId = indexIn(borders, f.bottomBorder.value_or(BorderStyle::None));
            const HAlign h = f.horizontal.value_or(HAlign::General);
            const VAlign v = f.vertical.value_or(VAlign::Bottom);
            xfs += "<xf numFmtId=\"";
            appendInt(xfs, numFmt);
            xfs += "\" fontId=\"";
            appendInt(xfs, qint64(fontId));
            xfs += "\" fillId=\"0\" borderId=\"";
            appendInt(xfs, qint64(borderId));
            xfs += "\" xfId=\"0\"";
            if (numFmt)
                xfs += " applyNumberFormat=\"1\"";
            if (fontId)
                xfs += " applyFont=\"1\"";
            if (borderId)
                xfs += " applyBorder=\"1\"";
            // General and bottom are what the spreadsheet assumes anyway, so no alignment element
            // is needed.
            if (h == HAlign::General && v == VAlign::Bottom) {
                xfs += "/>";
                continue;
            }
            xfs += " applyAlignment=\"1\"><alignment";
            // Indexed by the value of HAlign, so the order must follow that enumeration. The first
            // entry is not used, as General is skipped.
            static const char* const horizontal[] = {"", "left", "center", "right"};
            if (h != HAlign::General)
                xfs += std::string(" horizontal=\"") + horizontal[int(h)] + '"';
            if (v == VAlign::Top)
                xfs += " vertical=\"top\"";
            else if (v == VAlign::Center)
                xfs += " vertical=\"center\"";
            xfs += "/></xf>";
        }

        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        if (!customFormats.empty()) {
            s += "<numFmts count=\"";
            appendInt(s, qint64(customFormats.size()));
            s += "\">";
            for (size_t i = 0; i < customFormats.size(); ++i) {
                s += "<numFmt numFmtId=\"";
                appendInt(s, qint64(164 + i));
                s += "\" formatCode=\"";
                appendAttribute(s, customFormats[i]);
                s += "\"/>";
            }
            s += "</numFmts>";
        }
        s += "<fonts count=\"";
        appendInt(s, qint64(fonts.size()));
        s += "\">";
        for (const auto& [bold, color] : fonts) {
            s += bold ? "<font><b/><sz val=\"11\"/>" : "<font><sz val=\"11\"/>";
            if (color) {
                // "FF" for full opacity and six hex digits need 9 bytes with the closing zero: red
                // is FFFF0000.
                char rgb[16];
                std::snprintf(rgb, sizeof rgb, "FF%06X", unsigned(*color & 0xFFFFFF));
                s += std::string("<color rgb=\"") + rgb + "\"/>";
            }
            s += "<name val=\"Calibri\"/><family val=\"2\"/></font>";
        }
        // The first two fills are reserved by the spreadsheet for "none" and "gray125", so both
        // are written although the cells use number 0.
        s += "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
             "<fill><patternFill patternType=\"gray125\"/></fill></fills><borders count=\"";
        appendInt(s, qint64(borders.size()));
        s += "\">";
        // Indexed by the value of BorderStyle and bound to its order, like the alignment names
        // above.
        static const char* const borderNames[] = {"", "thin", "medium", "thick", "double"};
        for (BorderStyle b : borders) {
            s += "<border><left/><right/><top/>";
            if (b == BorderStyle::None)
                s += "<bottom/>";
            else
                s += std::string("<bottom style=\"") + borderNames[int(b)] + "\"><color auto=\"1\"/></bottom>";
            s += "<diagonal/></border>";
        }
        s += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
             "</cellStyleXfs><cellXfs count=\"";
        // One <xf> per entry of m_formats, in the same order: cells refer to them by position.
        appendInt(s, qint64(m_formats.size()));
        s += "\">" + xfs +
             "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
             "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
             "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
        return s;
    }

private:
    // Returns the position of `value` and appends it when it is new.
    template <typename T> static size_t indexIn(std::vector<T>& list, const T& value) {
        const auto it = std::find(list.begin(), list.end(), value);
        if (it != list.end())
            return size_t(it - list.begin());
        list.push_back(value);
        return list.size() - 1;
    }

    std::vector<CellFormat> m_formats;
};

// The number formats met while fitting columns, each read once.
class Measures {
public:
    const DisplayMeasure& of(const std::optional<QString>& numberFormat) {
        // A missing number format is looked up under the empty text, so it shares an entry with an
        // empty code.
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

// An empty result means the name can be used. 31 characters pass, 32 do not; the length is in
// UTF-16 units.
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
    // A target that does not exist yet is no problem. One that does must be a file and writable,
    // since it is going to be replaced.
    if (target.exists() && (target.isDir() || !target.isWritable()))
        return QStringLiteral("die Datei ist schreibgeschützt oder in einem anderen Programm geöffnet");
    return {};
}

QString failure(const QString& path, const QString& why) {
    // The reason is set into a sentence between a colon and a full stop, which is why the reasons
    // here begin in lower case and carry no stop.
    return QStringLiteral("Die Arbeitsmappe %1 kann nicht geschrieben werden: %2.")
        .arg(QDir::toNativeSeparators(path), why);
}

} // namespace

// ---- SheetWriter ----

bool SheetWriter::check(int row, int column) {
    // Setters with a place outside the sheet do nothing but note the error, and the first one is
    // kept. The caller learns of it when WorkbookWriter::save() runs.
    if (insideSheet(row, column))
        return true;
    if (m_error.isEmpty())
        m_error = outsideSheet(row, column, m_name);
    return false;
}

void SheetWriter::setCell(int row, int column, const QVariant& value, const CellFormat& format) {
    if (!check(row, column))
        return;
    // Looks at the string inside the QVariant directly, which spares a copy for each cell. The
    // text is stored all the same; the noted error makes the save fail.
    if (value.typeId() == QMetaType::QString &&
        static_cast<const QString*>(value.constData())->size() > maxTextLength && m_error.isEmpty())
        m_error = textTooLong(row, column, m_name);
    // Creates the cell if needed. Writing to an existing one replaces its value and drops its
    // formula, but keeps the format and lays the new one over it.
    Cell& c = m_cells[key(row, column)];
    c.kind = Cell::Kind::Value;
    c.value = value;
    c.formula.clear();
    if (!format.isEmpty())
        c.format = c.format.overlaidWith(format);
}

void SheetWriter::writeRow(int row, const QVariantList& values, const CellFormat& format, int firstColumn) {
    // Null values are passed on too, so they clear a value written before, though not its format.
    for (qsizetype i = 0; i < values.size(); ++i)
        setCell(row, firstColumn + int(i), values[i], format);
}

void SheetWriter::setFormula(int row, int column, const QString& formula, const QVariant& cachedResult,
                             const CellFormat& format) {
    if (!check(row, column))
        return;
    // The cached result is what a program shows that does not calculate; the saved workbook asks
    // for a full calculation when it is loaded.
    Cell& c = m_cells[key(row, column)];
    c.kind = Cell::Kind::Formula;
    c.formula = formula;
    c.value = cachedResult;
    c.format = c.format.overlaidWith(format);
}

void SheetWriter::setArrayFormula(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& formula,
                                  const QVariant& cachedResult, const CellFormat& format) {
    // Both corners are checked, so each cell in between lies inside the sheet as well.
    if (!check(firstRow, firstColumn) || !check(lastRow, lastColumn))
        return;
    if (lastRow < firstRow || lastColumn < firstColumn) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("ungültiger Bereich für eine Matrixformel in Blatt %1").arg(m_name);
        return;
    }
    // The whole array is kept in its top left cell, with the far corner beside the formula. Other
    // cells of the area are not touched.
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
    // Creates a cell for every position, even those without a value: A1:Z1000 makes 26000 of them.
    // For whole rows or columns formatRow() and formatColumn() need a single entry.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int col = firstColumn; col <= lastColumn; ++col) {
            Cell& c = m_cells[key(r, col)];
            c.format = c.format.overlaidWith(format);
        }
}

void SheetWriter::formatRow(int row, const CellFormat& format) {
    // Repeated calls add up, the later one going over the earlier. The format is kept with the
    // row, not in its cells.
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
    // Takes note of the columns; the widths are worked out when the cells go through the stream,
    // so cells written later count too.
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
    // Goes backwards through the ordered keys and passes over cells that have a format but no
    // value. A formula counts even without a cached result; -1 means nothing was written.
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it)
        if (!it->second.value.isNull() || it->second.kind != Cell::Kind::Value)
            return rowOf(it->first);
    return -1;
}

QVariant SheetWriter::value(int row, int column) const {
    const auto it = m_cells.find(key(row, column));
    // For a formula this is the cached result. The lookup does not create a cell.
    return it == m_cells.end() ? QVariant() : it->second.value;
}

CellFormat SheetWriter::effectiveFormat(quint64 k, const CellFormat& own) const {
    // The column's format lies at the bottom, the row's over it and the cell's own on top, the
    // same order as in WorkbookStream::Private::write().
    CellFormat f;
    if (auto it = m_columnFormats.find(columnOf(k)); it != m_columnFormats.end())
        f = it->second;
    if (auto it = m_rowFormats.find(rowOf(k)); it != m_rowFormats.end())
        f = f.overlaidWith(it->second);
    return f.overlaidWith(own);
}

// ---- WorkbookWriter ----

SheetWriter& WorkbookWriter::addSheet(const QString& name) {
    // Held by pointer, so the reference returned stays good when further sheets are added.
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
        return fail(noSheet());
    // Names are compared with those before them, without regard to case: "Liste" and "LISTE"
    // cannot stand in one workbook.
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        const QString problem = sheetNameProblem(m_sheets[i]->name());
        if (!problem.isEmpty())
            return fail(problem);
        for (size_t j = 0; j < i; ++j)
            if (m_sheets[j]->name().compare(m_sheets[i]->name(), Qt::CaseInsensitive) == 0)
                return fail(sheetTwice(m_sheets[i]->name()));
        // Here the errors noted by the sheet's setters come out.
        if (!m_sheets[i]->error().isEmpty())
            return fail(m_sheets[i]->error());
    }

    // The collected cells go out through the stream in row order.
    WorkbookStream out(m_path);
    for (const auto& sheetPtr : m_sheets) {
        const SheetWriter& s = *sheetPtr;
        out.addSheet(s.name());
        // Column formats and fitting have to go before the first cell: the stream refuses both
        // afterwards, as cells are printed with their column's format and measured as they pass.
        for (const auto& [c, f] : s.m_columnFormats)
            out.formatColumn(c, f);
        for (const auto& [c, w] : s.m_columnWidths)
            out.setColumnWidth(c, w);
        for (int c : s.m_fitColumns)
            out.fitColumns(c, c);

        // Rows with a format, a height or both, each once and in ascending order, which the stream
        // demands.
        std::set<int> settingRows;
        for (const auto& [r, f] : s.m_rowFormats)
            settingRows.insert(r);
        for (const auto& [r, h] : s.m_rowHeights)
            settingRows.insert(r);
        auto nextSettingRow = settingRows.begin();
        // Rows with a height or format but no cells go out in their place too.
        auto rowsUpTo = [&](int row) {
            // Goes on where the last call stopped. With settings on rows 0 and 3 and the first
            // cell in row 5, both rows go out before that cell; a row's own settings go before its
            // cells.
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
        // Rows set up below the last cell.
        rowsUpTo(std::numeric_limits<int>::max());
        out.setActiveCell(s.m_activeRow, s.m_activeColumn);
    }
    // Problems met on the way were kept by the stream, so its result covers the cells above too.
    return out.save(error);
}

// ---- WorkbookStream ----

namespace {

enum class CellKind { Value, Formula, ArrayFormula };

// Rows are written into blocks of 256 KB, each packed as soon as it is full
// (PackedPart: the packed rows go to a temporary file beyond its memory
// limit), so a long sheet never lies in memory whole. The sheet's head,
// decided at its end, is packed when the workbook is saved.
constexpr size_t blockSize = 256 << 10;
// 294912 bytes. The size is checked after each cell, so a block can pass blockSize by the last
// cell; with this reserve a short one does not make the string move to new memory.
constexpr size_t blockRoom = blockSize + blockSize / 8; // a row more

const char* const xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const relNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const packageRelNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";

// A written sheet: what comes before its rows (decided at its end) and the
// rows, packed block by block.
struct SheetPart {
    QString name;
    std::string head;
    std::unique_ptr<PackedPart> body = std::make_unique<PackedPart>();
    std::string rows; // the block being written
};

} // namespace

// Two kinds of state: the first members belong to the whole workbook and live until it is saved,
// those from `sheet` on describe the sheet being written and are reset by startSheet().
struct WorkbookStream::Private {
    QString path;
    FormatTable formats;
    Measures measures;
    QString error; // the first problem
    // A deque does not move its elements when it grows at the end, so the pointer `sheet` stays
    // good.
    std::deque<SheetPart> sheets;

    // The sheet being written.
    struct Column {
        bool formatted = false, fitted = false;
        CellFormat format;
        // Number of `format` in the format table, 0 for the default.
        int xf = 0;
        // A width given by the caller; it goes before the fitted one.
        std::optional<double> width;
        double fittedWidth = 0;
        const DisplayMeasure* measure = nullptr; // of `format`, once a cell is fitted
        std::string letters;                     // "A", "AB", once a cell is written
    };
    // Null before the first sheet and again after endSheet().
    SheetPart* sheet = nullptr;
    std::vector<Column> columns;
    // Set by the first cell accepted, even an empty one, but not by setRow(); column formats and
    // fitting are refused from then on.
    bool rowsBegun = false;
    int lastRow = -1, lastColumn = -1; // the last cell given
    int settingRow = -1;               // the last row given a height or format
    CellFormat rowFormat;              // of settingRow
    std::optional<double> rowHeight;   // of settingRow
    // False from setRow() until the row is printed, either with its first cell or empty.
    bool settingRowOut = true;         // its <row> element is written
    int openRow = -1;                  // the row whose <row> element is open
    std::string rowNumber;             // of openRow, printed once
    int activeRow = 0, activeColumn = 0;
    // -1 while nothing has been printed; used for the dimension in the sheet's head.
    int firstRow = -1, endRow = -1, firstColumn = -1, endColumn = -1; // the range of the rows and cells

    void problem(const QString& why) {
        // Later problems are often a result of the first, so that one is kept.
        if (error.isEmpty())
            error = why;
    }
    void packingProblem() {
        if (!sheet->body->error().isEmpty())
            problem(
                QStringLiteral("das Blatt %1 kann nicht gepackt werden (%2)").arg(sheet->name, sheet->body->error()));
    }
    // The gate before each change. Once a problem is noted it refuses everything, so the caller
    // may go on writing and learn of the failure from save().
    bool usable(int row, int column) {
        if (!error.isEmpty())
            return false;
        if (!sheet) {
            problem(QStringLiteral("kein Blatt angelegt"));
            return false;
        }
        if (insideSheet(row, column))
            return true;
        problem(outsideSheet(row, column, sheet->name));
        return false;
    }
    // The pointer goes into a vector that grows on demand: use it at once and do not keep it
    // across another call.
    Column* columnSetting(int column) {
        if (!usable(0, column))
            return nullptr;
        // The cells already printed carry the number of the old column format, and their widths
        // were not measured, so a change now would come too late for them.
        if (rowsBegun) {
            problem(QStringLiteral("die Spalte %1 des Blattes %2 wird nach der ersten Zeile eingerichtet")
                        .arg(column + 1)
                        .arg(sheet->name));
            return nullptr;
        }
        if (size_t(column) >= columns.size())
            columns.resize(size_t(column) + 1);
        return &columns[size_t(column)];
    }
    void startSheet(const QString& name);
    void closeRow();
    void putSettingRow();
    void startRow(int row, bool empty);
    void spill(bool all);
    void endSheet();
    void measure(int column, const QVariant& value, const CellFormat& format);
    void write(CellKind kind, int row, int column, const QVariant& value, const CellFormat& own,
               const QString& formula = {}, int lastRowOfArray = 0, int lastColumnOfArray = 0);
    bool writePackage(ZipWriter& zip);
};

void WorkbookStream::Private::startSheet(const QString& name) {
    // endSheet() must have run before. Formats and measures stay, as they are shared by all
    // sheets.
    sheets.emplace_back();
    sheet = &sheets.back();
    sheet->name = name;
    sheet->rows.reserve(blockRoom);
    columns.clear();
    rowsBegun = false;
    lastRow = lastColumn = settingRow = openRow = -1;
    rowFormat = CellFormat();
    rowHeight.reset();
    settingRowOut = true;
    rowNumber.clear();
    activeRow = activeColumn = 0;
    firstRow = endRow = firstColumn = endColumn = -1;
}

void WorkbookStream::Private::closeRow() {
    // Does nothing when no row is open, so callers need not check.
    if (openRow >= 0)
        sheet->rows += "</row>";
    openRow = -1;
}

// A row set up with a height or format and given no cells.
void WorkbookStream::Private::putSettingRow() {
    if (settingRowOut)
        return;
    // An open row must be closed first, since row elements cannot be nested. startRow() then marks
    // the settings as printed.
    closeRow();
    startRow(settingRow, true);
}

// Opens the <row> element of `row`, with its height and format when it is the
// row set up last; an empty one is closed at once.
void WorkbookStream::Private::startRow(int row, bool empty) {
    std::string& out = sheet->rows;
    // Rows come in ascending order: the first one sets the start of the range, and each later one
    // moves its end.
    if (firstRow < 0)
        firstRow = row;
    endRow = row;
    std::string number;
    appendInt(number, row + 1);
    out += "<row r=\"";
    out += number;
    out += '"';
    if (row == settingRow) {
        // Marked here for both cases, so putSettingRow() does not print the same row a second
        // time.
        settingRowOut = true;
        if (const int xf = formats.indexOf(rowFormat)) {
            out += " s=\"";
            appendInt(out, xf);
            out += "\" customFormat=\"1\"";
        }
        // A height of 22 is written as ht="22"; the default of 15 and anything not above 0 are
        // left to the spreadsheet.
        if (rowHeight && *rowHeight > 0 && *rowHeight != defaultRowHeight) {
            out += " ht=\"";
            appendNumber(out, *rowHeight);
            out += "\" customHeight=\"1\"";
        }
    }
    if (empty) {
        out += "/>";
        return;
    }
    out += '>';
    openRow = row;
    // Kept as text because the reference of every cell in the row repeats it.
    rowNumber = std::move(number);
}

// Hands the block being written over to be packed once it is full (`all`:
// in any case); the next rows go into a block packed before.
void WorkbookStream::Private::spill(bool all) {
    std::string& rows = sheet->rows;
    if (rows.empty() || (!all && rows.size() < blockSize))
        return;
    // The full block is given away and replaced by the string add() hands back, so its memory can
    // serve the rows that follow.
    rows = sheet->body->add(std::move(rows));
    packingProblem();
    // Assigning a new string gives the memory back, while clearing the old one would keep it for
    // the finished sheet.
    if (all)
        rows = std::string(); // no room kept beyond the sheet
    else if (rows.capacity() < blockRoom)
        rows.reserve(blockRoom);
}

void WorkbookStream::Private::endSheet() {
    // May be called when no sheet is open; both addSheet() and save() do so.
    if (!sheet || !error.isEmpty())
        return;
    // The order matters: the open row is closed, then a row set up after the last cell is added,
    // and only then is the remainder packed and the part closed.
    closeRow();
    putSettingRow();
    spill(true);
    sheet->body->close();
    packingProblem();

    std::string& h = sheet->head;
    h = xmlDeclaration;
    h += std::string("<worksheet xmlns=\"") + mainNamespace + "\" xmlns:r=\"" + relNamespace + "\"><dimension ref=\"";
    // A sheet without rows still names a range, A1.
    if (endRow < 0) {
        h += "A1";
    } else {
        // Rows that have settings but no cells leave firstColumn at -1, and column A is taken
        // then. Cells from B1 to D3 give "B1:D3", a single cell B2 just "B2".
        const std::string first = columnLetters(std::max(firstColumn, 0)) + std::to_string(firstRow + 1);
        const std::string last = columnLetters(std::max(endColumn, 0)) + std::to_string(endRow + 1);
        h += first;
        if (last != first)
            h += ':' + last;
    }
    h += "\"/><sheetViews><sheetView ";
    // The first sheet is the one shown when the workbook opens.
    if (sheet == &sheets.front())
        h += "tabSelected=\"1\" ";
    h += "workbookViewId=\"0\"";
    // A selection of A1 is what the spreadsheet assumes, so it is not written.
    if (activeRow != 0 || activeColumn != 0) {
        const std::string cell = columnLetters(activeColumn) + std::to_string(activeRow + 1);
        h += "><selection activeCell=\"" + cell + "\" sqref=\"" + cell + "\"/></sheetView>";
    } else {
        h += "/>";
    }
    h += "</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    bool anyColumn = false;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        // The list also grows when write() meets a new column; such columns have no setting and
        // get no <col> element.
        if (!c.formatted && !c.fitted && !c.width)
            continue;
        if (!anyColumn)
            h += "<cols>";
        anyColumn = true;
        // The given width goes first, then the fitted one, then the default. A fitted column
        // without a measured value has width 0 and so falls back to 8.43.
        const double characters = c.width ? *c.width : c.fittedWidth > 0 ? c.fittedWidth : defaultColumnWidth;
        h += "<col min=\"";
        appendInt(h, qint64(i) + 1);
        h += "\" max=\"";
        appendInt(h, qint64(i) + 1);
        h += "\" width=\"";
        appendNumber(h, fileColumnWidth(characters));
        h += '"';
        if (c.xf) {
            h += " style=\"";
            appendInt(h, c.xf);
            h += '"';
        }
        // A width of 0 or less hides the column; fileColumnWidth() writes it as 0.
        if (characters <= 0)
            h += " hidden=\"1\"";
        if (characters != defaultColumnWidth)
            h += " customWidth=\"1\"";
        h += "/>";
    }
    if (anyColumn)
        h += "</cols>";
    // No cell can be added from here until the next addSheet().
    sheet = nullptr;
}

void WorkbookStream::Private::measure(int column, const QVariant& value, const CellFormat& format) {
    Column& c = columns[size_t(column)];
    if (!c.fitted)
        return;
    const DisplayMeasure* m;
    // The address tells whether the cell uses its column's own format. That case keeps its measure
    // in the column and saves the lookup; the format cannot change any more once cells are
    // written.
    if (&format == &c.format) {
        if (!c.measure)
            c.measure = &measures.of(c.format.numberFormat);
        m = c.measure;
    } else {
        m = &measures.of(format.numberFormat);
    }
    // The widest cell so far decides; bold is passed along because it takes part in the width.
    c.fittedWidth = std::max(c.fittedWidth, columnWidthFor(m->length(value), format.bold.value_or(false)));
}

void WorkbookStream::Private::write(CellKind kind, int row, int column, const QVariant& value, const CellFormat& own,
                                    const QString& formula, int lastRowOfArray, int lastColumnOfArray) {
    if (!usable(row, column))
        return;
    // Cells go strictly forward. After B3 both A3 and B3 are refused, while C3 and A4 are
    // accepted; after setRow(5) a cell in row 4 is refused as well, since that place is already
    // passed.
    if (row < lastRow || (row == lastRow && column <= lastColumn) || row < settingRow) {
        problem(QStringLiteral("die Zelle %1 des Blattes %2 kommt nach einer späteren")
                    .arg(cellName(row, column), sheet->name));
        return;
    }
    if (size_t(column) >= columns.size())
        columns.resize(size_t(column) + 1);
    // The reference is good to the end of the method, as the list is not resized again.
    Column& col = columns[size_t(column)];
    const QVariant* v = &value;
    QVariant date;
    CellFormat eff;
    const CellFormat* format;
    int xf;
    const bool isDate = isDateValue(value);
    // Most cells have no format of their own and lie in a row without one:
    // their format is their column's, worked out once.
    const bool inFormattedRow = row == settingRow && !rowFormat.isEmpty();
    if (own.isEmpty() && !isDate && !inFormattedRow) {
        format = &col.format;
        xf = col.xf;
    } else {
        // The later format wins: column, then row, then the cell itself.
        eff = inFormattedRow ? col.format.overlaidWith(rowFormat).overlaidWith(own) : col.format.overlaidWith(own);
        if (isDate) {
            // Worked on as a copy, because `value` belongs to the caller. `v` points to the day
            // number or text from here on.
            date = value;
            prepareDate(date, eff);
            v = &date;
        }
        format = &eff;
        xf = formats.indexOf(eff);
    }
    // Asked after the date step, so a converted date counts as a number or text.
    const int type = v->typeId();
    bool isNumber = false;
    // Text is not asked for a number: QVariant would convert "12" and the cell would lose its text
    // type.
    const double number = type == QMetaType::QString ? 0.0 : v->toDouble(&isNumber);
    const bool finite = isNumber && std::isfinite(number);
    const QString* text = nullptr;
    QString converted;
    // An infinite or undefined number passes neither as number nor as text and ends up as an empty
    // cell.
    if (kind == CellKind::Value && type != QMetaType::Bool && !finite && !v->isNull() && !isNumber) {
        if (type == QMetaType::QString) {
            text = static_cast<const QString*>(v->constData());
        } else {
            // Types without a branch of their own are written as the text QVariant makes of them.
            converted = v->toString();
            text = &converted;
        }
        if (text->size() > maxTextLength) {
            problem(textTooLong(row, column, sheet->name));
            return;
        }
        if (text->isEmpty()) // an empty text is an empty cell
            text = nullptr;
    }
    const bool blank = kind == CellKind::Value && type != QMetaType::Bool && !finite && !text;
    // Noted before the early return below, so an empty cell also takes part in the order check and
    // ends the time for column formats.
    rowsBegun = true;
    lastRow = row;
    lastColumn = column;
    measure(column, *v, *format);
    // An empty cell with a format is still printed, as a border or number format would be lost
    // otherwise.
    if (blank && !xf)
        return; // nothing to write

    if (openRow != row) {
        closeRow();
        // A row set up further above and still waiting goes out first. If the waiting row is this
        // one, startRow() prints its settings with it.
        if (settingRow < row)
            putSettingRow();
        startRow(row, false);
    }
    // Counts cells that are printed, so skipped empty ones do not widen the range.
    if (firstColumn < 0 || column < firstColumn)
        firstColumn = column;
    endColumn = std::max(endColumn, column);

    std::string& out = sheet->rows;
    // Printed once per column and sheet, then reused for each cell below.
    if (col.letters.empty())
        col.letters = columnLetters(column);
    out += "<c r=\"";
    out += col.letters;
    out += rowNumber;
    out += '"';
    if (xf) {
        out += " s=\"";
        appendInt(out, xf);
        out += '"';
    }
    switch (kind) {
    case CellKind::Value:
        // Asked before `finite`, because QVariant also converts a bool to 1 or 0 and it would be
        // stored as a number.
        if (type == QMetaType::Bool) {
            out += v->toBool() ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
        } else if (finite) {
            out += "><v>";
            appendNumber(out, number);
            out += "</v></c>";
        } else if (blank) {
            out += "/>";
        } else {
            // `text` is set and not empty in this branch, so front() and back() are allowed.
            // Without the attribute, readers may drop spaces at the ends. The text stands in the
            // cell itself, so no table of shared texts has to be kept until the end.
            const bool keepSpaces = text->front().isSpace() || text->back().isSpace();
            out += keepSpaces ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
            appendText(out, *text);
            out += "</t></is></c>";
        }
        break;
    case CellKind::Formula:
        // A text result needs t="str", or the reader would expect a number in <v>.
        out += type == QMetaType::QString ? " t=\"str\"><f>" : "><f>";
        appendText(out, storedFormula(formula, false));
        out += "</f><v>";
        if (type == QMetaType::QString)
            appendText(out, *static_cast<const QString*>(v->constData()));
        else
            appendNumber(out, finite ? number : 0);
        out += "</v></c>";
        break;
    case CellKind::ArrayFormula:
        out += "><f t=\"array\" ref=\"";
        out += col.letters;
        out += rowNumber;
        // An array of one cell has the reference "B2", a larger one "B2:B5". The element stands in
        // the top left cell.
        if (lastRowOfArray != row || lastColumnOfArray != column) {
            out += ':' + columnLetters(lastColumnOfArray);
            appendInt(out, qint64(lastRowOfArray) + 1);
        }
        out += "\">";
        appendText(out, storedFormula(formula, true));
        out += "</f><v>";
        // Array results are stored as numbers; a text gives 0 here and is replaced when the
        // workbook is calculated on loading.
        appendNumber(out, finite ? number : 0);
        out += "</v></c>";
        break;
    }
    // Called after a complete cell. A cut may fall between two cells of one row, which does no
    // harm because the blocks are put together again in order.
    spill(false);
}

// The parts of the package, in the order the spreadsheet writes them.
bool WorkbookStream::Private::writePackage(ZipWriter& zip) {
    // Sheet i is called sheet<i>.xml and has the relation rId<i>. Content types, relations and the
    // workbook's list of sheets are printed from the same count and must agree, or the package
    // cannot be opened.
    const int count = int(sheets.size());
    std::string types = xmlDeclaration;
    types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/docProps/app.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
             "<Override PartName=\"/docProps/core.xml\" "
             "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    for (int i = 1; i <= count; ++i)
        types += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    types += "</Types>";

    std::string rootRels = xmlDeclaration;
    rootRels += std::string("<Relationships xmlns=\"") + packageRelNamespace + "\">" +
                "<Relationship Id=\"rId1\" Type=\"" + relNamespace +
                "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                "<Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
                "Target=\"docProps/core.xml\"/>"
                "<Relationship Id=\"rId3\" Type=\"" +
                relNamespace + "/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";

    std::string app = xmlDeclaration;
    app += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
           "<Application>Viradadoz</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
           "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr>"
           "</vt:variant><vt:variant><vt:i4>" +
           std::to_string(count) + "</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" +
           std::to_string(count) + "\" baseType=\"lpstr\">";
    // The number of names must be the count given just above as the vector's size.
    for (const SheetPart& s : sheets) {
        app += "<vt:lpstr>";
        appendText(app, s.name);
        app += "</vt:lpstr>";
    }
    app += "</vt:vector></TitlesOfParts><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
           "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>";

    // Created and modified are both the moment of saving, in UTC; the parts' own dates are set in
    // save().
    const std::string now =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toStdString();
    std::string core = xmlDeclaration;
    core += "<cp:coreProperties "
            "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
            "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
            "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
            now + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now +
            "</dcterms:modified></cp:coreProperties>";

    std::string workbook = xmlDeclaration;
    workbook += std::string("<workbook xmlns=\"") + mainNamespace + "\" xmlns:r=\"" + relNamespace +
                "\"><workbookPr/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" "
                "windowHeight=\"9660\"/></bookViews><sheets>";
    std::string workbookRels = xmlDeclaration;
    workbookRels += std::string("<Relationships xmlns=\"") + packageRelNamespace + "\">";
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        workbook += "<sheet name=\"";
        // As an attribute, since a sheet name may hold quotes and "&".
        appendAttribute(workbook, sheets[size_t(i - 1)].name);
        workbook += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        workbookRels += "<Relationship Id=\"rId" + n + "\" Type=\"" + relNamespace +
                        "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    // Asks the spreadsheet to calculate every formula on loading, which replaces the cached
    // results and the zeros written in their place.
    workbook += "</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
    // The styles take the number after the last sheet: rId4 in a workbook of three.
    workbookRels += "<Relationship Id=\"rId" + std::to_string(count + 1) + "\" Type=\"" + relNamespace +
                    "/styles\" Target=\"styles.xml\"/></Relationships>";

    const auto part = [&zip](const char* name, const std::string& xml) {
        // fromRawData() does not copy, so the string has to live through the call; the temporary
        // from stylesXml() lasts to the end of the condition below.
        return zip.addEntry(QString::fromLatin1(name), QByteArray::fromRawData(xml.data(), qsizetype(xml.size())));
    };
    // The && chain sets the order of the parts and stops at the first failure. The styles can be
    // printed now because all cells have been written and the format table is complete.
    if (!part("[Content_Types].xml", types) || !part("_rels/.rels", rootRels) || !part("docProps/app.xml", app) ||
        !part("docProps/core.xml", core) || !part("xl/workbook.xml", workbook) ||
        !part("xl/_rels/workbook.xml.rels", workbookRels) || !part("xl/styles.xml", formats.stylesXml()))
        return false;

    static const char footer[] = "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                                 "header=\"0.3\" footer=\"0.3\"/></worksheet>";
    // A sheet is one entry made of four pieces: head, opening tag, packed rows and footer. The
    // rows go over through the overload that takes a PackedPart.
    for (int i = 1; i <= count; ++i) {
        SheetPart& s = sheets[size_t(i - 1)];
        if (!zip.beginEntry(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i)) ||
            !zip.write(s.head.data(), qsizetype(s.head.size())) || !zip.write("<sheetData>", 11) ||
            !zip.write(*s.body) || !zip.write(footer, qsizetype(sizeof footer - 1)) || !zip.endEntry())
            return false;
        // Released sheet by sheet, so memory and disk space shrink while the package grows.
        s.body.reset(); // its memory, its temporary file
    }
    return zip.finish();
}

WorkbookStream::WorkbookStream(QString path) : m_path(std::move(path)), d(std::make_unique<Private>()) {
    d->path = m_path;
}

// Defined here because the unique_ptr can delete Private only where that type is complete.
WorkbookStream::~WorkbookStream() = default;

void WorkbookStream::addSheet(const QString& name) {
    if (!d->error.isEmpty())
        return;
    // Finishes the sheet before, whose head needs its final widths and range. After a refused name
    // no sheet is open, but the noted problem keeps later calls from using one.
    d->endSheet();
    // Asked with the first sheet, so a long export does not run to its end for a target that
    // cannot be written.
    if (d->sheets.empty()) {
        if (const QString why = targetProblem(QFileInfo(m_path)); !why.isEmpty())
            return d->problem(why);
    }
    if (const QString problem = sheetNameProblem(name); !problem.isEmpty())
        return d->problem(problem);
    for (const SheetPart& known : std::as_const(d->sheets))
        if (known.name.compare(name, Qt::CaseInsensitive) == 0)
            return d->problem(sheetTwice(name));
    d->startSheet(name);
}

void WorkbookStream::formatColumn(int column, const CellFormat& format) {
    if (Private::Column* c = d->columnSetting(column)) {
        c->formatted = true;
        c->format = c->format.overlaidWith(format);
        // Looked up at once, since the first cell already needs the number.
        c->xf = d->formats.indexOf(c->format);
    }
}

void WorkbookStream::setColumnWidth(int column, double characters) {
    // Unlike a format, a width may still come after the rows: it stands in the sheet's head, which
    // is printed at the end.
    if (d->usable(0, column)) {
        if (size_t(column) >= d->columns.size())
            d->columns.resize(size_t(column) + 1);
        d->columns[size_t(column)].width = characters;
    }
}

void WorkbookStream::fitColumns(int firstColumn, int lastColumn) {
    // Has to come before the first cell, as cells are measured while they pass and are not kept.
    for (int c = firstColumn; c <= lastColumn; ++c)
        if (Private::Column* col = d->columnSetting(c))
            col->fitted = true;
}

void WorkbookStream::setRow(int row, std::optional<double> points, const CellFormat& format) {
    if (!d->usable(row, 0))
        return;
    // The row must lie below the last cell and below the last row set up; the element of a row
    // that already has cells is printed and can take no more attributes.
    if (row <= d->lastRow || row <= d->settingRow) {
        d->problem(
            QStringLiteral("die Zeile %1 des Blattes %2 kommt nach einer späteren").arg(row + 1).arg(d->sheet->name));
        return;
    }
    d->closeRow();
    // The row set up before may still wait for a cell. It goes out empty now, as its settings are
    // overwritten next.
    d->putSettingRow();
    d->settingRow = row;
    d->rowFormat = format;
    d->rowHeight = points;
    // Nothing is printed yet: the element needs to know whether cells follow.
    d->settingRowOut = false;
}

void WorkbookStream::setCell(int row, int column, const QVariant& value, const CellFormat& format) {
    d->write(CellKind::Value, row, column, value, format);
}

void WorkbookStream::writeRow(int row, const QVariantList& values, const CellFormat& format, int firstColumn) {
    // A problem in one value makes the remaining calls do nothing.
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
        if (error)
            *error = failure(m_path, why);
        return false;
    };
    // An earlier problem, such as a refused sheet name, explains the missing sheet better and is
    // kept.
    if (d->sheets.empty() && d->error.isEmpty())
        d->problem(noSheet());
    // The last sheet has no following addSheet() to close it. Packing problems can still turn up
    // here, so the error is read afterwards.
    d->endSheet();
    if (!d->error.isEmpty())
        return fail(d->error);

    const QFileInfo target(m_path);
    // Asked again because the folder or file may have changed since the first sheet was added.
    if (const QString why = targetProblem(target); !why.isEmpty())
        return fail(why);
    // In the target's own folder, so that the rename stays on one volume and needs no copying. The
    // 12 random digits keep two saves of the same workbook apart.
    const QString tmp = target.absoluteDir().filePath(
        QStringLiteral(".~%1.%2.tmp").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
    QFile file(tmp);
    // NewOnly refuses a name that already exists instead of overwriting that file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("im Ordner %1 kann keine Datei angelegt werden")
                        .arg(QDir::toNativeSeparators(target.absoluteDir().absolutePath())));
    bool written;
    QString why;
    {
        // The block ends the ZipWriter's life before the file is flushed and closed; its message
        // is copied out first.
        ZipWriter zip(file);
        zip.setTimestamp(QDateTime(QDate(1980, 1, 1), QTime(0, 0))); // as the spreadsheet dates its parts
        written = d->writePackage(zip);
        // A problem of the stream goes before that of the archive.
        why = d->error.isEmpty() ? zip.error() : d->error;
    }
    // Data may still wait in the buffer; a full disk can show up here and must be known before the
    // old workbook is replaced.
    if (written && !file.flush()) {
        written = false;
        why = file.errorString();
    }
    file.close();
    if (!written) {
        QFile::remove(tmp);
        return fail(why);
    }
    // The rename puts the temporary file's permissions in place of the old ones, so those of the
    // replaced workbook are carried over first.
    if (target.exists())
        QFile::setPermissions(tmp, QFile::permissions(m_path));
    std::error_code ec;
    // Replaces an existing target in one step. Until then the old workbook is untouched, and if
    // the rename fails it stays while the temporary file is removed.
    std::filesystem::rename(fsPath(tmp), fsPath(m_path), ec);
    if (ec) {
        QFile::remove(tmp);
        return fail(QStringLiteral("die Datei ist schreibgeschützt oder in einem anderen Programm geöffnet (%1)")
                        .arg(QString::fromLocal8Bit(ec.message().c_str())));
    }
    return true;
}

} // namespace hv
