#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace hv {

// Installs a newer program folder over the installed one. The copy is built in
// a staging folder beside the target (the installed files, with the source's
// files laid over them) and swapped in only when it is complete, so a copy
// that fails or is killed half-way leaves the installed program as it was.
struct FolderUpdateResult {
    enum class Status { Done, SourceMissing, SourceIncomplete, Failed } status = Status::Failed;
    QString error;   // for Failed and SourceIncomplete
    int filesCopied = 0;
};

struct FolderUpdateOptions {
    // Files the source must hold to count as a whole program (relative paths,
    // matched without regard to case). Empty: any source folder will do.
    QStringList requiredFiles;
    // Progress: files done of total. Returning false cancels (nothing changes).
    std::function<bool(int done, int total)> progress;
};

FolderUpdateResult updateFolder(const QString& source, const QString& target, const FolderUpdateOptions& options = {});

// Staging and retired folders a killed run left beside `target`; a target
// missing between the two steps of a non-atomic swap is put back first.
void cleanUpFolderUpdate(const QString& target);

} // namespace hv
