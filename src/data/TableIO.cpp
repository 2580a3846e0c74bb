/*
 * Moves whole tables between CSV and the store. Text and files are both turned into a QIODevice
 * and end in loadCsvDevice, which hands the heading to TableImport, then each record as bytes, and
 * lets its finish() decide whether anything is kept. Failures come back as text in LoadResult with
 * ok left false. Dumping runs the other way: heading and values follow the declared field order,
 * and valueText gives each value its text.
 */
#include "data/TableIO.h"

#include "data/TableImport.h"
#include "platform/Csv.h"
#include "platform/InputFile.h"
#include "platform/NumberFormat.h"
#include "platform/Prompter.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QLocale>

namespace hv {

QString valueText(const QVariant& v) {
    // An absent value and a typed NULL both give the text an empty string gives, so the result
    // alone does not tell them apart.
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
    // A sequential device knows neither its size nor its position, so the prompter is dropped, and
    // the null pointer silences the other methods too.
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
        // Steps at rows 4096, 8192 and so on.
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
    // A load replaces the table by definition: a heading-only file empties it.
    TableImport::Options options;
    options.replace = !append;
    options.headingOnlyIsRefused = false;
    options.wholesale = WholesaleChange::Allow;
    TableImport import(store, *t, src, options);
    CsvReader csv(input);
    QStringList header;
    if (!csv.next(header)) {
        r.error = csv.error().isEmpty() ? QStringLiteral("%1: die Kopfzeile mit den Feldnamen fehlt").arg(src)
                                        : QStringLiteral("%1, %2: %3").arg(src, csv.errorWhere(), csv.error());
        return r;
    }
    if (!import.begin(header)) {
        r.error = import.refusal().text();
        return r;
    }
    // The values go to the store as the file's bytes: no text is made of a plain one.
    QList<QByteArrayView> values;
    values.reserve(header.size());
    {
        LoadProgress shown(progress, input, t->sqlName);
        // A refused row does not end the loop: the rest is still read, so the error text can name
        // later problems too.
        while (csv.nextBytes(values)) {
            import.addText(values, csv.recordLine());
            shown.row(import.dataRows());
        }
    }
    // nextBytes() stops the same way at the end and at a broken record, so without this check a
    // file cut short would be committed. The broken record was never counted: after 2 rows it is
    // data row 3.
    if (!csv.error().isEmpty())
        // "Datenzeile 3, Zeile 5, Spalte 2": the data row, the file line and the field.
        import.fileProblem(
            QStringLiteral("Datenzeile %1, %2: %3").arg(import.dataRows() + 1).arg(csv.errorWhere(), csv.error()));
    if (!import.finish()) {
        r.error = import.refusal().text();
        return r;
    }
    r.rows = import.rows();
    r.ok = true;
    return r;
}

LoadResult loadCsvText(Store& store, const QString& table, const QString& text, bool append,
                       const QString& sourceName) {
    QByteArray bytes = text.toUtf8();
    // The buffer keeps a pointer to the bytes, so they must outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadCsvDevice(store, table, buffer, append, sourceName.isEmpty() ? table : sourceName);
}

LoadResult loadCsv(Store& store, const QString& table, const QString& path, bool append, Prompter* progress) {
    LoadResult r;
    const std::unique_ptr<QFile> f = openInputFile(path, inputLimits::streamed, &r.error);
    if (!f)
        return r;
    return loadCsvDevice(store, table, *f, append, path, progress);
}

QString tableToCsv(const Store& store, const QString& table) {
    const TableDef* t = findTable(table);
    // An unknown table gives an empty text; a known table without rows still gives its heading
    // line.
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
