#pragma once

#include <QString>

namespace hv {

class TDM;

// Articles of other makers: kept in the table "Import.DB", exchanged with the
// workbook "text\import.xls" (table "import") and merged into the catalogue.
namespace foreign {

struct Result {
    bool ok = false;
    int rows = 0;
    int inserted = 0, updated = 0;
};

// "&Import excel": rows found by Bsnr are overwritten, others added; checked
// first, one transaction.
Result importWorkbook(TDM& dm, const QString& workbookPath);
// "&Export excel": the table into a new workbook (the file is replaced).
Result exportWorkbook(TDM& dm, const QString& workbookPath);
// "&Einfügen": every foreign article into the catalogue (found: overwritten,
// else added), one transaction.
Result applyToCatalogue(TDM& dm);
// "&Löschen" after "Biztos törölni akarja?".
bool emptyTable(TDM& dm);

} // namespace foreign
} // namespace hv
