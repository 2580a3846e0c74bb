#pragma once

#include "masterdata/CatalogueArticle.h"
#include "platform/spreadsheet/TableSheet.h"

#include <QString>
#include <optional>

namespace hv {

// The price list a maker delivers, waiting in the "preis" folder as the
// Paradox table "Arlista.db" (or given as a workbook), and the way a workbook
// becomes that staged table.
namespace staged {

// "preis/arlista.db" of a program root, found without regard to case; empty when absent.
QString priceListFile(const QString& preisFolder);
QString groupListFile(const QString& preisFolder); // "rabat.db"
QString markerFile(const QString& preisFolder);    // "friss.txt"

// Every row of a Paradox table as plain values (blank fields invalid).
std::optional<TableData> readParadoxTable(const QString& path, QString* error);
// The table `name` of a workbook (a defined name or a sheet); the first sheet
// when the workbook has neither.
std::optional<TableData> readWorkbookTable(const QString& path, const QString& name, QString* error);

// The staged list (Paradox table, or a workbook by its extension), checked:
// every price-list column present, numbers where numbers belong, no negative
// price, no order number twice. Sorted by BSNR.
std::optional<QList<CatalogueArticle>> readPriceList(const QString& path, QString* error);

// Writes articles as a Paradox 7 table with the catalogue's fields (no key, as
// a list read from a workbook has none), replacing the table and its index.
bool writePriceListTable(const QString& path, const QList<CatalogueArticle>& articles, QString* error);

// "&Import Excel": the workbook's table "arlista" becomes the staged list
// "preis/arlista.db". Checked first; on any problem the old staged list stays.
struct StageResult {
    bool ok = false;
    int rows = 0;
    QString target;
    QString error;
};
StageResult stageWorkbook(const QString& workbookPath, const QString& preisFolder);

} // namespace staged
} // namespace hv
