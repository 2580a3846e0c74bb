#include "orders/OrderExportTable.h"

#include "platform/NumberFormat.h"

#include "data/Datasets.h"
#include "data/TDM.h"
#include "platform/Codepage.h"
#include "platform/Csv.h"
#include "platform/Prompter.h"

#include <SQLiteCpp/SQLiteCpp.h>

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

// One list row joined with its catalogue article and discount group.
struct JoinedRow {
    Row line;
    bool hasArticle = false;
    Article article;
    std::optional<double> rab;
    QString description, bsnr2, wg;
};

std::optional<int> optInt(SQLite::Statement& q, int c) {
    return q.isColumnNull(c) ? std::nullopt : std::optional<int>(q.getColumn(c).getInt());
}
std::optional<double> optDouble(SQLite::Statement& q, int c) {
    return q.isColumnNull(c) ? std::nullopt : std::optional<double>(q.getColumn(c).getDouble());
}
QString text(SQLite::Statement& q, int c) {
    return q.isColumnNull(c) ? QString() : QString::fromUtf8(q.getColumn(c).getText());
}

// The catalogue column a description lookup of the list shows.
QString descriptionColumn(const DatasetDef& ds, const QString& field) {
    const LookupDef* l = ds.lookup(field);
    return l && !l->language ? l->resultField : QStringLiteral("Nemet");
}

// The whole list in one pass over the list joined with the catalogue and the
// discount groups: the values the grid's lookups show (pe, kpe, BSNR2, the
// description; WG through the article's group), looked up row by row they
// would cost a query per line.
QList<JoinedRow> readJoined(TDM& dm, const DatasetDef& ds, const QString& descriptionField) {
    const QString sql =
        QStringLiteral("SELECT l.rowid, l.\"BSNR\", l.\"Darab\", a.rowid, a.\"PE\", a.\"Kpe\", a.\"Grupp\", "
                       "a.\"PREIS\", a.\"Epreis\", a.\"Fpreis\", a.\"Kpreis\", a.\"BSNR2\", a.%1, r.rowid, "
                       "r.\"Rab\", r.\"alias\" FROM %2 l LEFT JOIN \"arlista\" a ON a.\"BSNR\" = l.\"BSNR\" "
                       "LEFT JOIN \"rabat\" r ON r.\"PG\" = a.\"Grupp\" ORDER BY l.\"BSNR\", l.rowid")
            .arg(quoteIdent(descriptionColumn(ds, descriptionField)), quoteIdent(ds.table));
    QList<JoinedRow> rows;
    try {
        SQLite::Statement q(dm.store().db(), sql.toStdString());
        while (q.executeStep()) {
            JoinedRow j;
            j.line.rowid = q.getColumn(0).getInt64();
            j.line.set(QStringLiteral("BSNR"), text(q, 1));
            j.line.set(QStringLiteral("Darab"), q.isColumnNull(2) ? QVariant() : QVariant(q.getColumn(2).getInt()));
            j.hasArticle = !q.isColumnNull(3);
            j.article.PE = optInt(q, 4);
            j.article.Kpe = optInt(q, 5);
            j.article.Grupp = optInt(q, 6);
            j.article.PREIS = optDouble(q, 7);
            j.article.Epreis = optDouble(q, 8);
            j.article.Fpreis = optDouble(q, 9);
            j.article.Kpreis = optDouble(q, 10);
            j.bsnr2 = text(q, 11);
            j.description = text(q, 12);
            if (!q.isColumnNull(13))
                j.rab = optDouble(q, 14);
            j.wg = text(q, 15);
            rows.append(std::move(j));
        }
    } catch (const SQLite::Exception& e) {
        throw StoreError(OtherError, QString::fromUtf8(e.what()), ds.table);
    }
    return rows;
}

} // namespace

ExportTable buildExportTable(TDM& dm, OrderList list, const ExportOptions& options, Prompter* progress) {
    const QString dataset = orderListDataset(list);
    const DatasetDef* ds = findDataset(dataset);
    const QList<JoinedRow> rows = readJoined(dm, *ds, options.descriptionField);
    const PriceSettings ps = dm.priceSettings();
    ExportTable table;
    table.lines.reserve(rows.size());
    QList<Row> failed;
    {
        LineProgress bar(progress, int(rows.size()));
        int done = 0;
        for (const JoinedRow& j : rows) {
            const QVariant darab = j.line.value(QStringLiteral("Darab"));
            const std::optional<LinePrice> price =
                j.hasArticle ? TblreszosszCalcFields(&j.article, j.rab, darab.toDouble(), ps, false) : std::nullopt;
            bar.done(++done);
            if (!price) {
                failed.append(j.line);
                continue;
            }
            table.lines.append(exportLine(j.description, j.article.PE ? QVariant(*j.article.PE) : QVariant(),
                                          j.article.Kpe ? QVariant(*j.article.Kpe) : QVariant(),
                                          j.line.value(QStringLiteral("BSNR")).toString(), j.bsnr2, darab, price->gew,
                                          price->ar, price->ear2, price->ar2, j.wg, options.cartonCode));
        }
    }
    // A line the catalogue cannot price goes with the calculation's message, as in the grid.
    for (const Row& r : failed)
        dm.calcLine(dataset, r);
    return table;
}

QString exportNumber(double value, QChar decimal) {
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

QString lineText(const ExportLine& line, const ExportOptions& options) {
    QStringList fields;
    fields.reserve(exportTitles().size());
    for (const QVariant& v : line.cells())
        fields << exportField(v, options.decimal);
    return lineText(fields, options.separator);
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
    for (const ExportLine& line : table.lines)
        out += lineText(line, options);
    return out;
}

std::optional<QByteArray> exportTextBytes(const ExportTable& table, const ExportOptions& options, QString* error) {
    QByteArray out;
    out.reserve(64 * (table.lines.size() + 1));
    // Line by line, so that a character without a byte is reported with its article.
    for (qsizetype i = -1; i < table.lines.size(); ++i) {
        const QString text = i < 0 ? lineText(exportTitles(), options.separator) : lineText(table.lines[i], options);
        qsizetype bad = -1;
        const auto bytes = encodeCodepage(text, options.codepage, &bad);
        if (!bytes) {
            if (error)
                *error = unencodable(text, bad, i < 0 ? QString() : table.lines[i].articleNumber, options.codepage);
            return std::nullopt;
        }
        out += *bytes;
    }
    return out;
}

} // namespace hv
