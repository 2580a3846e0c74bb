#pragma once

#include "platform/spreadsheet/ReadProblem.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct zip;

namespace hv {

// Read-only access to a zip archive held in memory (libzip). Every entry is
// checked against a size limit before and while it is inflated, so a small
// archive cannot expand into gigabytes; all entries together are limited too.
class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool open(const QByteArray& data, ReadProblem& problem);

    // Entry names are matched exactly first, then without regard to case.
    bool contains(const QString& name) const;
    // Nothing when the entry is missing (problem stays untouched) or cannot be inflated (problem set).
    std::optional<QByteArray> read(const QString& name, ReadProblem& problem, qint64 maxSize = readLimits::maxPartSize);

private:
    qint64 locate(const QString& name) const;

    QByteArray m_data; // libzip reads from this buffer
    struct zip* m_zip = nullptr;
    qint64 m_inflated = 0; // bytes handed out so far
};

} // namespace hv
