#pragma once

#include "platform/paradox/ParadoxTypes.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace hv::paradox {

// One record of a primary index: the first key of a block, the block and the
// rows below it.
struct IndexEntry {
    QByteArray key; // the key fields as stored in the records
    int block = 0;
    int count = 0;
};

// The .px file of a keyed table from the first key of each data block (in
// table order). A single index block when the entries fit in one of up to
// 32 KB, else a tree whose upper levels point to the blocks below them.
// keyFields are (type code, size byte) of the table's first fields.
QByteArray buildPrimaryIndex(const QList<QPair<int, int>>& keyFields, int keySize, const QList<IndexEntry>& leaves,
                             const QByteArray& tableName);

struct PrimaryIndex {
    TableInfo info;
    QList<IndexEntry> leaves; // entries pointing to data blocks, in key order
};

// Reads a .px by walking its tree from the root; every block link is checked.
std::optional<PrimaryIndex> readPrimaryIndex(const QByteArray& px, const QString& fileName, QString* error);

// Checks that the .px beside a keyed table points to the table's data blocks,
// with their first keys and row counts, in the order of the block chain.
bool checkPrimaryIndex(const QString& tablePath, QString* error);

} // namespace hv::paradox
