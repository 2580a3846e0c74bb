#pragma once

#include "platform/spreadsheet/ReadProblem.h"

#include <QByteArray>

namespace hv {

// freexl 1.0.x trusts what a legacy workbook states about itself: string
// lengths in FORMAT, BOUNDSHEET, LABEL and SST records, sheet dimensions (it
// allocates 16 bytes per stated cell up front). Crafted files make it read
// past its buffers or allocate gigabytes. This walk over the BIFF records of
// the workbook stream checks those claims against the record sizes first;
// it also finds encrypted workbooks (FILEPASS).
bool checkBiffStream(const QByteArray& biff, ReadProblem& problem);

} // namespace hv
