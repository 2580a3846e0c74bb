/*
 * Builds a Paradox table in memory and writes it to disk in one go. create checks the fields and
 * lays out the record, appendRow encodes each row into a fixed-size record at the end of one byte
 * array, and finish cuts that array into blocks behind a header and saves the .db and, for a keyed
 * table, the .px. The three share one State; without it, or once it is marked finished, appendRow
 * and finish refuse. A failure leaves its reason in m_error, which a later successful appendRow
 * does not clear.
 */
#include "platform/paradox/ParadoxWriter.h"

#include "platform/paradox/ParadoxFiles.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/ParadoxHeaderBuilder.h"
#include "platform/paradox/ParadoxIndex.h"
#include "platform/paradox/ParadoxValueEncoder.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <cstring>

namespace hv::paradox {

using namespace format;

namespace {

// Compared with the name's QString length, before it is encoded in the code page.
constexpr int kMaxFieldNameLength = 25;

} // namespace

// offsets and names run parallel to fields: entry i belongs to field i. recordSize is the sum of
// the stored field sizes, keySize the part of it taken by the key fields at the front.
struct ParadoxWriter::State {
    QString path;
    QList<FieldDef> fields;
    QList<int> offsets;
    Options options;
    int recordSize = 0;
    int keySize = 0;
    QByteArray records; // accepted rows, back to back
    qint64 rows = 0;
    qint64 rowNumber = 0; // rows offered, refused ones included
    // Highest number handed out or stored so far; a blank field gets the next one.
    qint64 autoIncrement = 0;
    // Key bytes of the last accepted row; meaningful only once rows is above 0.
    QByteArray lastKey;
    QList<QByteArray> names;
    QByteArray tableName;
    bool finished = false;

