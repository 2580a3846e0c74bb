#pragma once

#include "platform/spreadsheet/ReadProblem.h"
#include "platform/spreadsheet/Workbook.h"

#include <QByteArray>
#include <optional>

namespace hv {

// Our own small reader of .xlsx packages: workbook and relationships, shared
// and inline strings (rich text runs joined, phonetic runs left out), numbers,
// booleans, cached formula results, dates recognised by the cell's number
// format, both date systems. Formatting is not read.
std::optional<Workbook> readXlsx(const QByteArray& data, ReadProblem& problem);

} // namespace hv
