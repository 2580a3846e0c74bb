#pragma once

#include "platform/Aliases.h"

#include <QString>
#include <optional>

namespace hv {

// The footer text of the order report: "labj.txt" in the data folder.
QString footerFilePath(const ProgramFolders& folders);

// Reads the file as lines of text (UTF-8; files of the old program in code
// page 1250 are recognised). Line ends become "\n"; the final line end is
// dropped. Empty optional when the file is missing or unreadable.
std::optional<QString> readFooterFile(const QString& path);

// Writes the text with a final line end, replacing the file in one step.
// False (with the reason in *error) when it cannot be written.
bool writeFooterFile(const QString& path, const QString& text, QString* error = nullptr);

} // namespace hv
