#pragma once

#include "support/QtPrinters.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

#include <optional>
#include <utility>

namespace sheettest {

using Parts = QList<std::pair<QString, QByteArray>>;

QString fixture(const QString& name);

// A zip archive (deflated entries) holding the given parts, in memory.
QByteArray makeZip(const Parts& parts);

// A minimal .xlsx package around one or more worksheet bodies. `sheets` are
// (name, <sheetData> XML) pairs; shared strings and styles are optional.
QByteArray makeXlsx(const QList<std::pair<QString, QString>>& sheets, const QString& sharedStringsXml = {},
                    const QString& stylesXml = {}, const QString& workbookExtraXml = {},
                    const QString& workbookPrXml = {});

// Replaces the stated uncompressed size of an entry (local and central header).
void patchZipEntrySize(QByteArray& zip, const QString& name, quint32 size);

// A version 3 compound file holding the given streams (each padded to at
// least 4096 bytes so that no mini stream is needed). Sector layout: 0 FAT,
// 1 directory, then the streams one after another.
QByteArray makeCompoundFile(const Parts& streams);

// Runs python3 with openpyxl (checked for first) on `script` with the given
// arguments; nothing when python3 or openpyxl is missing.
std::optional<QString> runOpenpyxl(const QString& script, const QStringList& args);

// Runs a python3 script (standard library only) with the given arguments:
// its standard output, or nothing when there is no python3.
std::optional<QString> runPython(const QString& script, const QStringList& args);

bool writeFile(const QString& path, const QByteArray& data);

// File permissions do not stop the superuser; tests of unreadable files skip then.
bool runningAsRoot();

} // namespace sheettest

// Readable values in test failure messages.
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
