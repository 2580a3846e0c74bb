/*
 * Replaces or counts one value in one field, either in a table of the store or in a Paradox file.
 * Both routes compare the text form of the field with `from`, collect the matching rows first and
 * stop there when only a count is wanted. The new value is converted to the field's type before
 * any row is read. The store route then updates row by row inside a transaction; the file route
 * edits the rows in memory, restores the key order if needed, writes a temporary table beside the
 * original and renames it into place, table first, index second.
 */
#include "data/FieldRewriter.h"

#include "data/Store.h"
#include "data/TableIO.h"
#include "platform/Codepage.h"
#include "platform/paradox/ParadoxFiles.h"
#include "platform/paradox/ParadoxReader.h"
#include "platform/paradox/ParadoxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace hv {

namespace {

// Starts from a fresh result, so counts gathered before the failure are dropped and both read 0.
FieldRewriteResult failed(const QString& error) {
    FieldRewriteResult r;
    r.error = error;
    return r;
}

// Goes through toBool() so that a truth held as a number still compares as a truth. Blank values
// are kept out, because toBool() would make them false and `from` = "" would no longer find them.
QString storedText(const FieldDef& f, const QVariant& v) {
    if (f.type == FieldType::Boolean && v.isValid() && !v.isNull())
        return valueText(QVariant(v.toBool()));
    return valueText(v);
}

} // namespace

FieldRewriteResult rewriteStoreField(Store& store, const FieldRewrite& req) {
    const TableDef* t = findTable(req.table);
    if (!t)
        return failed(QStringLiteral("Unbekannte Tabelle: %1").arg(req.table));
    const FieldDef* f = t->field(req.field);
    if (!f)
        return failed(QStringLiteral("Die Tabelle %1 hat kein Feld \"%2\".").arg(t->file, req.field));
    QVariant to;
    // A mere count leaves `to` unchecked, so it works with any text there.
    if (!req.countOnly) {
        try {
            to = Store::normalise(*t, *f, req.to);
        } catch (const StoreError& e) {
            return failed(e.message());
        }
    }
    FieldRewriteResult r;
    try {
        QList<Row> hits;
        // Reads the whole table and compares here, since the match is defined on the text form and
        // not on the stored value.
        for (const Row& row : store.select(*t, {}, {}, {}))
            if (storedText(*f, row.value(f->name)) == req.from)
                hits << row;
        r.matches = int(hits.size());
        if (!req.countOnly && !hits.isEmpty()) {
            // An update that throws leaves this block before commit(), and the caller gets the
            // error with both counts at 0.
            Store::Transaction tx(store);
            for (const Row& hit : hits) {
                Row changed;
                changed.rowid = hit.rowid;
                changed.set(f->name, to);
                store.update(t->sqlName, changed);
                ++r.changed;
            }
            tx.commit();
        }
    } catch (const StoreError& e) {
        return failed(e.message());
    }
    r.ok = true;
    return r;
}

// ---- Paradox files ----

namespace {

using PxType = paradox::FieldType;

// Times carry milliseconds, so `from` must read "08:30:00.000" to match half past eight.
// Timestamps are compared without them: two that differ only in milliseconds match the same text.
QString paradoxText(const QVariant& v) {
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(Qt::ISODateWithMs);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODate);
    return valueText(v);
}

