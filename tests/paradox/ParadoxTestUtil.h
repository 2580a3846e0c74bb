/*
 * Finds the fixture files and moves whole files and tables in and out of memory for the tests. A
 * failed read gives an empty result, which looks the same as an empty file or table.
 */
#pragma once

#include "platform/paradox/ParadoxReader.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace hvtest {

inline QString paradoxFixture(const QString& name) {
    return QDir(QStringLiteral(HV_FIXTURES "/paradox")).filePath(name);
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Rows of a table, or empty with the reader's error in *error.
inline QList<QVariantList> readRows(const QString& path, QString* error = nullptr) {
    hv::paradox::ParadoxReader r;
    if (!r.open(path)) {
        // Left untouched on success, so a reused string may hold an older error.
        if (error)
            *error = r.errorString();
        return {};
    }
    return r.readAll();
}

} // namespace hvtest
