/*
 * Turns stored values into text, reads customer codes as numbers, writes text files in the 8-bit
 * code page and opens exported files. An export typically builds its text with defaultText, hands
 * it to writeCodepageFile and then passes the path to a FilePresenter. The presenter holds its
 * actions as replaceable functions, so the caller decides whether a program is really started.
 */
#include "sales/SalesFiles.h"

#include "platform/Codepage.h"
#include "platform/spreadsheet/Launcher.h"
#include "platform/spreadsheet/Presentation.h"

#include <QDate>
#include <QDateTime>
#include <QSaveFile>
#include <cmath>

namespace hv {

QString defaultText(const QVariant& v, QChar decimal) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // 12.0 becomes "12" and 2.5 with a comma as separator "2,5". The 1e15 limit keeps the
        // conversion to qint64 exact.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        QString t = QString::number(d, 'g', 15);
        if (decimal != u'.')
            t.replace(u'.', decimal);
        return t;
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    default:
        return v.toString();
    }
}

std::optional<qint64> wholeNumberCode(const QString& code) {
    const QString t = code.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A minus sign is accepted in first place only, and a plus sign is refused, although
    // toLongLong would take it. A lone "-" passes this loop but fails the conversion below, as
    // does a number too large for qint64.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!t[i].isDigit() && !(i == 0 && t[i] == u'-'))
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString notWholeNumberMessage(const QString& code) {
    return QStringLiteral("Die Kundennummer \"%1\" ist keine ganze Zahl:\n"
                          "die Konditionen des Kunden können nicht gespeichert oder gelesen werden.")
        .arg(code.trimmed());
}

bool writeCodepageFile(const QString& path, const QString& text) {
    QString t = text;
    QByteArray bytes;
    for (;;) {
        qsizetype bad = -1;
        const auto enc = encodeCodepage(t, kDefaultCodepage, &bad);
        if (enc) {
            bytes = *enc;
            break;
        }
        if (bad < 0 || bad >= t.size())
            return false;
        // Each pass replaces the one character the encoder rejected and tries again. A position
        // outside the text ends the loop with false, so it cannot index past the end.
        t[bad] = u'?';
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

QString fileOpenMessage() {
    return QStringLiteral("A file már nyitott!\n        Kérem zárja be!");
}

FilePresenter FilePresenter::desktop(int program) {
    FilePresenter p;
    p.program = program;
    p.present = [](const QString& file, int columns) { return presentWorkbook(file, columns); };
    p.calc = [](const QString& file) { return startCalc(file); };
    return p;
}

FilePresenter FilePresenter::none() {
    FilePresenter p;
    p.present = [](const QString&, int) { return false; };
    p.calc = [](const QString&) { return false; };
    return p;
}

bool FilePresenter::show(const QString& file, int columns) const {
    // programSource, when set, outranks the stored program value. The value 1 selects calc and any
    // other value present; an action that is not set gives false.
    if ((programSource ? programSource() : program) == 1)
        return calc && calc(file);
    return present && present(file, columns);
}

bool FilePresenter::showWorkbook(const QString& file, int columns) const {
    return present && present(file, columns);
}

} // namespace hv
