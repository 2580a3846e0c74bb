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

// The text of a file read whole: UTF-8 (a byte order mark is dropped) or, where
// it is not UTF-8, the code page the file is declared to be in (0: UTF-8 only).
// A NUL, or a byte that decodes to no character, is refused with its line and
// position; nothing is ever replaced by U+FFFD.
std::optional<QString> decodeInputText(QByteArray bytes, int codepage, const QString& path, QString* error);

// Where bytes are not UTF-8 (overlong forms and surrogates neither): the offset
// of the first bad byte, or -1.
qsizetype firstNonUtf8(const unsigned char* s, qsizetype n);

} // namespace hv
