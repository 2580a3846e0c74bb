#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QFile;

namespace hv {

// Size limits of files that come from outside, by the way they are read.
namespace inputLimits {
constexpr qint64 wholeFile = 64LL << 20; // read into memory at once: job lists, transfer tables
constexpr qint64 workbook = 256LL << 20; // the workbook readers' own limit
constexpr qint64 streamed = 16LL << 30;  // CSV loads, read a block at a time
} // namespace inputLimits

// Every file a user hands the program to import is opened here. Only a regular
// file (or a link to one) is opened: a FIFO, a device or a folder is refused at
// once, without waiting for a writer, and so is a file above `maxBytes`. The
// message names the file.
std::unique_ptr<QFile> openInputFile(const QString& path, qint64 maxBytes, QString* error);

// The same, with the whole file read.
std::optional<QByteArray> readInputFile(const QString& path, qint64 maxBytes, QString* error);

} // namespace hv