// The new value in the field's type; empty optional (and *error) when it does not fit.
std::optional<QVariant> paradoxValue(const paradox::Field& f, int codepage, const QString& text, QString* error) {
    auto bad = [&](const QString& why) -> std::optional<QVariant> {
        *error = QStringLiteral("\"%1\" passt nicht in das Feld %2 (%3): %4")
                     .arg(text, f.name, paradox::fieldTypeName(f.type), why);
        return std::nullopt;
    };
    // Tested before trimming and before the type: "" blanks a field of any type, while " " is a
    // text for an Alpha field and an error for a number.
    if (text.isEmpty())
        return QVariant(); // blank
    bool ok = false;
    switch (f.type) {
    case PxType::Alpha: {
        qsizetype badIndex = -1;
        const auto bytes = encodeCodepage(text, codepage, &badIndex);
        if (!bytes)
            return bad(QStringLiteral("das Zeichen \"%1\" ist im Zeichensatz nicht vorhanden").arg(text.at(badIndex)));
        // The limit counts encoded bytes, which is why the text is encoded before its length is
        // checked.
        if (bytes->size() > f.size)
            return bad(QStringLiteral("höchstens %1 Zeichen").arg(f.size));
        return QVariant(text);
    }
    case PxType::Short: {
        const int v = text.trimmed().toInt(&ok);
        // The range is symmetric: -32768 is refused although 16 bits could hold it. Long below
        // does the same with -2147483648.
        if (!ok || v < -32767 || v > 32767)
            return bad(QStringLiteral("keine ganze Zahl von -32767 bis 32767"));
        return QVariant(v);
    }
    case PxType::Long:
    case PxType::AutoIncrement: {
        const qint64 v = text.trimmed().toLongLong(&ok);
        if (!ok || v < -2147483647LL || v > 2147483647LL)
            return bad(QStringLiteral("keine ganze Zahl"));
        return QVariant(int(v));
    }
    case PxType::Number:
    case PxType::Currency:
    case PxType::Bcd: {
        QString s = text.trimmed();
        // Accepts a decimal comma: "12,5" becomes 12.5. A grouped "1.234,5" turns into "1.234.5"
        // and is refused.
        s.replace(',', '.');
        const double v = s.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return bad(QStringLiteral("keine Zahl"));
        return QVariant(v);
    }
    case PxType::Logical: {
        const QString s = text.trimmed().toLower();
        if (s == "true" || s == "1")
            return QVariant(true);
        if (s == "false" || s == "0")
            return QVariant(false);
        return bad(QStringLiteral("true oder false"));
    }
    case PxType::Date: {
        const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (!d.isValid())
            return bad(QStringLiteral("ein Datum JJJJ-MM-TT"));
        return QVariant(d);
    }
    case PxType::Time: {
        const QTime t = QTime::fromString(text.trimmed(), Qt::ISODateWithMs);
        if (!t.isValid())
            return bad(QStringLiteral("eine Uhrzeit hh:mm:ss"));
        return QVariant(t);
    }
    case PxType::Timestamp: {
        const QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (!t.isValid())
            return bad(QStringLiteral("ein Zeitpunkt JJJJ-MM-TTThh:mm:ss"));
        return QVariant(t);
    }
    default: return bad(QStringLiteral("dieser Feldtyp wird nicht umgeschrieben"));
    }
}

// Key order as the writer wants it: texts by their bytes in the code page.
int compareKeyValue(const QVariant& a, const QVariant& b, int codepage) {
    // Blank keys sort before all values, and two blanks are equal.
    const bool ba = !a.isValid(), bb = !b.isValid();
    if (ba || bb)
        return ba == bb ? 0 : (ba ? -1 : 1);
    // The type of `a` decides for both sides, so both must come from the same column. What is no
    // text, date or time falls through to the comparison as double, which is exact for 32-bit
    // integers.
    if (a.typeId() == QMetaType::QString) {
        const QByteArray x = encodeCodepage(a.toString(), codepage).value_or(QByteArray());
        const QByteArray y = encodeCodepage(b.toString(), codepage).value_or(QByteArray());
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    if (a.typeId() == QMetaType::QTime)
        return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
    if (a.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

// std::filesystem::rename replaces an existing target, which QFile::rename refuses to do.
bool replaceFile(const QString& from, const QString& to, QString* error) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec && error)
        *error = QStringLiteral("%1: %2").arg(to, QString::fromStdString(ec.message()));
    return !ec;
}

} // namespace

QStringList paradoxFieldNames(const QString& path, QString* error) {
    paradox::ParadoxReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    QStringList names;
    for (const paradox::Field& f : reader.fields())
        names << f.name;
    return names;
}

