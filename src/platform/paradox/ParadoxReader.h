#pragma once

#include "platform/paradox/ParadoxTypes.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QFile;

namespace hv::paradox {

struct ReaderState;

// One row of a table while it is being visited; valid only inside the callback.
// Blank (empty) fields give an invalid QVariant (`!value(i).isValid()`), never
// 0, "" or false, so a blank can always be told from a zero. A stored value its
// type cannot show (a date before the year 1 or a time past midnight, found in
// damaged files) is an invalid QDate/QTime/QDateTime inside a valid QVariant.
class Record {
public:
    qint64 index() const { return m_index; } // 0-based, in the table's order
    int fieldCount() const;
    bool isBlank(int field) const;
    // Typed value (see valueType()) or an invalid QVariant for blank.
    QVariant value(int field) const;
    QVariantList values() const;
    // Fast paths that skip QVariant; blank gives an empty optional.
    std::optional<QString> text(int field) const;   // alpha and memo
    std::optional<qint64> integer(int field) const; // short, long, autoincrement, logical
    std::optional<double> number(int field) const;  // number, currency, BCD and the integer types
    QByteArrayView raw(int field) const;            // the field's bytes in the record

private:
    friend class ParadoxReader;
    Record(const ReaderState* state, const uchar* data, qint64 index) : m_state(state), m_data(data), m_index(index) {}
    const ReaderState* m_state;
    const uchar* m_data;
    qint64 m_index;
};

struct ReaderOptions {
    int codepage = 0;            // 0: as stored in the file
    int fallbackCodepage = 1252; // where the file names no code page, or one we do not know
    // Reads the data blocks from disk while rows are visited instead of loading the
    // table first: memory stays small for any size of table. The file stays open
    // until close(), so a caller that replaces the file must not use it.
    bool fromDisk = false;
};

// Reads Paradox 3 to 7 tables (.db with their .mb) and primary indexes (.px).
// open() checks the header and the whole block chain, so a damaged file is
// refused up front with a message naming it; reading rows afterwards cannot
// fail (a damaged memo pointer only adds a warning; so does a table read from
// disk that another program shortened meanwhile).
class ParadoxReader {
public:
    using Options = ReaderOptions;

    ParadoxReader();
    ~ParadoxReader();
    ParadoxReader(ParadoxReader&&) noexcept;
    ParadoxReader& operator=(ParadoxReader&&) noexcept;

    // The .mb beside the table is found without regard to case.
    bool open(const QString& path, const Options& options = {});
    // A table held in memory; mb is the content of its .mb file if there is one.
    bool openData(QByteArray db, std::optional<QByteArray> mb, const QString& fileName, const Options& options = {});
    void close();

    bool isOpen() const;
    QString errorString() const;
    // Things worth telling the user that did not stop the reading.
    QStringList warnings() const;
    // The file was shortened while forEachRow() read it from disk: rows are missing.
    bool readCutShort() const;

    const TableInfo& info() const;
    const QList<Field>& fields() const { return info().fields; }
    // Rows actually present in the data blocks (the header's count may differ).
    qint64 rowCount() const;

    // Visits every row in the table's order until the callback returns false.
    void forEachRow(const std::function<bool(const Record&)>& visit) const;
    QList<QVariantList> readAll() const;

private:
    bool openTable(QByteArray db, std::unique_ptr<QFile> file, qint64 size, std::optional<QByteArray> mb,
                   const QString& fileName, const Options& options);

    std::unique_ptr<ReaderState> m_state;
    QString m_error;
};

} // namespace hv::paradox
