#pragma once

#include "data/TableImport.h"
#include "platform/spreadsheet/TableSheet.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace hv {

class TDM;
class Prompter;
struct TableDef;

// The four master tables that can be read in from an import source of the
// same structure (tipus1, garnitur1, modulnev1, modul1).
enum class MasterTable { Types, Sets, ModuleNames, Modules };

const TableDef& masterTableDef(MasterTable t);
// Store table of the import source ("tipus1", ...).
QString importSourceTable(MasterTable t);
// By table name, file name or source table name ("tipus", "garnitura.DB", "modul1").
std::optional<MasterTable> masterTableNamed(const QString& name);

// Replace empties the table and fills it from the source; merge keeps the rows
// the source does not touch: types by Tipuskod and module names by Modulkod are
// overwritten or added, a set (all rows of one Garkod) or a module (all rows of
// one Modulkod) of the source replaces that set or module as a whole.
enum class ImportMode { Replace, Merge };

// What the maintenance pages run from their "Import" buttons: the delivered
// Paradox file of the import source in the data folder ("tipus1.DB", names
// without regard to case) when there is one, else the store table of that name.
ImportMode defaultImportMode(MasterTable t);
QString defaultImportSource(TDM& dm, MasterTable t);

// Rows to import: the store table of that name, a Paradox table file (.db), a
// workbook (.xlsx/.xls; the sheet named after the source or target table, else
// the first) or a CSV file as "load" reads it. Columns are matched to the table's fields by name without regard
// to case; a source none of whose columns has a field's name is read by position.
std::optional<TableData> readImportSource(TDM& dm, MasterTable table, const QString& source, QString* error);

struct ImportReport {
    bool ok = false;
    QString table;  // store table written
    QString source; // what was read
    int added = 0;
    int replaced = 0;
    int removed = 0;     // rows of the old content no longer there
    QStringList refused; // "Zeile N: reason"
    QString error;       // why nothing was imported
};

// Checks every source row against the table's rules first; when a row is
// refused nothing is written and the report lists every refused row with the
// reason. A source without rows is refused; a replace that would leave fewer
// than half of the table's rows asks the prompter (or follows `wholesale`).
// Otherwise the whole import runs in one transaction. Progress goes to the
// prompter; the message is left to the caller (importReportText).
ImportReport importMasterTable(TDM& dm, MasterTable table, const TableData& rows, ImportMode mode, Prompter& progress,
                               const QString& sourceName = {}, WholesaleChange wholesale = WholesaleChange::Ask);

// "Az importálás sikeresen befejeződött!" with the counts, or
// "Hiba az importálásban!" with the reason and the refused rows.
QString importReportText(const ImportReport& r);

// Reads the source and imports it; shows the report through the prompter.
ImportReport runMasterImport(TDM& dm, MasterTable table, const QString& source, ImportMode mode, Prompter& prompter,
                             WholesaleChange wholesale = WholesaleChange::Ask);

} // namespace hv