FieldRewriteResult rewriteParadoxField(const QString& path, const FieldRewrite& req) {
    paradox::ParadoxReader reader;
    if (!reader.open(path))
        return failed(reader.errorString());
    // `info` and `field` are copies, because they are still needed after the reader is closed.
    const paradox::TableInfo info = reader.info();
    const int idx = info.fieldIndex(req.field);
    if (idx < 0)
        return failed(QStringLiteral("Die Tabelle %1 hat kein Feld \"%2\".").arg(QFileInfo(path).fileName(), req.field));
    const paradox::Field field = info.fields[idx];

    // The new value must fit before anything is looked at.
    QString error;
    std::optional<QVariant> to;
    if (!req.countOnly) {
        to = paradoxValue(field, info.codepage, req.to, &error);
        if (!to)
            return failed(error);
    }

    FieldRewriteResult r;
    QList<QVariantList> rows = reader.readAll();
    // Let go of the file before it is replaced (a mapped file cannot be replaced on Windows).
    reader.close();
    QList<int> hits;
    for (int i = 0; i < rows.size(); ++i)
        if (paradoxText(rows[i].value(idx)) == req.from)
            hits << i;
    r.matches = int(hits.size());
    if (req.countOnly || hits.isEmpty()) {
        r.ok = true;
        return r;
    }

    // Comes after the count, so tables with such fields can still be counted. One field of these
    // types anywhere in the table is enough to refuse the rewrite, since all columns are written
    // anew.
    for (const paradox::Field& f : info.fields)
        if (paradox::isBlobType(f.type) || f.type == PxType::Bytes)
            return failed(QStringLiteral("%1: Tabellen mit dem Feldtyp %2 (Feld %3) werden nicht umgeschrieben.")
                              .arg(QFileInfo(path).fileName(), paradox::fieldTypeName(f.type), f.name));
    for (int i : hits)
        rows[i][idx] = *to;

    // The key fields are the leading columns. With 2 of them, a change in column 1 sorts by column
    // 0, then 1; a change in column 2 cannot disturb the order and skips the sort.
    const int keys = info.fileType == 0 ? info.keyFieldCount : 0;
    if (keys > 0 && idx < keys)
        std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& a, const QVariantList& b) {
            for (int k = 0; k < keys; ++k)
                if (const int c = compareKeyValue(a.value(k), b.value(k), info.codepage))
                    return c < 0;
            // Equal keys must give false, or the comparator would break the strict order
            // std::stable_sort requires. Such rows keep their previous sequence.
            return false;
        });

    QList<paradox::FieldDef> defs;
    // For Bcd the writer's size slot takes the number of decimals; other types pass their size.
    for (const paradox::Field& f : info.fields)
        defs << paradox::FieldDef{f.name, f.type, f.type == PxType::Bcd ? f.decimals : f.size};
    paradox::WriterOptions opt;
    opt.codepage = info.codepage;
    opt.keyFieldCount = keys;
    opt.tableName = info.tableName;
    const QFileInfo fi(path);
    // The random part keeps two runs on the same table apart. Staying in the table's folder keeps
    // the later rename within one volume.
    const QString stem = QStringLiteral(".%1.rewrite-%2").arg(fi.completeBaseName(),
                                                              QUuid::createUuid().toString(QUuid::Id128).left(8));
    const QString tmpDb = fi.absoluteDir().filePath(stem + ".db");
    const QString tmpPx = fi.absoluteDir().filePath(stem + ".px");
    auto cleanup = [&] {
        QFile::remove(tmpDb);
        QFile::remove(tmpPx);
    };
    if (!paradox::ParadoxWriter::writeTable(tmpDb, defs, rows, opt, &error)) {
        cleanup();
        return failed(error);
    }
    // Up to here the original is untouched, so every earlier failure needs no more than removing
    // the temporary files.
    if (!replaceFile(tmpDb, fi.absoluteFilePath(), &error)) {
        cleanup();
        return failed(error);
    }
    // The primary index goes with the table; the old one would not match the new rows.
    if (keys > 0 && QFileInfo::exists(tmpPx)) {
        // An index already present is replaced under its own name; without one, the name is
        // derived from the table.
        QString px = paradox::findCompanionFile(path, QStringLiteral("px"));
        if (px.isEmpty())
            px = fi.absoluteDir().filePath(fi.completeBaseName() + ".px");
        // The new table is already in place, so a failure here leaves it rewritten, and the
        // message says so.
        if (!replaceFile(tmpPx, px, &error)) {
            cleanup();
            return failed(QStringLiteral("%1 wurde umgeschrieben, der Primärindex nicht: %2").arg(fi.fileName(), error));
        }
    }
    r.changed = int(hits.size());
    r.ok = true;
    return r;
}

} // namespace hv
