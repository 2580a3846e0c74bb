/*
 * Moves the whole catalogue between the store and files. Both exports load every article through
 * CatalogueRepository and write it out. The import turns either file kind into the same TableData,
 * has articlesFromTable check it, and only then updates or inserts in one transaction. The list in
 * csvFields() ties the text export to the text import: the files carry no heading line, so both
 * sides rely on its order. Outcomes go to the user through the Prompter and to the caller through
 * ExchangeResult.
 */
#include "masterdata/CatalogueExchange.h"

#include "data/Store.h"
#include "masterdata/CatalogueArticle.h"
#include "masterdata/CatalogueRepository.h"
#include "masterdata/StagedPriceList.h"
#include "platform/Codepage.h"
#include "platform/Csv.h"
#include "platform/InputFile.h"
#include "platform/Prompter.h"
#include "platform/spreadsheet/TableSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

namespace hv::catalogue {

// A change of order or count here changes the file format: exportCsv writes by this list and
// readCsvTable assigns columns by position, so text files written earlier would no longer be read
// correctly.
const QStringList& csvFields() {
    static const QStringList f{"BSNR",   "BSNR2", "ARTIKEL", "BEZEICHN", "Grupp", "PREIS",
                               "Kpreis", "PE",    "Kpe",     "Nemet",    "Szerb"};
    return f;
}

// Every catalogue field becomes a column, in the order of Art, which is also the order of the
// values in CatalogueArticle::v; that is why a row can be copied without looking up names.
ExchangeResult exportWorkbook(Store& store, const QString& path, Prompter& p) {
    ExchangeResult r;
    r.path = path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    TableData t;
    for (int f = 0; f < kArticleFieldCount; ++f)
        t.columns << articleFieldName(Art(f));
    try {
        for (const CatalogueArticle& a : CatalogueRepository(store).loadAll()) {
            QVariantList row;
            for (const QVariant& x : a.v)
                row << x;
            t.rows << row;
        }
        r.ok = appendTableAsSheet(path, QStringLiteral("arlista"), t, &r.error);
    } catch (const StoreError& e) {
        r.error = e.message();
    }
    if (r.ok) {
        r.rows = int(t.rows.size());
        p.message(QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
    } else {
        p.message(QStringLiteral("Hiba az exportálásban!\n        Kérem ellenorizze létezik-e\n..\\dovudivov\\text  "
                                 "könyvtár!\n%1")
                      .arg(r.error),
                  Prompter::Kind::Error);
    }
    return r;
}

// The text form of a value: whole numbers as they are, others with the
// user's decimal separator; a text holding the separator, a quote or a line
// break is quoted so that the line can be read back.
static QString fieldText(const QVariant& v, QChar decimal) {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 is written as
        // 0.3, not 0.30000000000000004. With a decimal comma, 12.5 becomes 12,5.
        QString s = QString::number(v.toDouble(), 'g', 15);
        return s.replace('.', decimal);
    }
    return csvField(v.toString(), QChar(';'));
}

ExchangeResult exportCsv(Store& store, const QString& path, QChar decimal, Prompter& p) {
    ExchangeResult r;
    r.path = path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString busy = QStringLiteral("A file már nyitott!\n        Kérem zárja be!");
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so each early
    // return below leaves an existing file untouched.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        p.message(busy, Prompter::Kind::Error);
        r.error = f.errorString();
        return r;
    }
    try {
        // The text order differs from the table order, so the positions are looked up once by
        // name: BSNR2 is second in the line but has index 5 in the article.
        QList<int> fields;
        for (const QString& n : csvFields())
            fields << findTable(QStringLiteral("arlista"))->fieldIndex(n);
        for (const CatalogueArticle& a : CatalogueRepository(store).loadAll()) {
            QStringList line;
            for (int i : fields)
                line << fieldText(a.v[size_t(i)], decimal);
            const QString text = line.join(';') + QStringLiteral("\r\n");
            qsizetype bad = -1;
            // Each line is encoded separately so that a character outside the code page can be
            // reported with its article; `bad` receives its position in the line.
            const auto bytes = encodeCodepage(text, kDefaultCodepage, &bad);
            if (!bytes) {
                r.error = QStringLiteral("Der Artikel %1 enthält das Zeichen \u201E%2\u201C, das in der Textdatei "
                                         "(Codepage %3) nicht geschrieben werden kann.")
                              .arg(a.bsnr(), text.mid(bad, 1))
                              .arg(kDefaultCodepage);
                p.message(r.error, Prompter::Kind::Error);
                return r; // the old file stays
            }
            // The result needs no test here: QSaveFile remembers a failed write and commit() then
            // returns false.
            f.write(*bytes);
            ++r.rows;
        }
    } catch (const StoreError& e) {
        r.error = e.message();
        p.message(e.message(), Prompter::Kind::Error);
        return r;
    }
    if (!f.commit()) {
        r.error = f.errorString();
        p.message(busy, Prompter::Kind::Error);
        return r;
    }
    r.ok = true;
    return r;
}

