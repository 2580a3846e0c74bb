/*
 * Supplies the spreadsheet tests with input files built in memory and with an outside opinion from
 * Python. makeXlsx composes the XML parts of a workbook and hands them to makeZip;
 * makeCompoundFile lays out an old-style container byte by byte at fixed offsets. Because the
 * layout is fixed, tests can afterwards damage a chosen field, as patchZipEntrySize does for zip
 * sizes. The Python helpers return nothing when the interpreter cannot be used, so that a test can
 * skip and not fail.
 */
#include "SheetTestSupport.h"

#include "support/ExternalTools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include "platform/spreadsheet/ZipWriter.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace sheettest {

QString fixture(const QString& name) {
    return QDir(QStringLiteral(HV_FIXTURES "/spreadsheets")).filePath(name);
}

bool runningAsRoot() {
#ifdef Q_OS_UNIX
    // The effective user decides about file access, not the user who started the process.
    return geteuid() == 0;
#else
    return false;
#endif
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    // Opening for writing alone truncates an existing file. Success means that all bytes were
    // accepted, not just some.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray makeZip(const Parts& parts) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    hv::ZipWriter zip(buffer);
    for (const auto& [name, data] : parts)
        zip.addEntry(name, data);
    // The buffer is read only after finish() has succeeded; otherwise the caller gets an empty
    // array.
    return zip.finish() ? buffer.data() : QByteArray();
}

QByteArray makeXlsx(const QList<std::pair<QString, QString>>& sheets, const QString& sharedStringsXml,
                    const QString& stylesXml, const QString& workbookExtraXml, const QString& workbookPrXml) {
    const QString ns = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString rns = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    Parts parts;
    // The package relationships are the entry point: a reader follows them to xl/workbook.xml and
    // from there to the sheets.
    parts << std::pair{QStringLiteral("_rels/.rels"),
                       QStringLiteral("<?xml version=\"1.0\"?><Relationships "
                                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                      "<Relationship Id=\"rId1\" Type=\"%1/officeDocument\" "
                                      "Target=\"xl/workbook.xml\"/></Relationships>")
                           .arg(rns)
                           .toUtf8()};
    QString sheetList, rels;
    for (int i = 0; i < sheets.size(); ++i) {
        // Sheet i gets the id rId(i+1) here and again in the relationship below; the two must
        // agree or the sheet cannot be found. Names go in unescaped, so a caller must pass text
        // that is valid inside an XML attribute.
        sheetList +=
            QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(sheets[i].first).arg(i + 1);
        rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                    .arg(i + 1)
                    .arg(rns);
        // Passing both values in one arg() call replaces them together, so a percent sign followed
        // by a digit in the sheet body is left alone.
        parts << std::pair{QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                           QStringLiteral("<?xml version=\"1.0\"?><worksheet xmlns=\"%1\">%2</worksheet>")
                               .arg(ns, sheets[i].second)
                               .toUtf8()};
    }
    if (!sharedStringsXml.isEmpty()) {
        rels += QStringLiteral("<Relationship Id=\"rIdS\" Type=\"%1/sharedStrings\" Target=\"sharedStrings.xml\"/>")
                    .arg(rns);
        parts << std::pair{
            QStringLiteral("xl/sharedStrings.xml"),
            QStringLiteral("<?xml version=\"1.0\"?><sst xmlns=\"%1\">%2</sst>").arg(ns, sharedStringsXml).toUtf8()};
    }
    if (!stylesXml.isEmpty()) {
        // The leading slash makes this target absolute within the package, while the others are
        // relative to xl/. Readers have to resolve both forms.
        rels += QStringLiteral("<Relationship Id=\"rIdT\" Type=\"%1/styles\" Target=\"/xl/styles.xml\"/>").arg(rns);
        parts << std::pair{QStringLiteral("xl/styles.xml"),
                           QStringLiteral("<?xml version=\"1.0\"?><styleSheet xmlns=\"%1\">%2</styleSheet>")
                               .arg(ns, stylesXml)
                               .toUtf8()};
    }
    // The order of elements matters in workbook.xml: properties stand before the sheets, extras
    // such as defined names after them.
    parts << std::pair{
        QStringLiteral("xl/workbook.xml"),
        QStringLiteral("<?xml version=\"1.0\"?><workbook xmlns=\"%1\" xmlns:r=\"%2\">%3<sheets>%4</sheets>%5"
                       "</workbook>")
            .arg(ns, rns, workbookPrXml, sheetList, workbookExtraXml)
            .toUtf8()};
    // Written last because the shared strings and styles above may still have added relationships.
    parts << std::pair{QStringLiteral("xl/_rels/workbook.xml.rels"),
                       QStringLiteral("<?xml version=\"1.0\"?><Relationships "
                                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">%1"
                                      "</Relationships>")
                           .arg(rels)
                           .toUtf8()};
    return makeZip(parts);
}

