#pragma once

#include <QString>

namespace hv {

class TDM;
class Prompter;

enum class CopyResult {
    Copied,
    SameSourceAndTarget, // refused: "A másolandó és cél\r garnitura megegyezik" / "A másolamdó és cél modul
                         // megegyezik!"
    TargetOccupied,      // refused: "A garnitura már létezik" / "A cél modul már tartalmaz adatokat!..."
    TargetNotAModule,    // refused: the target code is no module name
    Cancelled,           // "Garnitura létrehozható?" answered with Cancel
    Failed,              // the store refused a row; nothing was written
};

struct CopyOutcome {
    CopyResult result = CopyResult::Failed;
    int rows = 0; // rows written
};

// Copies the rows of set `sourceCode` as set `targetCode` after asking
// "Garnitura létrehozható?". Refuses the source itself and a target that
// already has a row. One transaction: all rows or none.
CopyOutcome copySet(TDM& dm, int sourceCode, int targetCode, Prompter& prompter);

// Copies the rows of module `source` as module `target`. Refuses the source
// itself and a target that already has rows. One transaction.
CopyOutcome copyModule(TDM& dm, const QString& source, const QString& target, Prompter& prompter);

// Gives the types, in the order of `typeCodes`, the numbers start, start + step, ...
// (a step of 0 counts as 1). Only Sorsz changes; codes no longer found are
// skipped. One transaction. Returns the number of types renumbered, or -1
// when the store refused (after its message).
int renumberTypes(TDM& dm, const QList<int>& typeCodes, int start, int step);

} // namespace hv
