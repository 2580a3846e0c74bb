/*
 * Estimates how many characters a cell value takes up when shown with its number format, and turns
 * that count into a column width. DisplayMeasure reads the format once in its constructor and
 * sorts it into general, date or number; for number formats it also counts placeholders and
 * literal characters. length() then picks a rule by the value's type first and by the format's
 * kind second. columnWidthFor is a separate last step that works on the character count alone.
 */
#include "platform/spreadsheet/ColumnFit.h"

#include "platform/spreadsheet/ExcelDates.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace hv {

namespace {

// The first section of a format code (the one positive numbers use).
QString firstSection(const QString& code) {
    // A semicolon ends the section only outside quotes and when not escaped by a backslash, so 0"
    // a;b";-0 yields 0" a;b".
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] == u'"')
            quoted = !quoted;
        else if (!quoted && code[i] == u'\\')
            ++i;
        else if (!quoted && code[i] == u';')
            return code.left(i);
    }
    return code;
}

// Length of a date/time pattern as shown: runs of the same letter are one field.
int dateLength(const QString& code) {
    // Adds up field widths without looking at a value: dd.mm.yyyy gives 2 + 1 + 2 + 1 + 4 = 10.
    const QString f = firstSection(code);
    int len = 0;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run].toLower() == c)
            ++run;
        if (c == u'"') {
            // Quoted text counts without its quotes; if the closing quote is missing, it runs to
            // the end of the section.
            const qsizetype end = f.indexOf(u'"', i + 1);
            len += int((end < 0 ? f.size() : end) - i - 1);
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = f.indexOf(u']', i + 1);
            const QString inner = f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            // Short letter blocks such as [h] or [mm] count as elapsed time; colour names and
            // [$...] blocks add nothing.
            if (!inner.isEmpty() && !inner.startsWith(u'$') && inner.front().isLetter() && inner.size() <= 2)
                len += 3; // elapsed hours may take three digits
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        if (c == u'\\') {
            len += 1;
            i += 2;
            continue;
        }
        // Has to be tested before the single letters, or its M would be counted as a month field.
        if (f.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            len += 2;
            i += 5;
            continue;
        }
        if (c == u'y')
            len += run >= 3 ? 4 : 2;
        else if (c == u'm' || c == u'd')
            len += run == 3 ? 3 : run >= 4 ? 9 : 2;
        else if (c == u'h' || c == u's')
            len += 2;
        else if (c != u'_' && c != u'*')
            len += int(run);
        i += run;
    }
    return len;
}

int generalLength(double v) {
    // The limit also keeps the conversion to qint64 in range. -1234 starts at 2 for sign and first
    // digit, and three divisions make it 5.
    if (v == std::floor(v) && std::fabs(v) < 1e11) {
        int n = v < 0 ? 2 : 1; // a negative whole number is at least -1
        for (qint64 i = qint64(std::fabs(v)); i >= 10; i /= 10)
            ++n;
        return n;
    }
    // Other values use ten significant digits, capped at 11 characters: 1/3 prints as 12 and
    // counts as 11.
    return std::min(int(QString::number(v, 'g', 10).size()), 11);
}

// Digits of |v| with `decimals` places, as QString::number(v, 'f', decimals) prints them.
int fixedLength(double v, int decimals, int* whole) {
    char buf[64];
    // Below 1e15 with up to 30 decimals the digits fit in buf; anything larger takes the slower
    // QString route. Callers pass a non-negative value, and whole receives the number of digits
    // before the point.
    const auto r = v < 1e15 && decimals <= 30
                       ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals)
                       : std::to_chars_result{buf, std::errc::value_too_large};
    const char* begin = buf;
    const char* end = r.ptr;
    if (r.ec != std::errc()) {
        const QString fallback = QString::number(v, 'f', decimals);
        *whole = int(fallback.indexOf(u'.') < 0 ? fallback.size() : fallback.indexOf(u'.'));
        return int(fallback.size());
    }
    const char* point = std::find(begin, end, '.');
    *whole = int(point - begin);
    return int(end - begin);
}

int textLength(QStringView text) {
    // Only the widest line counts, since line breaks do not add to the width.
    int widest = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype nl = text.indexOf(u'\n', start);
        const qsizetype end = nl < 0 ? text.size() : nl;
        widest = std::max(widest, int(end - start));
        if (nl < 0)
            return widest;
        start = nl + 1;
    }
}

} // namespace

