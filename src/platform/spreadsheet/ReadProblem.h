#pragma once

#include <QString>

namespace hv {

// Why a workbook could not be read; turned into one message naming the file.
struct ReadProblem {
    enum class Kind { None, Missing, Unreadable, NotWorkbook, Damaged, Password, TooLarge, Unsupported };
    Kind kind = Kind::None;
    QString detail;

    bool set(Kind k, const QString& d = {}) {
        kind = k;
        detail = d;
        return false;
    }
    QString message(const QString& fileName) const;
};

// Limits that keep a hostile file from exhausting memory or time.
namespace readLimits {
constexpr qint64 maxFileSize = 256LL * 1024 * 1024;
constexpr qint64 maxPartSize = 128LL * 1024 * 1024;    // one inflated part of an .xlsx
constexpr qint64 maxPackageSize = 512LL * 1024 * 1024; // all inflated parts together
constexpr qsizetype maxSharedStrings = 4 * 1024 * 1024;
constexpr qsizetype maxCells = 10 * 1000 * 1000; // per workbook
constexpr int maxRows = 1048576;
constexpr int maxColumns = 16384;
constexpr int maxSheets = 4096;
} // namespace readLimits

} // namespace hv
