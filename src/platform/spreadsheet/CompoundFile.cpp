/*
 * Reads a compound file held in memory and builds a new one around a single stream. parse() has to
 * succeed before stream() is of use: it reads the header, the FAT and the directory in that order,
 * each step relying on the tables filled before it. Regular sector chains are followed through
 * m_fat, while m_owner records what has claimed a sector, so loops and overlaps show up as damage.
 * Large streams get their chain during parse(); small ones are followed through m_miniFat when
 * stream() asks. wrap() is static and uses none of this state.
 */
#include "platform/spreadsheet/CompoundFile.h"

#include <QtEndian>

#include <cstring>

namespace hv {

namespace {

constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 miniSectorSize = 64;

// Owners of sectors, for the double-use check.
enum Owner : quint8 { None, Difat, Fat, Directory, MiniFat, MiniStream, Stream };

quint16 u16(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<quint16>(d.constData() + at);
}
quint32 u32(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<quint32>(d.constData() + at);
}

} // namespace

// Follows the FAT from `start`, claiming each sector for `owner` and appending it to `chain`. A
// loop runs into a sector it has claimed itself, so the walk ends after at most m_sectorCount
// steps. A start of endOfChain gives an empty chain and succeeds, which is why callers that know a
// size compare it with the chain length afterwards.
bool CompoundFile::walk(quint32 start, quint8 owner, std::vector<quint32>& chain, ReadProblem& problem) {
    for (quint32 s = start; s != endOfChain;) {
        if (s >= m_sectorCount || s >= m_fat.size())
            return problem.set(ReadProblem::Kind::Damaged,
                               QStringLiteral("Sektorkette verweist außerhalb der Datei (Sektor %1)").arg(s));
        if (m_owner[s] != None)
            return problem.set(ReadProblem::Kind::Damaged, QStringLiteral("Sektor %1 ist doppelt belegt").arg(s));
        m_owner[s] = owner;
        chain.push_back(s);
        s = m_fat[s];
    }
    return true;
}

// Never returns more than the chain can hold, so a caller that needs exactly `size` bytes must
// check the chain length first.
QByteArray CompoundFile::readSectors(const std::vector<quint32>& chain, quint64 size) const {
    QByteArray out(qsizetype(std::min<quint64>(size, quint64(chain.size()) * m_sectorSize)), '\0');
    qsizetype pos = 0;
    for (quint32 s : chain) {
        if (pos >= out.size())
            break;
        // The header fills the place of one sector, so sector 0 starts at m_sectorSize: with
        // 512-byte sectors, sector 2 starts at 1536.
        const qint64 offset = (qint64(s) + 1) * m_sectorSize;
        const qint64 avail = std::min<qint64>({qint64(m_sectorSize), m_data.size() - offset, out.size() - pos});
        if (avail > 0)
            memcpy(out.data() + pos, m_data.constData() + offset, size_t(avail));
        pos += m_sectorSize; // a short last sector of a truncated file reads as zeros
    }
    return out;
}

// Expects a fresh object, since the FAT, the mini FAT and the entries are appended to and not
// cleared first.
bool CompoundFile::parse(const QByteArray& data, ReadProblem& problem) {
    auto damaged = [&](const QString& why) { return problem.set(ReadProblem::Kind::Damaged, why); };
    m_data = data;
    // 512 bytes cover every header read below; the last FAT number sits at 76 + 4 * 108 = 508 and
    // ends at 512.
    if (data.size() < 512 || memcmp(data.constData(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
        return damaged(QStringLiteral("kein gültiger Dateikopf"));
    const quint16 major = u16(data, 26);
    const quint16 shift = u16(data, 30);
    // Sectors are 512 (shift 9) or 4096 bytes (shift 12); the mini shift must be 6 because
    // miniSectorSize is fixed at 64.
    if (u16(data, 28) != 0xFFFE || (shift != 9 && shift != 12) || u16(data, 32) != 6)
        return damaged(QStringLiteral("kein gültiger Dateikopf"));
    m_sectorSize = 1u << shift;
    if (data.size() <= qsizetype(m_sectorSize))
        return damaged(QStringLiteral("Datei abgeschnitten"));
    // Rounded up so that a cut-off last sector still counts: 1300 bytes with 512-byte sectors
    // leave 788 after the header, which makes 2 sectors.
    m_sectorCount = quint32((data.size() - m_sectorSize + m_sectorSize - 1) / m_sectorSize);
    m_owner.assign(m_sectorCount, None);
    const quint32 perSector = m_sectorSize / 4;

    const quint32 fatCount = u32(data, 44);
    const quint32 firstDirectory = u32(data, 48);
    m_miniCutoff = u32(data, 56);
    const quint32 firstMiniFat = u32(data, 60);
    quint32 difatSector = u32(data, 68);
    const quint32 difatCount = u32(data, 72);
    // These limits also bound the loops and the reserve() below by the size of the file, whatever
    // counts the header claims.
    if (fatCount == 0 || fatCount > m_sectorCount || difatCount > m_sectorCount)
        return damaged(QStringLiteral("ungültige Sektortabelle"));

    // Sector numbers of the FAT: 109 in the header, the rest in the DIFAT chain.
    std::vector<quint32> fatSectors;
    for (quint32 i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(u32(data, 76 + 4 * i));
    // Entered only when the header's 109 numbers are not enough. The last number of a DIFAT sector
    // links to the next one, so a 512-byte sector yields 127 FAT numbers and one link.
    for (quint32 n = 0; fatSectors.size() < fatCount; ++n) {
        if (n >= difatCount || difatSector >= m_sectorCount || m_owner[difatSector] != None)
            return damaged(QStringLiteral("ungültige Sektortabelle"));
        m_owner[difatSector] = Difat;
        const QByteArray sec = readSectors({difatSector}, m_sectorSize);
        for (quint32 i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(sec, 4 * i));
        difatSector = u32(sec, 4 * (perSector - 1));
    }
    m_fat.reserve(size_t(fatCount) * perSector);
    // The order of fatSectors matters: the sectors are joined so that m_fat[s] is the successor of
    // sector s.
    for (quint32 s : fatSectors) {
        if (s >= m_sectorCount || m_owner[s] != None)
            return damaged(QStringLiteral("ungültige Sektortabelle"));
        m_owner[s] = Fat;
        const QByteArray sec = readSectors({s}, m_sectorSize);
        for (quint32 i = 0; i < perSector; ++i)
            m_fat.push_back(u32(sec, 4 * i));
    }

    std::vector<quint32> dirChain;
    if (!walk(firstDirectory, Directory, dirChain, problem))
        return false;
    const QByteArray dir = readSectors(dirChain, quint64(dirChain.size()) * m_sectorSize);
    // Entries are found by name later, not by directory index, so leaving out unused ones does no
    // harm even though it shifts positions in m_entries.
    for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
        Entry e;
        e.type = uchar(dir[at + 66]);
        const quint16 nameBytes = u16(dir, at + 64);
        if (e.type == 0 || nameBytes > 64)
            continue;
        // nameBytes includes the two-byte terminator: 10 bytes give i = 0, 2, 4, 6, hence four
        // characters. A length of 0 gives an empty name.
        for (qsizetype i = 0; i + 1 < nameBytes - 1; i += 2)
            e.name += QChar(u16(dir, at + i));
        e.start = u32(dir, at + 116);
        // Version 3 files may hold garbage in the high half of the size.
        e.size = major == 3 ? quint64(u32(dir, at + 120)) : qFromLittleEndian<quint64>(dir.constData() + at + 120);
        // Bounds every later allocation and narrowing cast that uses an entry's size.
        if (e.size > quint64(data.size()))
            return damaged(QStringLiteral("Datenstrom %1 länger als die Datei").arg(e.name));
        m_entries.push_back(std::move(e));
    }
    if (m_entries.empty() || m_entries.front().type != 5)
        return damaged(QStringLiteral("Stammeintrag fehlt"));

    std::vector<quint32> miniFatChain;
    if (firstMiniFat != endOfChain && firstMiniFat != freeSector) {
        if (!walk(firstMiniFat, MiniFat, miniFatChain, problem))
            return false;
        const QByteArray mf = readSectors(miniFatChain, quint64(miniFatChain.size()) * m_sectorSize);
        for (qsizetype at = 0; at + 4 <= mf.size(); at += 4)
            m_miniFat.push_back(u32(mf, at));
    }
    // The root entry's own data is the mini stream, the shared storage of all small streams. The
    // reference stays valid because no entry is added from here on.
    Entry& root = m_entries.front();
    if (root.size > 0) {
        if (!walk(root.start, MiniStream, root.chain, problem))
            return false;
        if (quint64(root.chain.size()) * m_sectorSize < root.size)
            return damaged(QStringLiteral("Mini-Datenstrom zu kurz"));
        m_miniStream = readSectors(root.chain, root.size);
    }
    // Walking every large stream now, not on request, lets the ownership check find a sector
    // shared by two of them. The size test must match the one in stream(), which relies on e.chain
    // being filled.
    for (Entry& e : m_entries) {
        if (e.type != 2 || e.size < m_miniCutoff)
            continue;
        if (!walk(e.start, Stream, e.chain, problem))
            return false;
        if (quint64(e.chain.size()) * m_sectorSize < e.size)
            return damaged(QStringLiteral("Datenstrom %1 zu kurz").arg(e.name));
    }
    return true;
}

// Looks at names only, ignoring the storage a stream lies in; with equal names the first in
// directory order wins.
const CompoundFile::Entry* CompoundFile::find(const QString& name) const {
    for (const Entry& e : m_entries)
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool CompoundFile::hasStream(const QString& name) const {
    return find(name) != nullptr;
}

std::optional<QByteArray> CompoundFile::stream(const QString& name, ReadProblem& problem) const {
    const Entry* e = find(name);
    if (!e) {
        problem.set(ReadProblem::Kind::NotWorkbook);
        return std::nullopt;
    }
    if (e->size >= m_miniCutoff)
        return readSectors(e->chain, e->size);

    // Small streams live in 64-byte sectors of the mini stream.
    const quint64 miniCount = (quint64(m_miniStream.size()) + miniSectorSize - 1) / miniSectorSize;
    // Stops a looping chain. A chain that ends too early fails the range check instead, since
    // endOfChain is above any valid index.
    std::vector<bool> seen(size_t(miniCount), false);
    QByteArray out;
    out.reserve(qsizetype(e->size));
    for (quint32 s = e->start; quint64(out.size()) < e->size;) {
        if (s >= miniCount || s >= m_miniFat.size() || seen[s]) {
            problem.set(ReadProblem::Kind::Damaged, QStringLiteral("Datenstrom %1 ist beschädigt").arg(name));
            return std::nullopt;
        }
        seen[s] = true;
        const qsizetype offset = qsizetype(s) * miniSectorSize;
        // The last piece is cut to the size: a 100-byte stream takes 64 bytes and then 36.
        out.append(m_miniStream.mid(offset, qsizetype(std::min<quint64>(miniSectorSize, e->size - out.size()))));
        s = m_miniFat[s];
    }
    return out;
}

// Lays the file out as header, FAT sectors, directory sector, data sectors. 10000 bytes need 3
// data sectors, giving FAT 0, directory 1 and data 2 to 4.
QByteArray CompoundFile::wrap(const QString& streamName, const QByteArray& data) {
    constexpr qsizetype S = 4096;
    constexpr quint32 perFat = S / 4;
    constexpr quint32 fatSect = 0xFFFFFFFD;
    // Must agree with the cutoff written at offset 56, because a reader decides by size alone
    // whether a stream lies in the mini stream.
    const bool small = data.size() < 4096;
    const quint32 dataSectors = small ? 2 : quint32((data.size() + S - 1) / S); // small: mini FAT + mini stream
    quint32 fatSectors = 1;
    // The FAT also has to describe itself and the directory: 1022 data sectors still fit one FAT
    // sector (1 + 1 + 1022 = 1024), 1023 need a second.
    while (quint64(fatSectors) * perFat < quint64(fatSectors) + 1 + dataSectors)
        ++fatSectors;
    const quint32 directory = fatSectors;
    const quint32 first = fatSectors + 1;
    const quint32 total = first + dataSectors;

    QByteArray out(qsizetype(total + 1) * S, '\0');
    char* d = out.data();
    auto put16 = [&](qsizetype at, quint16 v) { qToLittleEndian<quint16>(v, d + at); };
    auto put32 = [&](qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, d + at); };
    auto sector = [&](quint32 s) { return qsizetype(s + 1) * S; };

    memcpy(d, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(24, 0x3E);
    put16(26, 4);
    put16(28, 0xFFFE);
    put16(30, 12);
    put16(32, 6);
    put32(40, 1);
    put32(44, fatSectors);
    put32(48, directory);
    put32(56, 4096);
    put32(60, small ? first : endOfChain);
    put32(64, small ? 1 : 0);
    put32(68, endOfChain);
    for (quint32 i = 0; i < 109; ++i)
        put32(76 + 4 * i, i < fatSectors ? i : freeSector);

    auto fat = [&](quint32 index, quint32 value) { put32(sector(index / perFat) + 4 * (index % perFat), value); };
    // Everything is marked free first; the used sectors are then overwritten, so this loop has to
    // stay ahead of the others.
    for (quint32 i = 0; i < fatSectors * perFat; ++i)
        fat(i, freeSector);
    for (quint32 i = 0; i < fatSectors; ++i)
        fat(i, fatSect);
    fat(directory, endOfChain);
    // In the small case both sectors are chains of length one (mini FAT, mini stream); otherwise
    // all data sectors form one consecutive chain.
    for (quint32 i = 0; i < dataSectors; ++i)
        fat(first + i, small || i + 1 == dataSectors ? endOfChain : first + i + 1);

    // Writes one 128-byte directory entry. The name is cut to 31 characters, leaving room for the
    // terminator within 64 bytes; the terminator itself comes from the zero-filled buffer.
    auto entry = [&](int index, const QString& name, quint8 type, quint32 start, quint64 size, quint32 child) {
        const qsizetype at = sector(directory) + 128 * index;
        for (qsizetype i = 0; i < name.size() && i < 31; ++i)
            put16(at + 2 * i, name[i].unicode());
        put16(at + 64, quint16(2 * std::min<qsizetype>(name.size(), 31) + 2));
        d[at + 66] = char(type);
        d[at + 67] = 1; // black
        put32(at + 68, freeSector);
        put32(at + 72, freeSector);
        put32(at + 76, child);
        put32(at + 116, start);
        qToLittleEndian<quint64>(size, d + at + 120);
    };
    // Unused entries need the "none" value in their link fields, as a zero there would point to
    // entry 0, the root.
    for (int i = 2; i < int(S / 128); ++i)
        for (int k : {68, 72, 76})
            put32(sector(directory) + 128 * i + k, freeSector);
    if (small) {
        // Mini FAT in the first data sector, the mini stream in the second.
        const quint32 miniSectors = quint32((data.size() + miniSectorSize - 1) / miniSectorSize);
        // For 100 bytes, mini sector 0 links to 1, 1 ends the chain and the rest are free. Small
        // data needs at most 64 mini sectors, so one sector each is enough for the table and the
        // stream.
        for (quint32 i = 0; i < perFat; ++i)
            put32(sector(first) + 4 * i, i + 1 < miniSectors ? i + 1 : i < miniSectors ? endOfChain : freeSector);
        memcpy(d + sector(first + 1), data.constData(), size_t(data.size()));
        entry(0, QStringLiteral("Root Entry"), 5, first + 1, quint64(miniSectors) * miniSectorSize, 1);
        // Empty data occupies no mini sector, so its chain ends before it starts.
        entry(1, streamName, 2, miniSectors ? 0 : endOfChain, quint64(data.size()), freeSector);
    } else {
        memcpy(d + sector(first), data.constData(), size_t(data.size()));
        entry(0, QStringLiteral("Root Entry"), 5, endOfChain, 0, 1);
        entry(1, streamName, 2, first, quint64(data.size()), freeSector);
    }
    return out;
}

} // namespace hv
