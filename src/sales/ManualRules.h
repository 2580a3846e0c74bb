#pragma once

#include "data/OrderNumber.h"
#include <QString>
#include <functional>
#include <optional>

namespace hv {

// What the manual list needs of an article (blank numbers are empty).
struct ManualArticle {
    QString bsnr, bsnr2;
    std::optional<int> pe, kpe;
};

// The number a workbook row stores for its unit (column C, upper-cased):
// "DB" pieces, "KAR" cartons, empty the article's own number, any other
// text the number of column A unchanged.
QString importNumber(const QString& unit, const QString& cellNumber, const ManualArticle& a);

// "Mennyiség" of the copy into the partial summary.
enum class ManualUnit {
    Pieces,  // "Darab": the list counts pieces, converted to packs or cartons
    Cartons, // "Karton"
    AsCoded, // "Kód szerint"
};

struct CopyTarget {
    QString bsnr;
    qint64 quantity = 0;
};

// Number and quantity a list line adds to the partial summary; empty when the
// line is skipped (in pieces, a pack or carton size of 0 or blank).
std::optional<CopyTarget> copyTarget(ManualUnit unit, const ManualArticle& a, qint64 db);

// "Ruvo TS átalak.": an 11-character number with "3" as 9th character takes
// "V" there when that article exists; otherwise, with "-" as 6th character,
// the last existing variant with another last digit.
QString ruvoConverted(const QString& number, const std::function<bool(const QString&)>& exists);

} // namespace hv
