#pragma once

#include "platform/spreadsheet/ReadProblem.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace hv {

// Read-only access to a zip archive held in memory: stored and deflated
// entries, checksums checked. Every entry is checked against a size limit
// before and while it is inflated, so a small archive cannot expand into
// gigabytes; all entries together are limited too. Encrypted entries and
// other compression methods are refused.
class ZipReader {
public:
    ZipReader() = default;
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool open(const QByteArray& data, ReadProblem& problem);

    // Entry names are matched exactly first, then without regard to case.
    bool contains(const QString& name) const;
    // Nothing when the entry is missing (problem stays untouched) or cannot be inflated (problem set).
    std::optional<QByteArray> read(const QString& name, ReadProblem& problem, qint64 maxSize = readLimits::maxPartSize);

    // The names of all entries, in the order of the archive's directory.
    QStringList names() const;

private:
    struct Entry {
        QString name;
        quint16 flags = 0, method = 0;
        quint32 crc = 0;
        quint64 packed = 0, size = 0, offset = 0;
    };
    qint64 locate(const QString& name) const;

    QByteArray m_data;
    std::vector<Entry> m_entries;
    QHash<QString, qint64> m_byName, m_byFoldedName; // first entry of each name
    qint64 m_inflated = 0;                           // bytes handed out so far
};

} // namespace hv
