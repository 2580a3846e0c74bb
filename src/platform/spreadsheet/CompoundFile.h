#pragma once

#include "platform/spreadsheet/ReadProblem.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace hv {

// The OLE compound file container of legacy .xls files (and of password-
// protected .xlsx files). Checked strictly before freexl sees the file: every
// sector chain must stay inside the file, and no sector may belong to two
// chains; a file that breaks this is reported as damaged instead of being
// read as garbage.
class CompoundFile {
public:
    bool parse(const QByteArray& data, ReadProblem& problem);

    // Stream names are compared without regard to case.
    bool hasStream(const QString& name) const;
    std::optional<QByteArray> stream(const QString& name, ReadProblem& problem) const;

    // A fresh, minimal container (version 4) holding one stream: what freexl
    // gets to read instead of the original file, so that it parses exactly
    // the stream that was checked, in a container it cannot misread.
    static QByteArray wrap(const QString& streamName, const QByteArray& data);

private:
    struct Entry {
        QString name;
        int type = 0; // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint64 size = 0;
        std::vector<quint32> chain; // regular-sector chain of large streams
    };

    bool walk(quint32 start, quint8 owner, std::vector<quint32>& chain, ReadProblem& problem);
    QByteArray readSectors(const std::vector<quint32>& chain, quint64 size) const;
    const Entry* find(const QString& name) const;

    QByteArray m_data;
    quint32 m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    std::vector<quint8> m_owner; // which chain each sector belongs to (0 = none yet)
    QByteArray m_miniStream;
    std::vector<Entry> m_entries;
};

} // namespace hv