    // Why the value cannot be stored; empty when it was written to p.
    QString encode(const FieldDef& f, const QVariant& v, uchar* p);
};

QString ParadoxWriter::State::encode(const FieldDef& f, const QVariant& v, uchar* p) {
    if (isBlankValue(v)) {
        if (f.type == FieldType::AutoIncrement) {
            // Tested before the increment so that the cast to qint32 cannot overflow: 2147483647
            // is still handed out, the next blank is refused.
            if (autoIncrement >= 0x7fffffff)
                return QStringLiteral("no autoincrement number is left");
            writeLong(p, qint32(++autoIncrement));
        }
        return {}; // blank: the bytes stay zero
    }
    const QString why = encodeFieldValue(f, v, options.codepage, p);
    // An explicit number pushes the counter up, read back from the stored bytes. After 3, a given
    // 10 makes the next blank 11, while a given 2 changes nothing.
    if (why.isEmpty() && f.type == FieldType::AutoIncrement)
        autoIncrement = qMax<qint64>(autoIncrement, readLong(p));
    return why;
}

ParadoxWriter::ParadoxWriter() = default;
ParadoxWriter::~ParadoxWriter() = default;

qint64 ParadoxWriter::rowCount() const {
    return m_state ? m_state->rows : 0;
}

bool ParadoxWriter::create(const QString& path, const QList<FieldDef>& fields, const Options& options) {
    // Dropped before any check, so after a failed create there is no state and appendRow and
    // finish refuse; rows of an unfinished table are lost as well.
    m_state.reset();
    m_error.clear();
    const QString shownPath = QDir::toNativeSeparators(path);
    // Returns false so that each check can set the message and leave in one statement.
    auto fail = [&](const QString& why) {
        m_error = QStringLiteral("%1: %2").arg(shownPath, why);
        return false;
    };
    if (!isSupportedCodepage(options.codepage))
        return fail(QStringLiteral("code page %1 is not supported").arg(options.codepage));
    const QFileInfo fi(path);
    if (!fi.dir().exists())
        return fail(QStringLiteral("the folder does not exist"));
    if (!options.overwrite && !filesNamedLike(fi.path(), fi.fileName()).isEmpty())
        return fail(QStringLiteral("the table already exists"));
    if (fields.isEmpty() || fields.size() > 255)
        return fail(QStringLiteral("a table needs 1 to 255 fields, not %1").arg(fields.size()));
    if (options.keyFieldCount < 0 || options.keyFieldCount > fields.size())
        return fail(
            QStringLiteral("%1 key fields for a table of %2 fields").arg(options.keyFieldCount).arg(fields.size()));

    // Filled locally and moved to m_state only after the last check has passed.
    auto state = std::make_unique<State>();
    state->path = path;
    state->fields = fields;
    state->options = options;
    QStringList seen;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        const QString what = QStringLiteral("field %1 (\"%2\")").arg(i + 1).arg(f.name);
        if (f.name.trimmed().isEmpty())
            return fail(QStringLiteral("field %1 has no name").arg(i + 1));
        if (f.name.size() > kMaxFieldNameLength)
            return fail(
                QStringLiteral("%1: a field name may have at most %2 characters").arg(what).arg(kMaxFieldNameLength));
        // Names differing only in case count as the same: "Name" and "NAME" cannot share a table.
        if (seen.contains(f.name, Qt::CaseInsensitive))
            return fail(QStringLiteral("%1: the name is used twice").arg(what));
        seen << f.name;
        const std::optional<QByteArray> name = encodeCodepage(f.name, options.codepage);
        if (!name || name->contains('\0'))
            return fail(
                QStringLiteral("%1: the name cannot be stored in code page %2").arg(what).arg(options.codepage));
        state->names << *name;
        if (f.type == FieldType::Alpha && (f.size < 1 || f.size > 255))
            return fail(QStringLiteral("%1: an Alpha field holds 1 to 255 characters, not %2").arg(what).arg(f.size));
        if (f.type == FieldType::Bytes && (f.size < 1 || f.size > 255))
            return fail(QStringLiteral("%1: a Bytes field holds 1 to 255 bytes, not %2").arg(what).arg(f.size));
        if (f.type == FieldType::Bcd && (f.size < 0 || f.size > 32))
            return fail(QStringLiteral("%1: a BCD field keeps 0 to 32 decimals, not %2").arg(what).arg(f.size));
        // A size above 0 for each field also keeps recordSize above 0, which finish relies on when
        // it divides by it.
        const int size = storedFieldSize(f);
        if (size == 0)
            return fail(QStringLiteral("%1: fields of type %2 cannot be written").arg(what, fieldTypeName(f.type)));
        // Fields lie back to back: sizes 10, 4 and 8 give offsets 0, 10 and 14 and a record of 22
        // bytes. With two key fields keySize is 14, so the key is simply the first 14 bytes of the
        // record.
        state->offsets << state->recordSize;
        state->recordSize += size;
        if (i < options.keyFieldCount)
            state->keySize += size;
    }
    // One record must fit the largest block, 32 KB less its header; finish can then always find a
    // block size that holds at least one.
    if (state->recordSize > 32768 - kBlockHeaderSize)
        return fail(QStringLiteral("the records would be %1 bytes long, more than a Paradox table holds")
                        .arg(state->recordSize));
    const QString tableName = options.tableName.isEmpty() ? fi.fileName() : options.tableName;
    // A table name the code page cannot hold does not stop the table; a fixed name takes its
    // place.
    state->tableName = encodeCodepage(tableName, options.codepage).value_or(QByteArrayLiteral("table.db"));
    m_state = std::move(state);
    return true;
}

bool ParadoxWriter::appendRow(const QVariantList& values) {
    if (!m_state || m_state->finished) {
        m_error = QStringLiteral("no table is being written");
        return false;
    }
    State& s = *m_state;
    // Counted before any check, so the number in a message is the row's position in the caller's
    // input, not in the table.
    const qint64 rowNumber = ++s.rowNumber;
    const QString shownPath = QDir::toNativeSeparators(s.path);
    if (values.size() != s.fields.size()) {
        m_error = QStringLiteral("%1: row %2 has %3 values, the table has %4 fields")
                      .arg(shownPath)
                      .arg(rowNumber)
                      .arg(values.size())
                      .arg(s.fields.size());
        return false;
    }
    // encode may advance the counter before a later field, or the key check, refuses the row.
    // Restoring it means a refused row uses up no number.
    const qint64 autoIncrementBefore = s.autoIncrement;
    // Zero bytes are how a blank is stored, so encode can leave blank fields untouched.
    QByteArray record(s.recordSize, '\0');
    auto* p = reinterpret_cast<uchar*>(record.data());
    for (int i = 0; i < s.fields.size(); ++i) {
        const QString why = s.encode(s.fields[i], values[i], p + s.offsets[i]);
        if (!why.isEmpty()) {
            s.autoIncrement = autoIncrementBefore;
            m_error =
                QStringLiteral("%1: row %2, field \"%3\": %4").arg(shownPath).arg(rowNumber).arg(s.fields[i].name, why);
            return false;
        }
    }
    if (s.keySize > 0) {
        // Stored keys sort by their bytes: numbers are kept in an order-preserving form.
        const QByteArray key = record.left(s.keySize);
        // Comparing with the previous key is enough: accepted keys rise strictly, so a duplicate
        // anywhere earlier would also fail here. Equal keys give 0 and are refused too. The first
        // row has nothing to compare with.
        if (s.rows > 0 && std::memcmp(s.lastKey.constData(), key.constData(), size_t(s.keySize)) >= 0) {
            s.autoIncrement = autoIncrementBefore;
            QStringList keyText;
            for (int i = 0; i < s.options.keyFieldCount; ++i)
                keyText << values[i].toString();
            const bool same = s.lastKey == key;
            m_error = QStringLiteral("%1: row %2: the key (%3) %4; rows of a keyed table must come in key order")
                          .arg(shownPath)
                          .arg(rowNumber)
                          .arg(keyText.join(QStringLiteral(", ")),
                               same ? QStringLiteral("is the same as in the previous row")
                                    : QStringLiteral("comes before the key of the previous row"));
            return false;
        }
        s.lastKey = key;
    }
    s.records += record;
    ++s.rows;
    return true;
}

