#pragma once

#include "platform/spreadsheet/ReadProblem.h"
#include "platform/spreadsheet/Workbook.h"

#include <QByteArray>
#include <optional>

namespace hv {

// Legacy .xls (BIFF2 to BIFF8) through freexl. `biff` is the workbook stream
// taken out of the compound file (`streamName` "Workbook" or "Book"), or the
// whole file for BIFF2-4 files without a container (`streamName` empty). It is
// checked first (BiffCheck.h); freexl then reads it from a temporary file in a
// fresh container, never the original file.
//
// freexl does not report formula results: formula cells read as empty. Cells
// with date formats come back as QDate / QDateTime / QTime as for .xlsx;
// booleans come back as the numbers 0 and 1.
std::optional<Workbook> readXls(const QByteArray& biff, const QString& streamName, ReadProblem& problem);

} // namespace hv
