/*
 * Parses the styles, shared strings and worksheet XML of an .xlsx workbook in single forward
 * passes. parseStyles and parseSharedStrings build lists whose order matters, because worksheet
 * cells point into them by index; parseWorksheet looks them up through its SheetContext, so they
 * have to be complete before it runs. Failures go into a ReadProblem, and whatever was filled in
 * before one stays in the output argument.
 */
#include "platform/spreadsheet/XlsxParts.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <cmath>

namespace hv::xlsx {

namespace {

bool xmlFailed(const QXmlStreamReader& xml, const QString& part, ReadProblem& problem) {
    return problem.set(ReadProblem::Kind::Damaged,
                       QStringLiteral("%1, Zeile %2: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
}

// Text of a string item (<si> or <is>): plain <t>, or the <t> of every rich
// text run <r>; phonetic runs (<rPh>) are not part of the value.
QString readStringItem(QXmlStreamReader& xml) {
    // Expects the reader on the item's start element and consumes up to its end element. Runs are
    // joined without a separator: "Ab" and "c" give "Abc".
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"t") {
            text += xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (xml.name() == u"r") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"t")
                    text += xml.readElementText(QXmlStreamReader::SkipChildElements);
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return unescapeText(text);
}

// Gives 0 to 15, or -1 for anything that is not a hex digit, so the caller can tell "0" from a bad
// character.
int hexValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    const QChar l = c.toLower();
    if (l >= u'a' && l <= u'f')
        return l.unicode() - u'a' + 10;
    return -1;
}

} // namespace

QString unescapeText(const QString& text) {
    if (!text.contains(u"_x"))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The whole seven-character pattern _xHHHH_ has to fit in the rest of the text; a shorter
        // tail is copied as it stands.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int v = 0;
            bool ok = true;
            for (int k = 2; k < 6 && ok; ++k) {
                const int h = hexValue(text[i + k]);
                ok = h >= 0;
                // For "_x000D_" v goes 0, 0, 0, 13, a carriage return. A bad digit spoils v, but
                // ok then ends the loop and v is not used.
                v = v * 16 + h;
            }
            if (ok) {
                out += QChar(char16_t(v));
                // With the loop's own step this passes the closing underscore, and decoded output
                // is not scanned again. "_x005F_x000A_" therefore becomes the literal text
                // "_x000A_", not a line feed.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Letters count as base 26 with A = 1: "AB12" gives 1 * 26 + 2 = 28, so column 27, and row 11.
// With letters alone, row keeps the caller's value. When the result is false, neither output has
// been changed.
bool parseCellReference(QStringView ref, int& row, int& column) {
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t c = ref[i].toUpper().unicode();
        // isLetter also accepts letters outside A to Z, which would give wrong column numbers.
        if (c < u'A' || c > u'Z')
            return false;
        col = col * 26 + (c - u'A' + 1);
        // Checked after every letter, so a long run of letters stops here before col can overflow.
        if (col > readLimits::maxColumns)
            return false;
        ++i;
    }
    if (i == 0)
        return false;
    if (i < ref.size()) {
        bool ok = false;
        const qint64 r = ref.mid(i).toLongLong(&ok);
        if (!ok || r < 1 || r > readLimits::maxRows)
            return false;
        row = int(r - 1);
    }
    column = int(col - 1);
    return true;
}

bool parseStyles(const QByteArray& data, Styles& styles, ReadProblem& problem) {
    QXmlStreamReader xml(data);
    QHash<int, QString> formats;
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"numFmt") {
                const auto a = xml.attributes();
                formats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                               a.value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == u"cellXfs") {
                // Other style sections hold xf elements too. Counting those would shift the
                // indexes that cells use.
                inCellFormats = true;
            } else if (xml.name() == u"xf" && inCellFormats) {
                bool ok = false;
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt(&ok);
                DateKind kind = DateKind::None;
                if (ok)
                    kind = formats.contains(id) ? dateKindOfFormat(formats.value(id)) : dateKindOfBuiltinFormat(id);
                // Appended even when the id is missing or unreadable, so that an entry's position
                // stays equal to the style number.
                styles.cellFormatKinds.push_back(kind);
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellFormats = false;
        }
    }
    // A parse error also ends the loop, so only this check tells it from a regular end.
    if (xml.hasError())
        return xmlFailed(xml, QStringLiteral("styles"), problem);
    return true;
}

bool parseSharedStrings(const QByteArray& data, QStringList& strings, ReadProblem& problem) {
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
            if (strings.size() >= readLimits::maxSharedStrings)
                return problem.set(ReadProblem::Kind::TooLarge, QStringLiteral("zu viele Texte"));
            // Empty items are appended as well, since cells refer to texts by position.
            strings.append(readStringItem(xml));
        }
    }
    if (xml.hasError())
        return xmlFailed(xml, QStringLiteral("sharedStrings"), problem);
    return true;
}

