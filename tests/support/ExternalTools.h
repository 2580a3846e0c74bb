#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace hvtest {

// Other programs that check our files. Each gives nothing when the program is
// missing, so the check is skipped rather than failed on such a machine.

// Text of a PDF as `pdftotext -layout` lays it out; pages end with a form feed.
QString pdfText(const QString& path);

struct ProcessOutput {
    QString out, err;
};

// Runs a Python script with openpyxl (the first python3 that has it).
std::optional<ProcessOutput> runOpenpyxl(const QString& script, const QStringList& args);

} // namespace hvtest
