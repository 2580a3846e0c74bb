/*
 * Fills a program root with demo files: walks a source folder in sorted order, turns CSV texts
 * into Paradox tables and JSON texts into workbooks, and copies the rest unchanged. writeDemoFiles
 * chooses by the suffix of the name and hands a converter its source, target and error string.
 * Both converters read their source through readSmallFile and build all rows in memory before the
 * target is written, so a record that does not fit stops the file before its target is touched.
 * The first failure ends the run; files written before it stay and are listed in the result.
 */
#include "data/DemoFiles.h"

#include "data/ParadoxFields.h"
#include "platform/Csv.h"
#include "platform/spreadsheet/TableSheet.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace hv {

namespace {

constexpr qint64 kMaxDemoFile = 16 * 1024 * 1024;

// A missing file has size 0, so it passes the limit and fails at open(). An empty file gives an
// empty array, not nullopt. `error` is written without a test and must not be null.
std::optional<QByteArray> readSmallFile(const QString& path, QString* error) {
    QFile f(path);
    if (f.size() > kMaxDemoFile || !f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 kann nicht gelesen werden.").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    return f.readAll();
}

// A CSV text of the demo as the value the Paradox field takes (blank: no value).
std::optional<QVariant> fieldValue(const FieldDef& f, const QString& text) {
    // Two kinds of empty: an invalid QVariant inside the optional is a blank field, nullopt is a
    // text that does not fit the type.
    if (text.isEmpty())
        return QVariant();
    // The C locale reads "12.5" alike on every machine, also where the system uses a decimal
    // comma.
    const QLocale c = QLocale::c();
    bool ok = true;
    QVariant v;
    switch (f.type) {
    case FieldType::String:
        return text;
    case FieldType::Float:
        v = c.toDouble(text, &ok);
        break;
    case FieldType::Boolean:
        // Exact spelling only: "True" or "1" does not fit.
        ok = text == u"true" || text == u"false";
        v = text == u"true";
        break;
    case FieldType::Date:
        v = QDate::fromString(text, Qt::ISODate);
        ok = v.toDate().isValid();
        break;
    // The remaining types are read as whole numbers; "12.5" is refused, not rounded.
    default:
        v = c.toLongLong(text, &ok);
        break;
    }
    return ok ? std::optional<QVariant>(v) : std::nullopt;
}

bool writeParadoxTable(const QString& source, const QString& target, QString* error) {
    const auto bytes = readSmallFile(source, error);
    if (!bytes)
        return false;
    const CsvParseResult csv = parseCsv(QString::fromUtf8(*bytes));
    if (!csv.error.isEmpty() || csv.records.isEmpty()) {
        *error = QStringLiteral("%1, Zeile %2: %3").arg(source).arg(csv.errorLine).arg(csv.error);
        return false;
    }
    // "Arlista.db.csv": the table's name is the stem before ".db".
    const QString name = QFileInfo(source).fileName().section(u'.', 0, 0).toLower();
    const TableDef* table = findTable(name);
    const QStringList header = csv.records.first();
    const auto fields = table ? paradoxFieldsOf(*table, header) : std::nullopt;
    if (!fields) {
        *error = QStringLiteral("%1: keine Tabelle %2 mit den Feldern %3").arg(source, name, header.join(u','));
        return false;
    }
    QList<QVariantList> rows;
    // Record 0 is the header, so a file holding nothing else gives a table without rows.
    for (int r = 1; r < csv.records.size(); ++r) {
        const QStringList& rec = csv.records[r];
        if (rec.size() != header.size()) {
            *error = QStringLiteral("%1, Zeile %2: %3 Felder statt %4")
                         .arg(source)
                         .arg(csv.recordLines.value(r))
                         .arg(rec.size())
                         .arg(header.size());
            return false;
        }
        QVariantList row;
        for (int c = 0; c < rec.size(); ++c) {
            // field() is dereferenced untested: this relies on paradoxFieldsOf having accepted the
            // header names above.
            const auto v = fieldValue(*table->field(header[c]), rec[c]);
            if (!v) {
                *error = QStringLiteral("%1, Zeile %2: \"%3\" passt nicht in das Feld %4")
                             .arg(source)
                             .arg(csv.recordLines.value(r))
                             .arg(rec[c], header[c]);
                return false;
            }
            row << *v;
        }
        rows << row;
    }
    paradox::WriterOptions options;
    options.tableName = name;
    return paradox::ParadoxWriter::writeTable(target, *fields, rows, options, error);
}

bool writeWorkbook(const QString& source, const QString& target, QString* error) {
    const auto bytes = readSmallFile(source, error);
    if (!bytes)
        return false;
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &parse);
    const QJsonArray sheets = doc.object().value(QStringLiteral("sheets")).toArray();
    // A failed parse leaves `doc` empty, so reading "sheets" before this test is harmless. Valid
    // JSON with a missing or empty "sheets" is refused too.
    if (parse.error != QJsonParseError::NoError || sheets.isEmpty()) {
        *error = QStringLiteral("%1: kein Arbeitsmappen-Dokument (%2)").arg(source, parse.errorString());
        return false;
    }
    QList<std::pair<QString, TableData>> tables;
    for (const QJsonValue& s : sheets) {
        const QJsonObject sheet = s.toObject();
        TableData t;
        for (const QJsonValue& c : sheet.value(QStringLiteral("columns")).toArray())
            t.columns << c.toString();
        for (const QJsonValue& r : sheet.value(QStringLiteral("rows")).toArray()) {
            QVariantList row;
            // toVariant() would turn a JSON null into a valid variant holding nullptr; the
            // explicit QVariant() keeps the cell blank.
            for (const QJsonValue& cell : r.toArray())
                row << (cell.isNull() ? QVariant() : cell.toVariant());
            t.rows << row;
        }
        tables.append({sheet.value(QStringLiteral("name")).toString(), t});
    }
    return writeTablesWorkbook(target, tables, error);
}

} // namespace

