#include "platform/spreadsheet/ColumnFit.h"

#include "platform/spreadsheet/ExcelDates.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// The first section of a format code (the one positive numbers use).
QString firstSection(const QString& code) {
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
    const QString f = firstSection(code);
    int len = 0;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run].toLower() == c)
            ++run;
        if (c == u'"') {
            const qsizetype end = f.indexOf(u'"', i + 1);
            len += int((end < 0 ? f.size() : end) - i - 1);
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = f.indexOf(u']', i + 1);
            const QString inner = f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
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
    if (v == std::floor(v) && std::fabs(v) < 1e11)
        return int(QString::number(qint64(v)).size());
    return std::min(int(QString::number(v, 'g', 10).size()), 11);
}

int numberLength(double v, const QString& code) {
    const QString f = firstSection(code);
    int literal = 0, decimals = 0, intDigits = 0;
    bool afterPoint = false, grouping = false, percent = false, scientific = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'"') {
            const qsizetype end = f.indexOf(u'"', i + 1);
            literal += int((end < 0 ? f.size() : end) - i - 1);
            i = end < 0 ? f.size() : end;
        } else if (c == u'[') {
            const qsizetype end = f.indexOf(u']', i + 1);
            const QString inner = f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            if (inner.startsWith(u'$')) // currency block [$€-410]
                literal += int(inner.mid(1).section(u'-', 0, 0).size());
            i = end < 0 ? f.size() : end;
        } else if (c == u'\\' || c == u'_') {
            ++literal;
            ++i;
        } else if (c == u'*') {
            ++i;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            if (afterPoint)
                ++decimals;
            else
                ++intDigits;
        } else if (c == u',' || (c == u' ' && !afterPoint && intDigits > 0 && i + 1 < f.size() &&
                                 (f[i + 1] == u'#' || f[i + 1] == u'0'))) {
            grouping = true;
        } else if (c == u'%') {
            percent = true;
            ++literal;
        } else if (c == u'E' || c == u'e') {
            scientific = true;
        } else {
            ++literal;
        }
    }
    if (scientific)
        return int(QString::number(v, 'E', decimals).size()) + literal;
    if (percent)
        v *= 100;
    const QString digits = QString::number(std::fabs(v), 'f', decimals);
    const qsizetype point = digits.indexOf(u'.');
    const int whole = int(point < 0 ? digits.size() : point);
    int len = int(digits.size()) + (v < 0 ? 1 : 0) + literal;
    if (grouping)
        len += (whole - 1) / 3;
    return std::max(len, intDigits + (decimals > 0 ? decimals + 1 : 0));
}

} // namespace

int displayLength(const QVariant& value, const QString& numberFormat) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::QString: {
        int widest = 0;
        for (const QString& line : value.toString().split(u'\n'))
            widest = std::max(widest, int(line.size()));
        return widest;
    }
    case QMetaType::Bool:
        return value.toBool() ? 4 : 5;
    case QMetaType::QDate:
        return dateKindOfFormat(numberFormat) != DateKind::None ? dateLength(numberFormat) : 10;
    case QMetaType::QDateTime:
        return dateKindOfFormat(numberFormat) != DateKind::None ? dateLength(numberFormat) : 19;
    case QMetaType::QTime:
        return dateKindOfFormat(numberFormat) != DateKind::None ? dateLength(numberFormat) : 8;
    default:
        break;
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return int(value.toString().size());
    if (!std::isfinite(v))
        return 0;
    if (numberFormat.isEmpty() || numberFormat.compare(u"General", Qt::CaseInsensitive) == 0 || numberFormat == u"@")
        return generalLength(v);
    if (dateKindOfFormat(numberFormat) != DateKind::None)
        return dateLength(numberFormat);
    return numberLength(v, numberFormat);
}

double columnWidthFor(int characters, bool bold) {
    if (characters <= 0)
        return 0;
    // Digits are one unit wide; the spreadsheet adds a little padding.
    const double w = characters * (bold ? 1.1 : 1.0) + 1.0;
    return std::min(255.0, std::round(w * 100) / 100);
}

} // namespace hv
