#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace hv::paradox {

// The .mb file of a table: memo and BLOb values too long for the record.
// Values are either alone in a block of their own (index 0xFF) or one of up to
// 64 pieces of a shared block, found through the block's pointer table.
class MemoFile {
public:
    MemoFile() = default;
    MemoFile(QByteArray data, QString fileName) : m_data(std::move(data)), m_name(std::move(fileName)) {}

    const QString& fileName() const { return m_name; }

    // The value a record's trailer points to (offset and index, length); an
    // empty optional with *error set when the pointer does not fit the file.
    std::optional<QByteArray> read(quint32 offsetAndIndex, quint32 length, QString* error) const;

private:
    QByteArray m_data;
    QString m_name;
};

} // namespace hv::paradox
