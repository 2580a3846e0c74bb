#include "orders/OrderExportTable.h"

#include "orders/OrderCollection.h"

#include "platform/NumberFormat.h"

#include "data/Datasets.h"
#include "data/TDM.h"
#include "platform/Codepage.h"
#include "platform/Csv.h"
#include "platform/Prompter.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace hv {

namespace {

QVariant wholeNumber(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// Advances the bar only when it moves by a whole per cent: thousands of
// repaints would cost more than the export itself.
class LineProgress {
public:
    LineProgress(Prompter* p, int total) : m_p(p), m_total(total) {
        if (m_p)
            m_p->progressBegin(QStringLiteral("Export process"), total);
    }
    ~LineProgress() {
        if (m_p)
            m_p->progressEnd();
    }
    void done(int lines) {
        if (!m_p)
            return;
        const int percent = m_total > 0 ? int(qint64(lines) * 100 / m_total) : 100;
        if (percent != m_percent || lines == m_total) {
            m_percent = percent;
            m_p->progressStep(lines);
        }
    }

private:
    Prompter* m_p;
    int m_total;
    int m_percent = -1;
};

} // namespace

const QStringList& exportTitles() {
    static const QStringList titles{QStringLiteral("Bezeichnung"),
                                    QStringLiteral("PE"),
                                    QStringLiteral("BSNR"),
                                    QStringLiteral("Stc."),
                                    QString(),
                                    QStringLiteral("Gewicht(kg)"),
                                    QStringLiteral("Preis(Euro)"),
                                    QStringLiteral("Preis/St(..)"),
                                    QStringLiteral("Preis(..)"),
                                    QStringLiteral("WG"),
                                    QStringLiteral("Gesamt Menge")};
    return titles;
}

QVariantList ExportLine::cells() const {
    return {description.isEmpty() ? QVariant() : QVariant(description),
            wholeNumber(pe),
            articleNumber.isEmpty() ? QVariant() : QVariant(articleNumber),
            wholeNumber(darab),
            carton ? QVariant(QStringLiteral("db")) : QVariant(),
            gew.isNull() ? QVariant() : QVariant(gew.toDouble()),
            ar,
            ear2,
            ar2,
            wg.isEmpty() ? QVariant() : QVariant(wg),
            wholeNumber(total)};
}

ExportLine exportLine(const QString& description, const QVariant& pe, const QVariant& kpe, const QString& bsnr,
                      const QString& bsnr2, const QVariant& darab, const std::optional<double>& gew, double ar,
                      double ear2, double ar2, const QString& wg, bool cartonCode) {
    ExportLine l;
    l.description = description;
    l.pe = wholeNumber(pe);
    l.darab = wholeNumber(darab);
    const QVariant cartonUnit = wholeNumber(kpe);
    // A line of single packs that has a carton article goes out under the
    // carton's number. Without a carton number the line keeps its own: an
    // empty article number would lose the line for whoever reads the file.
    l.carton = cartonCode && !l.pe.isNull() && !cartonUnit.isNull() && l.pe.toLongLong() < cartonUnit.toLongLong() &&
               !bsnr2.trimmed().isEmpty();
    l.articleNumber = l.carton ? bsnr2 : bsnr;
    if (gew)
        l.gew = *gew;
    l.ar = ar;
    l.ear2 = ear2;
    l.ar2 = ar2;
    l.wg = wg;
    if (!l.pe.isNull() && !l.darab.isNull())
        l.total = l.pe.toLongLong() * l.darab.toLongLong();
    return l;
}

namespace {

// The catalogue column a description lookup of the list shows.
QString descriptionColumn(const DatasetDef& ds, const QString& field) {
    const LookupDef* l = ds.lookup(field);
    return l && !l->language ? l->resultField : QStringLiteral("Nemet");
}

} // namespace

// The whole list in one pass over the list joined with the catalogue and the
// discount groups: the values the grid's lookups show (pe, kpe, BSNR2, the
// description; WG through the article's group), looked up row by row they
// would cost a query per line. Each row is priced as it is read: a long list
// is never held twice.
ExportTable buildExportTable(TDM& dm, OrderList list, const ExportOptions& options, Prompter* progress) {
    const QString dataset = orderListDataset(list);
    const DatasetDef& ds = *findDataset(dataset);
    const QString sql =
        QStringLiteral("SELECT l.rowid, l.\"BSNR\", l.\"Darab\", %1, a.\"BSNR2\", a.%2, r.\"alias\" FROM %3 l "
                       "LEFT JOIN \"arlista\" a ON a.\"BSNR\" = l.\"BSNR\" LEFT JOIN \"rabat\" r ON r.\"PG\" = "
                       "a.\"Grupp\" ORDER BY l.\"BSNR\", l.rowid")
            .arg(OrderCollection::pricedColumns(), quoteIdent(descriptionColumn(ds, options.descriptionField)),
                 quoteIdent(ds.table));
    const PriceSettings ps = dm.priceSettings();
    ExportTable table;
    QList<Row> failed;
    try {
        // The length first: for the bar, and to hold the lines without moving them.
        int total = 0;
        SQLite::Statement count(dm.store().db(),
                                QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdent(ds.table)).toStdString());
        if (count.executeStep())
            total = count.getColumn(0).getInt();
        table.lines.reserve(total);
        LineProgress bar(progress, total);
        // Column by column through the engine itself: tens of thousands of values.
        const EngineStatement owner = prepareEngineStatement(dm.store().db().getHandle(), sql.toUtf8());
        sqlite3_stmt* q = owner.get();
        int done = 0;
        while (stepRow(q)) {
            const QVariant darab =
                sqlite3_column_type(q, 2) == SQLITE_NULL ? QVariant() : QVariant(sqlite3_column_int(q, 2));
            const std::optional<LinePrice> price = OrderCollection::priceFromColumns(q, 3, darab.toDouble(), ps);
            bar.done(++done);
            if (!price) {
                Row line;
                line.rowid = sqlite3_column_int64(q, 0);
                line.set(QStringLiteral("BSNR"), columnText(q, 1));
                line.set(QStringLiteral("Darab"), darab);
                failed.append(std::move(line));
                continue;
            }
            const std::optional<int> pe = columnInt(q, 4), kpe = columnInt(q, 5);
            table.lines.append(exportLine(columnText(q, 14), pe ? QVariant(*pe) : QVariant(),
                                          kpe ? QVariant(*kpe) : QVariant(), columnText(q, 1), columnText(q, 13),
                                          darab, price->gew, price->ar, price->ear2, price->ar2, columnText(q, 15),
                                          options.cartonCode));
        }
    } catch (const SQLite::Exception& e) {
        throw StoreError(OtherError, QString::fromUtf8(e.what()), ds.table);
    }
    // A line the catalogue cannot price goes with the calculation's message, as in the grid.
    for (const Row& r : failed)
        dm.calcLine(dataset, r);
    return table;
}