bool ParadoxWriter::finish() {
    if (!m_state || m_state->finished) {
        m_error = QStringLiteral("no table is being written");
        return false;
    }
    State& s = *m_state;
    // Set before anything can fail, so a failed finish cannot be repeated; the table must be
    // created and filled again.
    s.finished = true;
    const QString shownPath = QDir::toNativeSeparators(s.path);
    const bool keyed = s.options.keyFieldCount > 0;

    // Smallest block that takes every row within the 65535 blocks a table may
    // have; for keyed tables preferably one whose index fits a single block.
    int blockKb = 0;
    // Pass 0 insists on a single-block index for keyed tables, pass 1 drops that wish. For unkeyed
    // tables both passes test the same, so the second finds nothing new.
    for (int pass = 0; pass < 2 && blockKb == 0; ++pass) {
        for (int kb : {4, 16, 32}) {
            // Records do not cross blocks, so the division rounds down. A 5000-byte record gives 0
            // for 4 KB and moves on to 16 KB.
            const qint64 perBlock = (kb * 1024 - kBlockHeaderSize) / s.recordSize;
            if (perBlock < 1)
                continue;
            // Rounded up: 10 rows at 4 per block need (10 + 3) / 4 = 3 blocks. No rows need 0
            // blocks, so an empty table takes the 4 KB size.
            const qint64 blocks = (s.rows + perBlock - 1) / perBlock;
            // Index entries hold block numbers as shorts.
            if (blocks > (keyed ? 32767 : 65535))
                continue;
            // An index entry takes the key plus 6 bytes; one block of up to 32 KB must hold an
            // entry for each data block.
            if (keyed && pass == 0 && blocks > (32768 - kBlockHeaderSize) / (s.keySize + 6))
                continue;
            blockKb = kb;
            break;
        }
    }
    if (blockKb == 0) {
        m_error = QStringLiteral("%1: %2 rows are more than one Paradox table holds").arg(shownPath).arg(s.rows);
        return false;
    }
    const int blockSize = blockKb * 1024;
    const int perBlock = (blockSize - kBlockHeaderSize) / s.recordSize;
    const int blockCount = int((s.rows + perBlock - 1) / perBlock);

    HeaderFacts facts;
    facts.keyed = keyed;
    facts.recordSize = s.recordSize;
    facts.blockKb = blockKb;
    facts.recordCount = s.rows;
    facts.blockCount = blockCount;
    // Block numbers start at 1; 0 stands for no block, as in an empty table.
    facts.firstBlock = blockCount > 0 ? 1 : 0;
    facts.lastBlock = blockCount;
    for (const FieldDef& f : s.fields)
        facts.fields << qMakePair(int(f.type), descriptorSize(f));
    facts.keyFieldCount = s.options.keyFieldCount;
    facts.codepage = s.options.codepage;
    facts.tableName = s.tableName;
    facts.fieldNames = s.names;
    facts.autoIncrement = qint32(s.autoIncrement);
    QByteArray file = buildHeader(facts);
    if (file.isEmpty()) {
        m_error = QStringLiteral("%1: the field names do not fit in a Paradox header").arg(shownPath);
        return false;
    }

    // One entry per data block: the key of its first record, its number from 1 and its record
    // count.
    QList<IndexEntry> leaves;
    file.reserve(file.size() + qsizetype(blockCount) * blockSize);
    for (int b = 0; b < blockCount; ++b) {
        const qint64 first = qint64(b) * perBlock;
        // The last block takes what is left: 10 rows at 4 per block give 4, 4 and 2.
        const int count = int(qMin<qint64>(perBlock, s.rows - first));
        QByteArray block(blockSize, '\0');
        auto* u = reinterpret_cast<uchar*>(block.data());
        // The block header holds the next block, the previous block and the offset of the last
        // record. With 3 blocks, the first has next 2 and previous 0, the last next 0 and previous
        // 2. Four 22-byte records give the offset 66. count is at least 1 here, so the offset is
        // never negative.
        putLe16(u, quint16(b + 1 < blockCount ? b + 2 : 0));
        putLe16(u + 2, quint16(b));
        putLe16(u + 4, quint16((count - 1) * s.recordSize));
        std::memcpy(u + kBlockHeaderSize, s.records.constData() + first * s.recordSize,
                    size_t(count) * size_t(s.recordSize));
        if (keyed)
            leaves << IndexEntry{s.records.mid(first * s.recordSize, s.keySize), b + 1, count};
        file += block;
    }

    const QFileInfo fi(s.path);
    // Companion files of a replaced table describe the old one: an index,
    // memos, validity checks or secondary indexes would no longer match.
    QStringList stale;
    static const QRegularExpression companion(QStringLiteral("^(px|mb|val|tv|[xy][0-9a-g][0-9a-f])$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Only collected here; nothing is deleted until the new .db is in place, so a failed write
    // leaves the old table with its companions. For foo.db, FOO.PX and foo.x0a are taken, foo.txt
    // is not.
    for (const QString& entry : fi.dir().entryList(QDir::Files)) {
        const QFileInfo e(entry);
        if (e.completeBaseName().compare(fi.completeBaseName(), Qt::CaseInsensitive) == 0 &&
            companion.match(e.suffix()).hasMatch())
            stale << fi.dir().filePath(entry);
    }
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failure before
    // that keeps the existing file.
    auto save = [&](const QString& path, const QByteArray& bytes) {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            m_error =
                QStringLiteral("%1: cannot write the file (%2)").arg(QDir::toNativeSeparators(path), out.errorString());
            return false;
        }
        return true;
    };
    if (!save(s.path, file))
        return false;
    // Other spellings of the same name (FOO.DB beside foo.db); on file systems
    // that ignore case they are the new file itself and must stay.
    for (const QString& other : filesNamedLike(fi.path(), fi.fileName()))
        if (other != s.path && !(QFileInfo(other) == QFileInfo(s.path)))
            QFile::remove(other);
    // The extension follows the case of the table's: FOO.DB gets FOO.PX, foo.db gets foo.px. A
    // name without an extension gets .PX, since an empty suffix equals its upper-case form.
    const QString pxPath =
        fi.dir().filePath(fi.completeBaseName() + (fi.suffix() == fi.suffix().toUpper() ? ".PX" : ".px"));
    // An index with exactly the new name stays, as save replaces it. Other spellings must go
    // before the new index is written: where case is ignored, removing them afterwards would
    // delete the new one.
    for (const QString& old : stale)
        if (!(keyed && old == pxPath))
            QFile::remove(old);
    if (keyed) {
        QList<QPair<int, int>> keyFields = facts.fields.mid(0, s.options.keyFieldCount);
        if (!save(pxPath, buildPrimaryIndex(keyFields, s.keySize, leaves, s.tableName)))
            return false;
    }
    return true;
}

bool ParadoxWriter::writeTable(const QString& path, const QList<FieldDef>& fields, const QList<QVariantList>& rows,
                               const Options& options, QString* error) {
    // The rows stay in memory until finish, so a refused row leaves the disk untouched. error is
    // set only on failure.
    ParadoxWriter w;
    bool ok = w.create(path, fields, options);
    for (qsizetype i = 0; ok && i < rows.size(); ++i)
        ok = w.appendRow(rows[i]);
    ok = ok && w.finish();
    if (!ok && error)
        *error = w.errorString();
    return ok;
}

} // namespace hv::paradox
