/*
 * Turns a delivered price list, Paradox table or workbook, into checked articles, and a workbook
 * into the staged Paradox table. Both readers produce the same TableData, so articlesFromTable()
 * applies its rules to either source. readPriceList() then sorts the articles by order number,
 * while stageWorkbook() writes them to a temporary table and swaps it in once it is complete.
 * Failures come back as an empty optional, false or a StageResult without ok, with the reason in
 * the error text.
 */
#include "masterdata/StagedPriceList.h"

#include "data/ParadoxFields.h"
#include "data/Schema.h"
#include "platform/Codepage.h"
#include "platform/paradox/ParadoxFiles.h"
#include "platform/paradox/ParadoxReader.h"
#include "platform/paradox/ParadoxWriter.h"
#include "platform/spreadsheet/TableSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace hv::staged {

// The first match wins when several names differ only in case; an empty string means no match, so
// callers have to test for it.
static QString fileIn(const QString& folder, const QString& name) {
    const QStringList found = paradox::filesNamedLike(folder, name);
    return found.isEmpty() ? QString() : found.first();
}

QString priceListFile(const QString& preisFolder) {
    return fileIn(preisFolder, QStringLiteral("arlista.db"));
}
QString groupListFile(const QString& preisFolder) {
    return fileIn(preisFolder, QStringLiteral("rabat.db"));
}
QString markerFile(const QString& preisFolder) {
    return fileIn(preisFolder, QStringLiteral("friss.txt"));
}

std::optional<TableData> readParadoxTable(const QString& path, QString* error) {
    paradox::ReaderOptions options;
    options.fallbackCodepage = kDefaultCodepage;
    paradox::ParadoxReader reader;
    if (!reader.open(path, options)) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    // Names and values are both taken in the reader's field order, so a value belongs to the
    // column at the same position.
    TableData t;
    for (const paradox::Field& f : reader.fields())
        t.columns << f.name;
    t.rows.reserve(qsizetype(reader.rowCount()));
    reader.forEachRow([&](const paradox::Record& r) {
        t.rows.append(r.values());
        return true;
    });
    return t;
}

std::optional<TableData> readWorkbookTable(const QString& path, const QString& name, QString* error) {
    const auto book = readWorkbook(path, error);
    if (!book)
        return std::nullopt;
    // The first lookup reports into a local text, so a failure that the first sheet then makes
    // good leaves nothing in the caller's error.
    QString e;
    if (auto t = sheetToTable(*book, name, &e))
        return t;
    // A defined name that exists but cannot be read is an error: falling back to the first sheet
    // here could read the wrong cells unnoticed.
    if (!book->definedName(name).isEmpty() || book->sheets.isEmpty()) {
        if (error)
            *error = e;
        return std::nullopt;
    }
    return sheetToTable(*book, book->sheets.first().name(), error);
}

// Only the extension decides, in any case: "Arlista.XLS" is a workbook, while "arlista.db" goes to
// the Paradox reader.
static bool isWorkbook(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx");
}

std::optional<QList<CatalogueArticle>> readPriceList(const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1: die Datei fehlt.").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    const bool book = isWorkbook(path);
    const auto table = book ? readWorkbookTable(path, QStringLiteral("arlista"), error) : readParadoxTable(path, error);
    if (!table)
        return std::nullopt;
    ArticleReadRules rules;
    rules.requiredColumns = priceListFields();
    rules.firstRowNumber = book ? 2 : 1; // a workbook's first row names the columns
    auto articles = articlesFromTable(*table, path, rules, error);
    // An empty list would mark every article as gone from the range.
    if (articles && articles->isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: die Preisliste enthält keine Artikel.").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    if (articles) {
        // Sorted through an index: the articles are large to move and their keys live in QVariants.
        std::vector<std::pair<QString, int>> keys;
        keys.reserve(size_t(articles->size()));
        // With B2, A1, C3 the keys are (B2,0), (A1,1), (C3,2) and sort to the indexes 1, 0, 2, the
        // order in which the articles are then moved. Keys compare as text, so "100" comes before
        // "20".
        for (int i = 0; i < articles->size(); ++i)
            keys.emplace_back((*articles)[i].bsnr(), i);
        if (std::is_sorted(keys.begin(), keys.end()))
            return articles; // lists usually come in order
        std::sort(keys.begin(), keys.end());
        QList<CatalogueArticle> sorted;
        sorted.reserve(articles->size());
        for (const auto& k : keys)
            sorted.append(std::move((*articles)[k.second]));
        *articles = std::move(sorted);
    }
    return articles;
}

bool writePriceListTable(const QString& path, const QList<CatalogueArticle>& articles, QString* error) {
    const QList<paradox::FieldDef> fields = *paradoxFieldsOf(*findTable(QStringLiteral("arlista")));
    paradox::WriterOptions options;
    options.overwrite = true;
    options.tableName = QStringLiteral("arlista");
    paradox::ParadoxWriter w;
    if (!w.create(path, fields, options)) {
        if (error)
            *error = w.errorString();
        return false;
    }
    for (const CatalogueArticle& a : articles) {
        // Values go out by position, so a.v has to run in the same order as the schema's fields.
        QVariantList row;
        for (const QVariant& x : a.v)
            row << x;
        if (!w.appendRow(row)) {
            if (error)
                *error = w.errorString();
            return false;
        }
    }
    // The table counts as written only after finish() succeeds; after a failure the caller removes
    // what is left at path, as stageWorkbook() does.
    if (!w.finish()) {
        if (error)
            *error = w.errorString();
        return false;
    }
    return true;
}

StageResult stageWorkbook(const QString& workbookPath, const QString& preisFolder) {
    StageResult r;
    QDir().mkpath(preisFolder);
    QString error;
    const auto table = readWorkbookTable(workbookPath, QStringLiteral("arlista"), &error);
    std::optional<QList<CatalogueArticle>> articles;
    if (table) {
        ArticleReadRules rules;
        rules.requiredColumns = priceListFields();
        rules.firstRowNumber = 2;
        articles = articlesFromTable(*table, workbookPath, rules, &error);
    }
    // A heading without articles would stage an empty list that the refresh then offers.
    if (articles && articles->isEmpty())
        error = QStringLiteral("%1: die Preisliste enthält keine Artikel; es wurde nichts geändert.")
                    .arg(QDir::toNativeSeparators(workbookPath));
    // An unreadable workbook, a broken rule and an empty list all end here, before any file in the
    // folder is touched.
    if (!articles || articles->isEmpty()) {
        r.error = error;
        return r;
    }
    // The staged list's index belongs to the old table; the new one has none.
    QString target = priceListFile(preisFolder);
    // An existing table keeps its spelling, say "Arlista.DB", so no second file appears beside it
    // where file names are case-sensitive.
    if (target.isEmpty())
        target = QDir(preisFolder).filePath(QStringLiteral("arlista.db"));
    // In the same folder as the target, so the rename need not copy across drives.
    const QString temp = QDir(preisFolder).filePath(QStringLiteral("arlista.new.db"));
    if (!writePriceListTable(temp, *articles, &error)) {
        QFile::remove(temp);
        r.error = error;
        return r;
    }
    for (const QString& f : paradox::filesNamedLike(preisFolder, QStringLiteral("arlista.px")))
        QFile::remove(f);
    // QFile::rename() does not replace an existing file, so the old table has to go first.
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        r.error = QStringLiteral("%1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(target));
        QFile::remove(temp);
        return r;
    }
    r.ok = true;
    r.rows = int(articles->size());
    r.target = target;
    return r;
}

} // namespace hv::staged