namespace {

// "%.15g" digits of a number that needs no exponent, printed by to_chars
// (many times faster; a long list has tens of thousands of prices); 0 for
// the numbers that take plainNumber()'s long way (exponent, NaN, zero).
int shortNumber(char (&buf)[32], double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e15)) // NaN too
        return 0;
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (r.ec != std::errc() || std::find(buf, r.ptr, 'e') != r.ptr)
        return 0;
    return int(r.ptr - buf);
}

} // namespace

QString exportNumber(double value, QChar decimal) {
    char buf[32];
    if (const int n = shortNumber(buf, value)) {
        QString s = QString::fromLatin1(buf, n);
        if (decimal != u'.')
            s.replace(u'.', decimal);
        return s;
    }
    QString s = plainNumber(value);
    s.replace(u'.', decimal);
    return s;
}

QString exportField(const QVariant& value, QChar decimal) {
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return exportNumber(value.toDouble(), decimal);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

namespace {

QString lineText(const QStringList& fields, QChar separator) {
    return csvLine(fields, separator) + QLatin1String("\r\n");
}

// A field with csvField()'s quoting.
void appendField(QString& out, QStringView value, QChar sep) {
    const char16_t s = sep.unicode();
    const bool quoted = std::any_of(value.utf16(), value.utf16() + value.size(), [s](char16_t c) {
        return c == s || c == u'"' || c == u'\n' || c == u'\r';
    });
    if (!quoted) {
        out += value;
        return;
    }
    out += u'"';
    for (QChar c : value) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

void appendWhole(QString& out, const QVariant& v, QChar sep) {
    bool ok = false;
    const qint64 whole = v.isNull() ? 0 : v.toLongLong(&ok);
    if (!ok)
        return;
    char buf[24];
    char16_t wide[24];
    const int n = int(std::to_chars(buf, buf + sizeof buf, whole).ptr - buf);
    std::copy(buf, buf + n, wide);
    appendField(out, QStringView(wide, n), sep);
}

void appendPrice(QString& out, double value, QChar decimal, QChar sep) {
    char buf[32];
    char16_t wide[32];
    if (const int n = shortNumber(buf, value)) {
        for (int i = 0; i < n; ++i)
            wide[i] = buf[i] == '.' ? decimal.unicode() : char16_t(buf[i]);
        appendField(out, QStringView(wide, n), sep);
        return;
    }
    appendField(out, exportNumber(value, decimal), sep);
}

// The line's fields as exportField() and csvField() write ExportLine::cells(),
// into `out` (cleared first), ready to be encoded; without a value per cell.
void lineText(QString& out, const ExportLine& line, const ExportOptions& options) {
    const QChar sep = options.separator;
    out.truncate(0); // keeps the room of the line before
    appendField(out, line.description, sep);
    out += sep;
    appendWhole(out, line.pe, sep);
    out += sep;
    appendField(out, line.articleNumber, sep);
    out += sep;
    appendWhole(out, line.darab, sep);
    out += sep;
    if (line.carton)
        appendField(out, u"db", sep);
    out += sep;
    if (!line.gew.isNull())
        appendPrice(out, line.gew.toDouble(), options.decimal, sep);
    out += sep;
    appendPrice(out, line.ar, options.decimal, sep);
    out += sep;
    appendPrice(out, line.ear2, options.decimal, sep);
    out += sep;
    appendPrice(out, line.ar2, options.decimal, sep);
    out += sep;
    appendField(out, line.wg, sep);
    out += sep;
    appendWhole(out, line.total, sep);
    out += QLatin1String("\r\n");
}

QString unencodable(const QString& text, qsizetype bad, const QString& article, int codepage) {
    QString ch;
    if (bad >= 0 && bad < text.size())
        ch = text.mid(bad, text.at(bad).isHighSurrogate() ? 2 : 1);
    if (article.isEmpty())
        return QStringLiteral("Das Zeichen \u201E%1\u201C kann in der Textdatei (Codepage %2) nicht geschrieben "
                              "werden.\nDer Export wurde abgebrochen.")
            .arg(ch)
            .arg(codepage);
    return QStringLiteral("Der Artikel %1 enthält das Zeichen \u201E%2\u201C, das in der Textdatei (Codepage %3) "
                          "nicht geschrieben werden kann.\nBitte korrigieren Sie die Bezeichnung; der Export wurde "
                          "abgebrochen.")
        .arg(article, ch)
        .arg(codepage);
}

} // namespace

QString exportText(const ExportTable& table, const ExportOptions& options) {
    QString out = lineText(exportTitles(), options.separator);
    QString text;
    for (const ExportLine& line : table.lines) {
        lineText(text, line, options);
        out += text;
    }
    return out;
}

std::optional<QByteArray> exportTextBytes(const ExportTable& table, const ExportOptions& options, QString* error) {
    QByteArray out;
    out.reserve(80 * (table.lines.size() + 1));
    QString text;
    // Line by line, so that a character without a byte is reported with its article.
    for (qsizetype i = -1; i < table.lines.size(); ++i) {
        if (i < 0)
            text = lineText(exportTitles(), options.separator);
        else
            lineText(text, table.lines[i], options);
        qsizetype bad = -1;
        if (!appendCodepage(out, text, options.codepage, &bad)) {
            if (error)
                *error = unencodable(text, bad, i < 0 ? QString() : table.lines[i].articleNumber, options.codepage);
            return std::nullopt;
        }
    }
    return out;
}

} // namespace hv
