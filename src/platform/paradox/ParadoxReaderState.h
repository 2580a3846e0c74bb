#pragma once

// Internal: what an open reader holds; shared by the reader and Record.

#include "platform/paradox/ParadoxMemo.h"
#include "platform/paradox/ParadoxTypes.h"

#include <QFile>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace hv::paradox {

struct ReaderState {
    struct Block {
        qint64 offset; // of the first record
        int count;
    };

    TableInfo info;
    std::unique_ptr<QFile> mapping; // the table file whose mapped bytes `db` points at (outlives `db`)
    QByteArray db;              // the whole table, or only its header when the rows are read from `file`
    std::unique_ptr<QFile> file; // open while rows are read from disk
    qint64 size = 0;             // of the table's bytes, in memory or on disk
    std::optional<MemoFile> memo; // empty when the table has no .mb
    std::vector<Block> blocks;    // data blocks in chain order
    qint64 rows = 0;

    mutable QStringList warnings;
    mutable int dropped = 0;
    mutable bool cutShort = false; // the file was shortened while its rows were read

    // Warnings are capped: a badly damaged memo file must not produce one line per row.
    void warn(const QString& text) const {
        if (warnings.size() < 50)
            warnings << text;
        else
            ++dropped;
    }
};

} // namespace hv::paradox
