#pragma once

#include "data/Store.h"

#include <QString>

class QIODevice;

namespace hv {

class Prompter;

struct LoadResult {
    bool ok = false;
    int rows = 0;
    QString error; // names the row and the reason
};

// Loads a CSV file (UTF-8, comma, RFC 4180, header row = field names matched
// without regard to case) into a table, in one transaction: a bad row rejects
// the whole file and nothing changes. Without `append` the table is emptied first.
// `progress`, when given, hears of the kilobytes read.
LoadResult loadCsv(Store& store, const QString& table, const QString& path, bool append, Prompter* progress = nullptr);
LoadResult loadCsvDevice(Store& store, const QString& table, QIODevice& input, bool append, const QString& sourceName,
                         Prompter* progress = nullptr);
LoadResult loadCsvText(Store& store, const QString& table, const QString& text, bool append,
                       const QString& sourceName = {});

// Tables that hold exactly one row (the settings row): a load must leave one.
bool holdsExactlyOneRow(const TableDef& t);

// Writes a table as CSV in the same format (header = field names).
QString tableToCsv(const Store& store, const QString& table);

// Text form of a stored value for dumps and CSV: blank for NULL, "true"/"false",
// ISO dates, numbers as plainNumber() writes them.
QString valueText(const QVariant& v);

} // namespace hv
