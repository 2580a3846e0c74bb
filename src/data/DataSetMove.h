#pragma once

#include "data/Store.h"

#include <QList>
#include <QString>

namespace hv {

class Prompter;

// Moves a data set between the engines: every table's rows (with their row
// identities) into a target that holds no data yet, all or nothing, and then a
// check that every row arrived.
struct MovedTable {
    QString table;
    qint64 rows = 0;
};

// Into an empty database of a PostgreSQL server; a database holding tables is
// refused and left as it was.
QList<MovedTable> moveToServer(Store& from, const QString& uri, Prompter& prompter,
                               const Store::PasswordAsk& askPassword = {});
// Into "<data folder>/tables.sqlite", which may be missing or hold no rows.
QList<MovedTable> moveToFolder(Store& from, const QString& dataFolder, Prompter& prompter);

} // namespace hv