// Text files come as the export writes them (code page 1250) or as UTF-8.
static std::optional<TableData> readCsvTable(const QString& path, QChar decimal, QString* error) {
    const std::optional<QByteArray> bytes = readInputFile(path, inputLimits::wholeFile, error);
    if (!bytes)
        return std::nullopt;
    const std::optional<QString> text = decodeInputText(*bytes, kDefaultCodepage, path, error);
    if (!text)
        return std::nullopt;
    // Quoted fields may contain separators and line breaks, so a record can span several lines;
    // errors therefore use the line numbers the parser supplies, not the record index.
    const CsvParseResult parsed = parseCsv(*text, QChar(';'));
    if (!parsed.error.isEmpty()) {
        *error = QStringLiteral("%1, Zeile %2: %3")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(parsed.errorLine)
                     .arg(parsed.error);
        return std::nullopt;
    }
    TableData t;
    t.columns = csvFields();
    const TableDef& arlista = *findTable(QStringLiteral("arlista"));
    for (int r = 0; r < parsed.records.size(); ++r) {
        const QStringList& rec = parsed.records[r];
        // A record of one blank field is a blank line, such as one at the end of the file, and is
        // skipped before the field count is checked.
        if (rec.size() == 1 && rec.first().trimmed().isEmpty())
            continue;
        // Columns are known only by position, so a line must have exactly the 11 fields of
        // csvFields(); one field more or less could shift values into the wrong columns.
        if (rec.size() != csvFields().size()) {
            *error = QStringLiteral("%1, Zeile %2: %3 Felder statt %4.")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(parsed.recordLines.value(r))
                         .arg(rec.size())
                         .arg(csvFields().size());
            return std::nullopt;
        }
        QVariantList row;
        for (int c = 0; c < rec.size(); ++c) {
            // With a decimal comma, "12,50" in a numeric field becomes "12.50". Text fields are
            // left alone, so a comma in a description survives. Values stay strings here;
            // articlesFromTable checks them.
            QString v = rec[c];
            // Numbers were written with the user's decimal separator.
            if (arlista.field(csvFields()[c])->isNumeric() && decimal != QChar('.'))
                v.replace(decimal, QChar('.'));
            row << v;
        }
        t.rows << row;
    }
    return t;
}

ExchangeResult importFile(Store& store, const QString& path, QChar decimal, Prompter& p) {
    ExchangeResult r;
    r.path = path;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool book = suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx");
    std::optional<TableData> table;
    if (!QFileInfo::exists(path))
        r.error = QStringLiteral("%1: die Datei fehlt.").arg(QDir::toNativeSeparators(path));
    else
        table = book ? staged::readWorkbookTable(path, QStringLiteral("arlista"), &r.error)
                     : readCsvTable(path, decimal, &r.error);
    std::optional<QList<CatalogueArticle>> articles;
    if (table) {
        ArticleReadRules rules;
        rules.requiredColumns = {QStringLiteral("BSNR")};
        rules.firstRowNumber = book ? 2 : 1;
        articles = articlesFromTable(*table, path, rules, &r.error);
    }
    // One exit serves a missing file, an unreadable one and a refused row, since each leaves
    // `articles` empty and its reason in r.error. The store has not been written to yet.
    if (!articles) {
        p.message(QStringLiteral("Kérem ellenőrizze a file elérési útvonalát!!\n%1").arg(r.error),
                  Prompter::Kind::Error);
        return r;
    }
    // Only the columns the file has are written.
    const TableDef& t = *findTable(QStringLiteral("arlista"));
    // BSNR has index 0 and is left out by `i > 0`: it is the key for finding the article and is
    // never updated. A heading that occurs twice is taken once, so no column appears twice in the
    // SQL.
    QList<Art> fields;
    for (const QString& c : table->columns) {
        const int i = t.fieldIndex(c.trimmed());
        if (i > 0 && !fields.contains(Art(i)))
            fields << Art(i);
    }
    try {
        Store::Transaction tx(store);
        CatalogueRepository repo(store);
        // Looked up once instead of one query per row. Articles inserted below are not added to
        // it, which suffices because the reading rules refuse a repeated order number.
        QHash<QString, qint64> rowids;
        for (const auto& k : repo.keys(Art::BSNR))
            rowids.insert(k.key, k.rowid);
        // New articles also need their BSNR, and a starting Fpreis of 0 where the file has no such
        // column, as is the case for text files.
        QList<Art> insertFields{Art::BSNR};
        insertFields << fields;
        const bool hasFix = fields.contains(Art::Fpreis);
        if (!hasFix)
            insertFields << Art::Fpreis;
        for (CatalogueArticle a : *articles) {
            // value() gives 0 for an unknown order number, and rowid 0 means "not stored", so the
            // test below separates updates from inserts.
            a.rowid = rowids.value(a.bsnr());
            if (a.rowid) {
                // A file with BSNR alone has nothing to update, and an empty SET list would be
                // invalid SQL. The row still counts.
                if (!fields.isEmpty())
                    repo.update(a, fields);
            } else {
                if (!hasFix)
                    a[Art::Fpreis] = 0.0;
                repo.insert(a, insertFields);
            }
            ++r.rows;
        }
        tx.commit();
        repo.touch();
        r.ok = true;
    } catch (const StoreError& e) {
        r.error = e.message();
        p.message(QStringLiteral("Kérem ellenőrizze a file elérési útvonalát!!\n%1").arg(r.error),
                  Prompter::Kind::Error);
        return r;
    }
    p.message(QStringLiteral("Az importálás  sikeresen befejeződött!"));
    return r;
}

} // namespace hv::catalogue