// A missing or empty source folder yields no sources and ends with ok = true and nothing written.
DemoFilesResult writeDemoFiles(const QString& filesFolder, const QString& programRoot) {
    DemoFilesResult r;
    const QDir from(filesFolder), root(programRoot);
    QStringList sources;
    for (QDirIterator it(filesFolder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        sources << from.relativeFilePath(it.next());
    sources.sort(); // the same order on every machine
    for (const QString& rel : sources) {
        QString target = rel;
        bool ok = true;
        QString error;
        if (rel.endsWith(QLatin1String(".db.csv"), Qt::CaseInsensitive))
            target.chop(4);
        else if (rel.endsWith(QLatin1String(".xlsx.json"), Qt::CaseInsensitive))
            target.chop(5);
        // Tested with the suffix already cut: "a/x.db.csv" is skipped when "a/x.db" exists.
        // Skipped files do not appear in `written`.
        const QString path = root.filePath(target);
        if (QFileInfo::exists(path))
            continue;
        if (!root.mkpath(QFileInfo(target).path())) {
            r.error = QStringLiteral("Der Ordner für %1 kann nicht angelegt werden.").arg(path);
            return r;
        }
        // A changed length means a suffix was cut and the file needs converting. A source named
        // plainly "x.db" keeps its length and is copied by the last branch.
        if (target.size() != rel.size() && target.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            ok = writeParadoxTable(from.filePath(rel), path, &error);
        else if (target.size() != rel.size())
            ok = writeWorkbook(from.filePath(rel), path, &error);
        else if (!QFile::copy(from.filePath(rel), path)) {
            ok = false;
            error = QStringLiteral("%1 kann nicht nach %2 kopiert werden.").arg(from.filePath(rel), path);
        }
        if (!ok) {
            r.error = error;
            return r;
        }
        r.written << target;
    }
    r.ok = true;
    return r;
}

} // namespace hv