namespace {

QVariant isoDateValue(const QString& text) {
    // Ten characters is the length of "2024-03-01". Longer text goes straight to the date-time
    // parse, and text that fits neither form is returned unchanged.
    if (text.size() <= 10) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            return d;
    }
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (dt.isValid()) {
        dt.setTimeZone(QTimeZone::utc());
        return dt;
    }
    return text;
}

} // namespace

bool parseWorksheet(const QByteArray& data, const SheetContext& ctx, Sheet& sheet, qsizetype& cellBudget,
                    ReadProblem& problem) {
    QXmlStreamReader xml(data);
    // The position of the last row and cell seen. Elements without a reference continue from here,
    // so -1 makes the first one land on 0.
    int row = -1;
    int column = -1;
    const QString part = QStringLiteral("Blatt %1").arg(sheet.name());
    auto damaged = [&](const QString& what) {
        return problem.set(ReadProblem::Kind::Damaged,
                           QStringLiteral("%1, Zeile %2: %3").arg(part).arg(xml.lineNumber()).arg(what));
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            const auto r = xml.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const qint64 n = r.toLongLong(&ok);
                if (!ok || n < 1 || n > readLimits::maxRows)
                    return damaged(QStringLiteral("ungültige Zeilennummer"));
                row = int(n - 1);
            }
            // Reached by counting up unnumbered rows; numbered ones were checked above.
            if (row >= readLimits::maxRows)
                return damaged(QStringLiteral("zu viele Zeilen"));
            column = -1;
            continue;
        }
        if (xml.name() != u"c")
            continue;

        const auto attrs = xml.attributes();
        if (row < 0)
            row = 0;
        // A reference sets the row as well as the column, and later cells without one continue
        // from there: after "C2" comes D2.
        const auto ref = attrs.value(QLatin1String("r"));
        if (ref.isEmpty()) {
            ++column; // cells without a reference follow each other
        } else if (!parseCellReference(ref, row, column)) {
            return damaged(QStringLiteral("ungültiger Zellbezug %1").arg(ref));
        }
        if (column >= readLimits::maxColumns)
            return damaged(QStringLiteral("zu viele Spalten"));
        const QString type = attrs.value(QLatin1String("t")).toString();
        // A cell without a style number uses entry 0, the first in cellXfs.
        const qint64 style = attrs.hasAttribute(QLatin1String("s")) ? attrs.value(QLatin1String("s")).toLongLong() : 0;

        QString v;
        QString inlineText;
        bool hasValue = false;
        bool hasInline = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"v") {
                v = xml.readElementText(QXmlStreamReader::SkipChildElements);
                hasValue = true;
            } else if (xml.name() == u"is") {
                inlineText = readStringItem(xml);
                hasInline = true;
            } else {
                xml.skipCurrentElement(); // <f>: the cached result in <v> is the value
            }
        }
        // Leaves before a value cut off by the XML error can be stored or reported as a bad
        // number; the error itself is reported after the loop.
        if (xml.hasError())
            break;

        QVariant value;
        if (type == u"inlineStr") {
            if (hasInline)
                value = inlineText;
        } else if (!hasValue || v.isEmpty()) {
            // an empty or formatted-only cell
        } else if (type == u"s") {
            bool ok = false;
            const qint64 i = v.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= ctx.sharedStrings.size())
                return damaged(QStringLiteral("Text Nr. %1 fehlt").arg(v));
            value = ctx.sharedStrings.at(qsizetype(i));
        } else if (type == u"str") {
            // Unescaped here because this text comes from <v>; shared and inline texts were
            // already unescaped in readStringItem.
            value = unescapeText(v);
        } else if (type == u"b") {
            value = v.trimmed() == u"1" || v.trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
        } else if (type == u"e") {
            // error values (#DIV/0!, #N/A ...) read as empty
        } else if (type == u"d") {
            value = isoDateValue(v.trimmed());
        } else {
            bool ok = false;
            const double d = v.trimmed().toDouble(&ok);
            if (!ok)
                return damaged(QStringLiteral("ungültige Zahl %1").arg(v.left(40)));
            if (std::isfinite(d))
                value = excelSerialToVariant(d, ctx.styles.kindOf(style), ctx.date1904);
        }
        if (!value.isNull()) {
            // Counts stored cells only. The counter belongs to the caller, so passing the same one
            // for several sheets limits their total.
            if (--cellBudget < 0)
                return problem.set(ReadProblem::Kind::TooLarge, QStringLiteral("zu viele Zellen"));
            sheet.setCell(row, column, value);
        }
    }
    if (xml.hasError())
        return xmlFailed(xml, part, problem);
    return true;
}

} // namespace hv::xlsx
