#pragma once

#include <QByteArray>
#include <QList>

namespace hv::paradox {

// Everything a Paradox 7 header of a table or primary index needs; names are
// already in the table's code page.
struct HeaderFacts {
    bool index = false; // primary index (.px) instead of table
    bool keyed = false;
    int recordSize = 0;
    int blockKb = 4;
    qint64 recordCount = 0;
    int blockCount = 0;
    int firstBlock = 0;
    int lastBlock = 0;
    QList<QPair<int, int>> fields; // type code, size byte
    int keyFieldCount = 0;
    int codepage = 1250;
    QByteArray tableName;
    QList<QByteArray> fieldNames; // tables only
    qint32 autoIncrement = 0;
    int indexRoot = 0;
    int indexLevels = 0;
};

// The header bytes, padded to whole 2 KB units; empty when the names do not fit
// in the largest header the format allows.
QByteArray buildHeader(const HeaderFacts& facts);

} // namespace hv::paradox
