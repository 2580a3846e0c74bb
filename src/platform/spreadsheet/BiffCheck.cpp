#include "platform/spreadsheet/BiffCheck.h"

#include <QtEndian>

#include <vector>

namespace hv {

namespace {

// freexl reserves 16 bytes per stated cell of a sheet; 4 million cells is far
// beyond any catalogue or price list and keeps that under 64 MB.
constexpr qint64 maxLegacyCells = 4 * 1000 * 1000;

quint16 u16(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<quint16>(d.constData() + at);
}
quint32 u32(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<quint32>(d.constData() + at);
}

bool isBof(quint16 type) {
    return type == 0x0809 || type == 0x0409 || type == 0x0209 || type == 0x0009;
}

struct Segment {
    qsizetype start, end; // byte offsets in the stream
};

// The strings of an SST record and its CONTINUE records. A string's characters
// may continue in the next record, which then starts with a new flags byte.
bool sstIsSound(const QByteArray& biff, const std::vector<Segment>& segments, quint32 count) {
    size_t seg = 0;
    qsizetype pos = segments.empty() ? 0 : segments[0].start;
    auto left = [&]() { return seg < segments.size() ? segments[seg].end - pos : 0; };
    auto nextSegment = [&]() {
        if (++seg >= segments.size())
            return false;
        pos = segments[seg].start;
        return true;
    };
    // Skips bytes that may run over record boundaries (rich-text runs, extended data).
    auto skip = [&](qint64 n) {
        while (n > 0) {
            if (left() == 0 && !nextSegment())
                return false;
            const qint64 step = std::min<qint64>(n, left());
            pos += step;
            n -= step;
        }
        return true;
    };
    for (quint32 i = 0; i < count; ++i) {
        if (left() == 0 && !nextSegment())
            return true; // fewer strings than announced: the rest are simply missing
        if (left() < 3)
            return false;
        const quint16 chars = u16(biff, pos);
        const quint8 flags = quint8(biff[pos + 2]);
        pos += 3;
        qint64 extra = 0;
        if (flags & 0x08) {
            if (left() < 2)
                return false;
            extra += 4 * qint64(u16(biff, pos));
            pos += 2;
        }
        if (flags & 0x04) {
            if (left() < 4)
                return false;
            extra += u32(biff, pos);
            pos += 4;
        }
        bool wide = flags & 0x01;
        qint64 remaining = chars;
        while (remaining > 0) {
            if (left() == 0) {
                if (!nextSegment() || left() < 1)
                    return false;
                wide = quint8(biff[pos]) & 0x01;
                ++pos;
                continue;
            }
            const qint64 take = std::min<qint64>(remaining, left() / (wide ? 2 : 1));
            if (take == 0)
                return false; // half a character
            pos += take * (wide ? 2 : 1);
            remaining -= take;
        }
        if (!skip(extra))
            return false;
    }
    return true;
}

} // namespace

bool checkBiffStream(const QByteArray& biff, ReadProblem& problem) {
    auto damaged = [&](const QString& why) { return problem.set(ReadProblem::Kind::Damaged, why); };
    int version = 0; // BIFF version of the first BOF, as freexl decides
    qint64 cells = 0;
    bool inSubstream = false;
    int dimensionsInSubstream = 0;
    for (qsizetype pos = 0; pos + 4 <= biff.size();) {
        const quint16 type = u16(biff, pos);
        const quint16 len = u16(biff, pos + 2);
        const qsizetype body = pos + 4;
        if (body + len > biff.size())
            break;
        pos = body + len;
        if (isBof(type)) {
            if (version == 0) {
                version = type == 0x0009 ? 2 : type == 0x0209 ? 3 : type == 0x0409 ? 4 : 8;
                if (type == 0x0809 && len >= 2 && u16(biff, body) == 0x0500)
                    version = 5;
            }
            inSubstream = true;
            dimensionsInSubstream = 0;
            continue;
        }
        if (!inSubstream)
            continue; // padding between or after the substreams
        if (len > (version == 8 ? 8224 : 2080))
            return damaged(QStringLiteral("Datensatz zu lang"));
        const bool biff8 = version == 8;
        // Character bytes of a string of `cch` characters with the given flags byte.
        auto chars = [&](qint64 cch, quint8 flags) { return biff8 && (flags & 0x01) ? 2 * cch : cch; };
        bool sound = true;
        switch (type) {
        case 0x000A: // EOF
            inSubstream = false;
            break;
        case 0x002F: // FILEPASS
            return problem.set(ReadProblem::Kind::Password);
        case 0x0000: // DIMENSIONS of BIFF2
        case 0x0200: // DIMENSIONS
            if (type == 0x0000 && version != 2)
                break;
            if (++dimensionsInSubstream > 1)
                return damaged(QStringLiteral("Blattgröße mehrfach angegeben"));
            if (type == 0x0200 && biff8 && len >= 12)
                cells += qint64(u32(biff, body + 4)) * u16(biff, body + 10);
            else if (len >= 8)
                cells += qint64(u16(biff, body + 2)) * u16(biff, body + 6);
            break;
        case 0x041E: // FORMAT (BIFF4 and later)
            if (biff8)
                sound = len >= 5 && 5 + chars(u16(biff, body + 2), quint8(biff[body + 4])) <= len;
            else
                sound = len >= 3 && 3 + qint64(quint8(biff[body + 2])) <= len;
            break;
        case 0x001E: // FORMAT (BIFF2, BIFF3)
            sound = version > 3 || (len >= 1 && 1 + qint64(quint8(biff[body])) <= len);
            break;
        case 0x0085: // BOUNDSHEET
            if (biff8)
                sound = len >= 8 && 8 + chars(quint8(biff[body + 6]), quint8(biff[body + 7])) <= len;
            else
                sound = len >= 7 && 7 + qint64(quint8(biff[body + 6])) <= len;
            break;
        case 0x0204: // LABEL
            if (biff8)
                sound = len >= 9 && 9 + chars(u16(biff, body + 6), quint8(biff[body + 8])) <= len;
            else
                sound = len >= 8 && 8 + qint64(u16(biff, body + 6)) <= len;
            break;
        case 0x0004: // LABEL of BIFF2
            sound = version != 2 || (len >= 8 && 8 + qint64(quint8(biff[body + 7])) <= len);
            break;
        case 0x00D6: // RSTRING
            sound = len >= 8 && 8 + qint64(u16(biff, body + 6)) <= len;
            break;
        case 0x00FC: { // SST and the CONTINUE records after it
            if (len < 8)
                return damaged(QStringLiteral("ungültige Texttabelle"));
            const quint32 count = u32(biff, body + 4);
            if (qint64(count) * 3 > biff.size())
                return damaged(QStringLiteral("ungültige Texttabelle"));
            std::vector<Segment> segments{{body + 8, body + len}};
            for (qsizetype next = pos; next + 4 <= biff.size() && u16(biff, next) == 0x003C;) {
                const qsizetype end = next + 4 + u16(biff, next + 2);
                if (end > biff.size())
                    break;
                segments.push_back({next + 4, end});
                next = end;
            }
            sound = sstIsSound(biff, segments, count);
            break;
        }
        default:
            break;
        }
        if (!sound)
            return damaged(
                QStringLiteral("Text länger als sein Datensatz (Datensatz %1)").arg(type, 4, 16, QLatin1Char('0')));
        if (cells > maxLegacyCells)
            return problem.set(ReadProblem::Kind::TooLarge, QStringLiteral("zu viele Zellen"));
    }
    return true;
}

} // namespace hv
