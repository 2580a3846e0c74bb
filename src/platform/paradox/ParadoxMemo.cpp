/*
 * Finds one memo or BLOb value in the .mb bytes held in memory and returns a copy of it. The low
 * byte of the pointer selects between a block of its own and a piece of a shared block, and the
 * length from the table must agree with what the block says before anything is copied.
 */
#include "platform/paradox/ParadoxMemo.h"

#include "platform/paradox/ParadoxFormat.h"

namespace hv::paradox {

using namespace format;

std::optional<QByteArray> MemoFile::read(quint32 offsetAndIndex, quint32 length, QString* error) const {
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(m_name, why);
        return std::nullopt;
    };
    const qint64 size = m_data.size();
    const auto* u = reinterpret_cast<const uchar*>(m_data.constData());
    // The pointer 0x00012305 means piece 5 of the block at 0x12300. The block offset is 64 bits
    // wide, so the sums below cannot wrap.
    const int index = int(offsetAndIndex & 0xFF);
    const qint64 block = offsetAndIndex & 0xFFFFFF00u;
    // Block 0 is the file's own header.
    if (block < kMbChunk || block + 12 > size)
        return fail(QStringLiteral("a memo points to offset %1 outside the file").arg(block));
    const int type = u[block];
    if (index == 0xFF) {
        if (type != 2)
            return fail(QStringLiteral("a memo points to a block of type %1 at offset %2").arg(type).arg(block));
        // A single value has its length at byte 3 and its data from byte 9.
        const quint32 stored = le32(u + block + 3);
        if (stored != length)
            return fail(QStringLiteral("the memo at offset %1 is %2 bytes long, the table expects %3")
                            .arg(block)
                            .arg(stored)
                            .arg(length));
        if (block + 9 + qint64(length) > size)
            return fail(QStringLiteral("the memo at offset %1 runs past the end of the file").arg(block));
        return m_data.mid(block + 9, length);
    }
    if (type != 3)
        return fail(QStringLiteral("a memo points to a block of type %1 at offset %2").arg(type).arg(block));
    if (index >= 64)
        return fail(QStringLiteral("a memo points to piece %1 of the block at offset %2").arg(index).arg(block));
    // The pointer table starts at byte 12 with five bytes per piece, so piece 3 has its entry at
    // byte 27.
    const qint64 entry = block + 12 + 5 * index;
    if (entry + 5 > size)
        return fail(QStringLiteral("the memo block at offset %1 is truncated").arg(block));
    const qint64 start = qint64(u[entry]) * 16;
    const qint64 paragraphs = u[entry + 1];
    // The piece must take exactly as many 16-byte paragraphs as its length needs: 40 bytes fit 3,
    // not 2 or 4. A length of 0 is refused here.
    if (start == 0 || paragraphs == 0 || qint64(length) > paragraphs * 16 || qint64(length) <= (paragraphs - 1) * 16)
        return fail(
            QStringLiteral("piece %1 of the memo block at offset %2 does not match the table").arg(index).arg(block));
    // Two limits apply: the end of the file, and the end of the shared block, beyond which other
    // data would be returned.
    const qint64 end = block + start + qint64(length);
    if (end > size || start + qint64(length) > kMbChunk)
        return fail(
            QStringLiteral("piece %1 of the memo block at offset %2 runs past its block").arg(index).arg(block));
    return m_data.mid(block + start, length);
}

} // namespace hv::paradox
