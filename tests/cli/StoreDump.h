#pragma once

// Every table of a data set as text, to show that a refused import changed nothing.
#include "data/Schema.h"
#include "data/Store.h"
#include "data/TableIO.h"

#include <QString>

namespace hvtest {

inline QString dumpAllTables(const QString& dataFolder) {
    const std::unique_ptr<hv::Store> store = hv::Store::open(dataFolder);
    QString out;
    for (const hv::TableDef& t : hv::tableCatalog())
        out += QStringLiteral("== %1\n").arg(t.sqlName) + hv::tableToCsv(*store, t.sqlName);
    return out;
}

} // namespace hvtest
