#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

namespace hv {

struct TableData;

// The fields of a catalogue row, in the table's order.
enum class Art : int {
    BSNR,
    ARTIKEL,
    BEZEICHN,
    PE,
    PREIS,
    BSNR2,
    Nemet,
    Kpreis,
    Kpe,
    Szerb,
    Grupp,
    ROMAN,
    Epreis,
    Fpreis
};
constexpr int kArticleFieldCount = 14;
QString articleFieldName(Art f);

// One catalogue article with values as the store keeps them: QString for
// texts, int for whole numbers, double for prices and weights, an invalid
// QVariant for a blank field.
struct CatalogueArticle {
    qint64 rowid = 0;  // 0: not stored
    int sourceRow = 0; // row number in the file it was read from (for messages)
    std::array<QVariant, kArticleFieldCount> v;

    const QVariant& operator[](Art f) const { return v[size_t(f)]; }
    QVariant& operator[](Art f) { return v[size_t(f)]; }
    QString bsnr() const { return v[0].toString(); }
    std::optional<int> group() const;
    std::optional<double> number(Art f) const;
};

// Turns a table read from a file (a staged price list, a workbook, a text
// file) into catalogue articles, checking every value as the store would:
// texts not longer than their field, whole numbers where the field is whole,
// numbers where it is a number, no negative prices, no blank or repeated
// order number (compared trimmed and in upper case, as the catalogue keeps
// them). Columns are matched to catalogue fields without regard to case;
// others are ignored. Rows without any value are skipped. `firstRowNumber` is
// the number the file shows for the first data row. Empty result and
// `error` naming file, row and field when anything is wrong.
struct ArticleReadRules {
    QStringList requiredColumns; // refused when missing
    bool refuseDuplicates = true;
    int firstRowNumber = 1;
};
std::optional<QList<CatalogueArticle>> articlesFromTable(const TableData& table, const QString& fileName,
                                                         const ArticleReadRules& rules, QString* error);

// The fields a price list brings (the staged list must have all of them).
const QStringList& priceListFields();

// A value trimmed of surrounding blanks, blank staying blank.
QVariant trimmedText(const QVariant& v);
// The text of a cell for a text field: spreadsheets keep order numbers such as
// 2100001 as numbers, whose text is the whole number (never an exponent).
QVariant cellText(const QVariant& v);

} // namespace hv
