#pragma once

#include "data/Store.h"
#include "platform/Prompter.h"

#include <QString>
#include <QStringList>

namespace hv {

struct LegacyTableReport {
    QString table;        // our table name
    QString file;         // the Paradox file read
    int rows = 0;         // rows imported
    int refusedRows = 0;  // rows the store refused
    bool refused = false; // the table kept its old rows (see importLegacyFolder)
    QStringList skipped;  // rows or fields left out, with the reason
};

struct LegacyImportReport {
    bool ok = false;
    QString error;
    QList<LegacyTableReport> tables;
    QStringList notFound; // catalogue tables without a file in the folder
    bool anyRefused() const;
};

// Reads every table of the catalogue found in an old Paradox data folder
// (file names without regard to case) into the store, replacing the rows of
// those tables. Fields are matched by name without regard to case, blank
// values stay blank (a blank required field takes its default), texts are
// converted from the file's code page (1250 where the file names none) and
// auto-increment values are kept; new rows continue after the highest
// imported number. Everything happens in one transaction: a
// table that cannot be read at all stops the import and nothing changes; a
// file that has none of the table's fields leaves the table as it is.
// Rows the store refuses (a duplicate key, a blank key, a text too long for
// its field, a value above its maximum) are left out and reported; a table
// with more refused rows than good ones, or one that would be emptied, keeps
// its old rows and is reported as refused.
// The catalogue's table files an old data folder holds; empty, with the reason
// in `error`, when the folder is missing or holds none (asked before anything
// is offered for replacing).
QStringList legacyTablesIn(const QString& folder, QString* error);

LegacyImportReport importLegacyFolder(Store& store, const QString& folder, Prompter& progress);

QString legacyReportText(const LegacyImportReport& r);

} // namespace hv