DisplayMeasure::DisplayMeasure(const QString& numberFormat) : m_format(numberFormat) {
    if (numberFormat.isEmpty() || numberFormat.compare(u"General", Qt::CaseInsensitive) == 0 || numberFormat == u"@")
        m_kind = Kind::General;
    else if (dateKindOfFormat(numberFormat) != DateKind::None)
        m_kind = Kind::Date;
    else
        m_kind = Kind::Number;
    // The counters below are read only for number formats, so the other kinds leave them at their
    // defaults.
    if (m_kind != Kind::Number)
        return;
    const QString f = firstSection(numberFormat);
    bool afterPoint = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'"') {
            const qsizetype end = f.indexOf(u'"', i + 1);
            m_literal += int((end < 0 ? f.size() : end) - i - 1);
            i = end < 0 ? f.size() : end;
        } else if (c == u'[') {
            const qsizetype end = f.indexOf(u']', i + 1);
            const QString inner = f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            if (inner.startsWith(u'$')) // currency block [$€-410]
                m_literal += int(inner.mid(1).section(u'-', 0, 0).size());
            i = end < 0 ? f.size() : end;
        } else if (c == u'\\' || c == u'_') {
            // The character after a backslash or underscore is consumed here, so it is not taken
            // for a placeholder; the pair counts as one.
            ++m_literal;
            ++i;
        } else if (c == u'*') {
            // The fill character after an asterisk adds no width of its own.
            ++i;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            if (afterPoint)
                ++m_decimals;
            else
                ++m_intDigits;
        } else if (c == u',' || (c == u' ' && !afterPoint && m_intDigits > 0 && i + 1 < f.size() &&
                                 (f[i + 1] == u'#' || f[i + 1] == u'0'))) {
            // A space groups thousands only between digit placeholders before the point, as in #
            // ##0; elsewhere it is a literal.
            m_grouping = true;
        } else if (c == u'%') {
            m_percent = true;
            ++m_literal;
        } else if (c == u'E' || c == u'e') {
            m_scientific = true;
        } else {
            ++m_literal;
        }
    }
}

int DisplayMeasure::numberLength(double v) const {
    if (m_scientific)
        return int(QString::number(v, 'E', m_decimals).size()) + m_literal;
    // The percent sign is already in m_literal, so only the value is scaled: 0.256 in 0.0%
    // measures 25.6 plus the sign, 5 characters.
    if (m_percent)
        v *= 100;
    int whole = 0;
    int len = fixedLength(std::fabs(v), m_decimals, &whole) + (v < 0 ? 1 : 0) + m_literal;
    // One separator for each full group of three behind the leading digits: 7 digits give 2, 3
    // digits give none.
    if (m_grouping)
        len += (whole - 1) / 3;
    // Placeholders set a minimum: 42 in 00000 has two digits but needs five characters.
    return std::max(len, m_intDigits + (m_decimals > 0 ? m_decimals + 1 : 0));
}

int DisplayMeasure::length(const QVariant& value) const {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::QString:
        // The type was just checked, so the string can be read in place without a copy.
        return textLength(*static_cast<const QString*>(value.constData()));
    case QMetaType::Bool:
        return value.toBool() ? 4 : 5;
    // Without a date format, dates and times count as ISO text: 10, 19 or 8 characters.
    case QMetaType::QDate:
        return m_kind == Kind::Date ? dateLength(m_format) : 10;
    case QMetaType::QDateTime:
        return m_kind == Kind::Date ? dateLength(m_format) : 19;
    case QMetaType::QTime:
        return m_kind == Kind::Date ? dateLength(m_format) : 8;
    default:
        break;
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return int(value.toString().size());
    // Infinity and NaN stop here, before the digit counting, which needs finite values.
    if (!std::isfinite(v))
        return 0;
    switch (m_kind) {
    case Kind::General:
        return generalLength(v);
    // A plain number under a date format is measured by the pattern alone.
    case Kind::Date:
        return dateLength(m_format);
    case Kind::Number:
        break;
    }
    return numberLength(v);
}

int displayLength(const QVariant& value, const QString& numberFormat) {
    // Parses the format on every call; for many values with one format, keep a DisplayMeasure
    // instead.
    return DisplayMeasure(numberFormat).length(value);
}

double columnWidthFor(int characters, bool bold) {
    // An empty column gets 0 rather than bare padding. Twelve bold characters give 12 * 1.1 + 1 =
    // 14.2.
    if (characters <= 0)
        return 0;
    // Digits are one unit wide; the spreadsheet adds a little padding.
    const double w = characters * (bold ? 1.1 : 1.0) + 1.0;
    // Rounds to two decimals and caps the width at 255, the widest column Excel accepts.
    return std::min(255.0, std::round(w * 100) / 100);
}

} // namespace hv
