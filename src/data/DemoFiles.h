#pragma once

#include <QString>
#include <QStringList>

namespace hv {

// Files a demo program root holds beside its tables: condition workbooks of
// customers, a price list waiting in "preis", a manual article list. The demo
// data set keeps them in its folder "files", laid out as the program root:
//   NAME.db.csv     the Paradox table NAME.db (header = field names of the store
//                   table NAME, or of the catalogue for a price list "arlista")
//   NAME.xlsx.json  the workbook NAME.xlsx: {"sheets": [{"name", "columns", "rows"}]},
//                   row 1 of a sheet holding the columns; numbers stay numbers
//   anything else   copied as it is
// A file already in the program root is left alone.
struct DemoFilesResult {
    bool ok = false;
    QString error;       // names the demo file and the reason
    QStringList written; // paths relative to the program root
};
DemoFilesResult writeDemoFiles(const QString& filesFolder, const QString& programRoot);

} // namespace hv
