#include "data/TableIO.h"

#include "platform/Csv.h"

#include <QDate>
#include <QFile>
#include <QLocale>

namespace hv {

QString valueText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? "true" : "false";
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default: return v.toString();
    }
}

LoadResult loadCsvText(Store& store, const QString& table, const QString& text, bool append,
                       const QString& sourceName) {
    LoadResult r;
    const TableDef* t = findTable(table);
    const QString src = sourceName.isEmpty() ? table : sourceName;
    if (!t) {
        r.error = QStringLiteral("Unbekannte Tabelle: %1").arg(table);
        return r;
    }
    const CsvParseResult csv = parseCsv(text);
    if (!csv.error.isEmpty()) {
        r.error = QStringLiteral("%1, Zeile %2: %3").arg(src).arg(csv.errorLine).arg(csv.error);
        return r;
    }
    if (csv.records.isEmpty()) {
        r.error = QStringLiteral("%1: die Kopfzeile mit den Feldnamen fehlt").arg(src);
        return r;
    }
    QStringList fields;
    for (const QString& h : csv.records.first()) {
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
    auto where = [&](int i) {
        return QStringLiteral("%1, Datenzeile %2 (Zeile %3)").arg(src).arg(i).arg(csv.recordLines.value(i));
    };
    try {
        Store::Transaction tx(store);
        // The settings row is one row: every reader takes the first.
        const int dataRows = int(csv.records.size()) - 1;
        if (t->sqlName == QLatin1String("tarolo") && dataRows + (append ? store.count(t->sqlName) : 0) > 1) {
            r.error = QStringLiteral("%1: die Tabelle tarolo hält genau eine Zeile").arg(src);
            return r;
        }
        if (!append)
            store.emptyTable(t->sqlName);
        Store::BulkInserter inserter(store, t->sqlName, fields);
        QVariantList values;
        for (int i = 1; i < csv.records.size(); ++i) {
            const QStringList& rec = csv.records[i];
            if (rec.size() != fields.size()) {
                r.error = QStringLiteral("%1: %2 Felder statt %3").arg(where(i)).arg(rec.size()).arg(fields.size());
                return r;
            }
            values.clear();
            for (int c = 0; c < rec.size(); ++c) {
                const QString& v = rec[c];
                // Text fields hold one line; a line break would come back as two rows in every list.
                if (v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r'))) {
                    r.error = QStringLiteral("%1: das Feld %2 enthält einen Zeilenumbruch").arg(where(i), fields[c]);
                    return r;
                }
                values << (v.isEmpty() ? QVariant() : QVariant(v));
            }
            try {
                inserter.insert(values);
            } catch (const StoreError& e) {
                QString why = e.message();
                if (e.code() == KeyViolation)
                    why = QStringLiteral("der Schlüssel ist schon vorhanden");
                else if (e.code() == RequiredMissing)
                    why = QStringLiteral("ein Pflichtfeld ist leer (%1)").arg(e.field());
                r.error = QStringLiteral("%1: %2").arg(where(i), why);
                return r;
            }
            ++r.rows;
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

LoadResult loadCsv(Store& store, const QString& table, const QString& path, bool append) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        LoadResult r;
        r.error = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, f.errorString());
        return r;
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return loadCsvText(store, table, QString::fromUtf8(bytes), append, path);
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
