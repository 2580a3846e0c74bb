#include "data/TableIO.h"

#include "platform/Csv.h"
#include "platform/NumberFormat.h"
#include "platform/Prompter.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <algorithm>

namespace hv {

QString valueText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "true" : "false";
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
        return plainNumber(v.toDouble());
    default:
        return v.toString();
    }
}

bool holdsExactlyOneRow(const TableDef& t) {
    return t.sqlName == QLatin1String("tarolo");
}

namespace {

// Kilobytes of the file read, told every few thousand rows.
class LoadProgress {
public:
    LoadProgress(Prompter* p, QIODevice& input, const QString& table)
        : m_p(input.isSequential() ? nullptr : p), m_input(input) {
        if (m_p)
            m_p->progressBegin(QStringLiteral("%1 laden, KB").arg(table), int(input.size() / 1024));
    }
    ~LoadProgress() {
        if (m_p)
            m_p->progressEnd();
    }
    void row(int n) {
        if (m_p && (n & 4095) == 0)
            m_p->progressStep(int(m_input.pos() / 1024));
    }

private:
    Prompter* m_p;
    QIODevice& m_input;
};

} // namespace

LoadResult loadCsvDevice(Store& store, const QString& table, QIODevice& input, bool append, const QString& src,
                         Prompter* progress) {
    LoadResult r;
    const TableDef* t = findTable(table);
    if (!t) {
        r.error = QStringLiteral("Unbekannte Tabelle: %1").arg(table);
        return r;
    }
    CsvReader csv(input);
    QStringList rec;
    auto readError = [&] { return QStringLiteral("%1, Zeile %2: %3").arg(src).arg(csv.errorLine()).arg(csv.error()); };
    if (!csv.next(rec)) {
        r.error =
            csv.error().isEmpty() ? QStringLiteral("%1: die Kopfzeile mit den Feldnamen fehlt").arg(src) : readError();
        return r;
    }
    QStringList fields;
    for (const QString& h : rec) {
        const QString f = t->canonicalField(h.trimmed());
        if (f.isEmpty()) {
            r.error = QStringLiteral("%1: unbekanntes Feld \"%2\" in der Tabelle %3").arg(src, h, t->sqlName);
            return r;
        }
        if (fields.contains(f)) {
            r.error = QStringLiteral("%1: das Feld %2 steht zweimal in der Kopfzeile").arg(src, f);
            return r;
        }
        fields << f;
    }
    // "Datenzeile 3 (Zeile 5)": the data row and the file line it starts on,
    // which differ after quoted line breaks.
    int dataRow = 0;
    auto where = [&] {
        return QStringLiteral("%1, Datenzeile %2 (Zeile %3)").arg(src).arg(dataRow).arg(csv.recordLine());
    };
    try {
        // A load appends new pages: with a small cache they go out to the
        // journal as they fill, where a big one would take fresh memory (a
        // page fault) for each of them.
        Store::CacheSize smallCache(store, 2000);
        Store::Transaction tx(store);
        if (!append)
            store.emptyTable(t->sqlName);
        const bool oneRow = holdsExactlyOneRow(*t);
        const int existing = append && oneRow ? store.count(t->sqlName) : 0;
        Store::BulkInserter inserter(store, t->sqlName, fields);
        // The values go to the store as the file's bytes: no text is made of a plain one.
        QList<QByteArrayView> values;
        values.reserve(fields.size());
        LoadProgress shown(progress, input, t->sqlName);
        while (csv.nextBytes(values)) {
            ++dataRow;
            shown.row(dataRow);
            if (values.size() != fields.size()) {
                r.error = QStringLiteral("%1: %2 Felder statt %3").arg(where()).arg(values.size()).arg(fields.size());
                return r;
            }
            if (oneRow && r.rows + existing >= 1) {
                r.error = QStringLiteral("%1: die Tabelle %2 hält genau eine Zeile").arg(where(), t->sqlName);
                return r;
            }
            for (int c = 0; c < values.size(); ++c) {
                const QByteArrayView v = values[c];
                // Text fields hold one line; a line break would come back as two rows in every list.
                if (std::any_of(v.begin(), v.end(), [](char ch) { return ch == '\n' || ch == '\r'; })) {
                    r.error = QStringLiteral("%1: das Feld %2 enthält einen Zeilenumbruch").arg(where(), fields[c]);
                    return r;
                }
            }
            try {
                inserter.insertText(values);
            } catch (const StoreError& e) {
                QString why = e.message();
                if (e.code() == KeyViolation)
                    why = QStringLiteral("der Schlüssel ist schon vorhanden");
                else if (e.code() == RequiredMissing)
                    why = QStringLiteral("ein Pflichtfeld ist leer (%1)").arg(e.field());
                r.error = QStringLiteral("%1: %2").arg(where(), why);
                return r;
            }
            ++r.rows;
        }
        if (!csv.error().isEmpty()) {
            r.error = QStringLiteral("%1, Datenzeile %2, Zeile %3: %4")
                          .arg(src)
                          .arg(dataRow + 1)
                          .arg(csv.errorLine())
                          .arg(csv.error());
            return r;
        }
        // The settings row is one row: every reader takes the first, and without it
        // the exchange rate and the profile would silently fall back to defaults.
        if (holdsExactlyOneRow(*t) && store.count(t->sqlName) != 1) {
            r.error = QStringLiteral("%1: die Tabelle %2 hält genau eine Zeile (die Datei bringt %3)")
                          .arg(src, t->sqlName)
                          .arg(r.rows);
            r.rows = 0;
            return r;
        }
        tx.commit();
    } catch (const StoreError& e) {
        r.error = QStringLiteral("%1: %2").arg(src, e.message());
        r.rows = 0;
        return r;
    }
    r.ok = true;
    return r;
}

LoadResult loadCsvText(Store& store, const QString& table, const QString& text, bool append,
                       const QString& sourceName) {
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadCsvDevice(store, table, buffer, append, sourceName.isEmpty() ? table : sourceName);
}

LoadResult loadCsv(Store& store, const QString& table, const QString& path, bool append, Prompter* progress) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        LoadResult r;
        r.error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, f.errorString());
        return r;
    }
    return loadCsvDevice(store, table, f, append, path, progress);
}

QString tableToCsv(const Store& store, const QString& table) {
    const TableDef* t = findTable(table);
    if (!t)
        return {};
    QStringList names;
    for (const FieldDef& f : t->fields)
        names << f.name;
    QString out = csvLine(names) + '\n';
    for (const Row& r : store.select(*t)) {
        QStringList vals;
        for (const FieldDef& f : t->fields)
            vals << valueText(r.value(f.name));
        out += csvLine(vals) + '\n';
    }
    return out;
}

} // namespace hv
