#pragma once

#include <QString>

namespace hv {

class Store;

// Replaces one value by another in one field of one table, or only counts the
// rows that hold it. A row matches when the text form of its field equals
// `from` exactly (case-sensitive, whole value; numbers by their shortest text,
// "12" matches 12; dates as yyyy-MM-dd; truths as true/false; an empty `from`
// matches blank fields). The new value must fit the field's type and length
// before anything is written, and all rows of the table change in one
// transaction, or none do.
struct FieldRewrite {
    QString table; // catalogue table name, or a Paradox file path
    QString field;
    QString from;
    QString to;
    bool countOnly = true;
};

struct FieldRewriteResult {
    bool ok = false;
    QString error; // a clear message when !ok; nothing was changed then
    int matches = 0;
    int changed = 0;
};

// A table of the data set, named as the catalogue names it (by SQL name,
// file name or stem, without regard to case).
FieldRewriteResult rewriteStoreField(Store& store, const FieldRewrite& r);

// A Paradox table given by path: read whole, rewritten into a new file beside
// it and swapped in only when that file is complete.
FieldRewriteResult rewriteParadoxField(const QString& path, const FieldRewrite& r);

// The field names of a Paradox table in table order; empty with *error set on failure.
QStringList paradoxFieldNames(const QString& path, QString* error = nullptr);

} // namespace hv
