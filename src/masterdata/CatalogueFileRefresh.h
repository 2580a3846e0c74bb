#pragma once

#include <QString>

namespace hv {

class Prompter;
class Store;

// The two refreshes of the catalogue page that take values from workbooks
// the maker prepares: new prices ("text\ar.xls": BSNR, ar, grupp) and new
// weights ("text\suly.xls": BSNR, suly), each read from the workbook's table
// "import" (a defined name or a sheet). Each runs in one transaction.
namespace catalogue {

struct PriceRefreshResult {
    bool ok = false;
    int hits = 0, prices = 0, groups = 0;
    QString message; // the closing message
};

// "Ár frissít". `withGroups`: "Á.csop frisités árral". The change list is
// written to `changeListPath`; the partial summary is refilled with the
// articles whose price changed. Group 100 keeps price and group.
PriceRefreshResult refreshPrices(Store& store, const QString& workbookPath, const QString& changeListPath,
                                 bool withGroups, QChar decimal, Prompter& p);

struct WeightRefreshResult {
    bool ok = false;
    int count = 0;
};

// "Súly frissít": an article takes the weight of the row with its order
// number, else of the row with its carton number; 0 never overwrites.
WeightRefreshResult refreshWeights(Store& store, const QString& workbookPath, Prompter& p);

// Prices compared to four decimals, cut rather than rounded.
qint64 truncatedPrice(double price);

} // namespace catalogue
} // namespace hv