void patchZipEntrySize(QByteArray& zip, const QString& name, quint32 size) {
    const QByteArray n = name.toUtf8();
    char* d = zip.data();
    // Headers are found by trying every byte offset for their signatures. The 46 is the fixed
    // length of a central header; a local header is 30 bytes long but is followed by the central
    // directory, so the bound does not cut one off.
    for (qsizetype i = 0; i + 46 <= zip.size(); ++i) {
        const quint32 sig = qFromLittleEndian<quint32>(d + i);
        // In a local header the name length is at 26, the name at 30 and the uncompressed size at
        // 22; in a central header they are at 28, 46 and 24. Only the size is overwritten, so
        // nothing moves and the compressed data stays as it was.
        if (sig == 0x04034b50 && i + 30 + n.size() <= zip.size()) {
            const quint16 len = qFromLittleEndian<quint16>(d + i + 26);
            if (len == n.size() && QByteArray(d + i + 30, len) == n)
                qToLittleEndian<quint32>(size, d + i + 22);
        } else if (sig == 0x02014b50) {
            const quint16 len = qFromLittleEndian<quint16>(d + i + 28);
            if (len == n.size() && i + 46 + len <= zip.size() && QByteArray(d + i + 46, len) == n)
                qToLittleEndian<quint32>(size, d + i + 24);
        }
    }
}

QByteArray makeCompoundFile(const Parts& streams) {
    constexpr int S = 512;
    QList<QByteArray> bodies;
    for (const auto& [name, data] : streams) {
        QByteArray b = data;
        // Streams below the 4096-byte cutoff would belong in the mini stream, so short ones are
        // padded with zeros up to it.
        if (b.size() < 4096)
            b.append(QByteArray(4096 - b.size(), '\0'));
        bodies << b;
    }
    QByteArray header(S, '\0');
    memcpy(header.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    auto put16 = [](QByteArray& a, int at, quint16 v) { qToLittleEndian<quint16>(v, a.data() + at); };
    auto put32 = [](QByteArray& a, int at, quint32 v) { qToLittleEndian<quint32>(v, a.data() + at); };
    put16(header, 24, 0x3E);
    put16(header, 26, 3);
    put16(header, 28, 0xFFFE);
    // Sector sizes are stored as powers of two: 9 gives the 512 bytes of S, 6 gives 64 for mini
    // sectors.
    put16(header, 30, 9);
    put16(header, 32, 6);
    put32(header, 44, 1);          // one FAT sector
    put32(header, 48, 1);          // directory at sector 1
    put32(header, 56, 4096);       // mini stream cutoff
    put32(header, 60, 0xFFFFFFFE); // no mini FAT
    put32(header, 68, 0xFFFFFFFE); // no DIFAT chain
    // The header lists up to 109 FAT sectors. The first slot names sector 0 and the rest are
    // marked unused, filling the header exactly to byte 512.
    for (int i = 0; i < 109; ++i)
        put32(header, 76 + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);

    // All entries start as free (0xFFFFFFFF). Entry 0 then marks the FAT's own sector and entry 1
    // ends the one-sector directory chain. One FAT sector has 128 entries, so the streams together
    // may take at most 126 sectors.
    QByteArray fat(S, '\xFF');
    put32(fat, 0, 0xFFFFFFFD);
    put32(fat, 4, 0xFFFFFFFE);
    QByteArray dir(S, '\0');
    auto entry = [&](int index, const QString& name, int type, quint32 start, quint32 size) {
        const int at = index * 128;
        for (int i = 0; i < name.size(); ++i)
            put16(dir, at + 2 * i, name[i].unicode());
        // The length counts bytes and includes the terminating zero: "Workbook" gives 2 * 8 + 2 =
        // 18.
        put16(dir, at + 64, quint16(2 * name.size() + 2));
        dir[at + 66] = char(type);
        put32(dir, at + 68, 0xFFFFFFFF);
        put32(dir, at + 72, 0xFFFFFFFF);
        put32(dir, at + 76, type == 5 && streams.size() > 0 ? 1 : 0xFFFFFFFF);
        put32(dir, at + 116, start);
        put32(dir, at + 120, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, 0xFFFFFFFE, 0);
    quint32 next = 2;
    QByteArray body;
    // A directory sector holds four entries of 128 bytes: the root and at most three streams.
    for (int k = 0; k < streams.size() && k < 3; ++k) {
        // Rounded up to whole sectors: 4096 bytes take 8, 4097 bytes take 9.
        const quint32 sectors = quint32((bodies[k].size() + S - 1) / S);
        entry(k + 1, streams[k].first, 2, next, quint32(bodies[k].size()));
        // Each sector points to the following one and the last gets the end mark. A first stream
        // of 4096 bytes runs from 2 to 9.
        for (quint32 s = 0; s < sectors; ++s)
            put32(fat, int(4 * (next + s)), s + 1 < sectors ? next + s + 1 : 0xFFFFFFFE);
        next += sectors;
        QByteArray padded = bodies[k];
        padded.append(QByteArray(int(sectors * S - padded.size()), '\0'));
        body += padded;
    }
    // With the header taking one sector's length, sector n starts at 512 * (n + 1).
    return header + fat + dir + body;
}

std::optional<QString> runOpenpyxl(const QString& script, const QStringList& args) {
    const auto r = hvtest::runOpenpyxl(script, args);
    if (!r)
        return std::nullopt;
    return r->out + r->err;
}

std::optional<QString> runPython(const QString& script, const QStringList& args) {
    // The system's own first: version managers put slow wrappers on the path.
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), script} + args);
    // Failing to start counts as having no Python. Once started, the script has two minutes, and
    // whatever it has written by then is returned.
    if (!p.waitForStarted(30000))
        return std::nullopt;
    p.waitForFinished(120000);
    // Standard error is appended, so a traceback appears in the text that the test compares or
    // prints.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace sheettest
