#pragma once

#include "platform/paradox/ParadoxTypes.h"

#include <QByteArrayView>
#include <QStringList>
#include <optional>

namespace hv::paradox {

// Reads and checks the header of a table (.db) or primary index (.px) held in
// memory. Every size and offset is checked against the bytes at hand; on
// failure the result is empty and *error names the file and the fault.
// forcedCodepage (when not 0) replaces the code page stored in the file;
// fallbackCodepage is used where the file names none or one we do not know.
std::optional<TableInfo> parseHeader(QByteArrayView file, const QString& fileName, int forcedCodepage, QString* error,
                                     QStringList* warnings, int fallbackCodepage = 1252);

// Header offsets shared with the writer.
namespace header {
inline constexpr int kRecordSize = 0x00;
inline constexpr int kHeaderSize = 0x02;
inline constexpr int kFileType = 0x04;
inline constexpr int kBlockKb = 0x05;
inline constexpr int kRecordCount = 0x06;
inline constexpr int kBlocksInUse = 0x0A;
inline constexpr int kFileBlocks = 0x0C;
inline constexpr int kFirstBlock = 0x0E;
inline constexpr int kLastBlock = 0x10;
inline constexpr int kIndexRoot = 0x1E;
inline constexpr int kIndexLevels = 0x20;
inline constexpr int kFieldCount = 0x21;
inline constexpr int kKeyFieldCount = 0x23;
inline constexpr int kEncryptionOld = 0x25;
inline constexpr int kSortOrder = 0x29;
inline constexpr int kVersion = 0x39;
inline constexpr int kMaxBlocks = 0x3A;
inline constexpr int kAutoIncrement = 0x49;
inline constexpr int kMainSize = 0x58;
inline constexpr int kEncryption = 0x5C;
inline constexpr int kCodepage = 0x6A;
inline constexpr int kDataHeaderEnd = 0x78;
} // namespace header

} // namespace hv::paradox
