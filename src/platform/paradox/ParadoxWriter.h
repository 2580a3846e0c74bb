#pragma once

#include "platform/Codepage.h"
#include "platform/paradox/ParadoxTypes.h"

#include <QByteArray>
#include <QVariant>
#include <memory>

namespace hv::paradox {

// A field of a table to create. size: characters of an Alpha field (1..255),
// bytes of a Bytes field (1..255), decimals of a BCD field (0..32); ignored
// for the other types.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;
};

struct WriterOptions {
    int codepage = kDefaultCodepage;
    int keyFieldCount = 0;  // the first N fields form the primary key
    QString tableName;      // stored in the header; the file name when empty
    bool overwrite = false; // replace an existing table (and its stale companion files)
};

// Writes a new Paradox 7 table (.db, and .px for a keyed table) with the field
// types Alpha, Short, Long, Number, Currency, BCD, Logical, Date, Time,
// Timestamp, Bytes and AutoIncrement (memo and BLOb fields need a .mb file and
// are not written).
//
// Values: an invalid or null QVariant (and an empty text) is written as blank.
// A blank AutoIncrement gets the next number. Rows of a keyed table must come in
// key order (keys compared as stored, i.e. texts by their bytes in the code
// page), without duplicates. A text longer than its field, a character the code
// page cannot hold or a number out of range refuses the row with a message naming
// the row and the field; nothing is ever cut. The files appear only in finish().
class ParadoxWriter {
public:
    using Options = WriterOptions;

    ParadoxWriter();
    ~ParadoxWriter();

    bool create(const QString& path, const QList<FieldDef>& fields, const Options& options = {});
    // One value per field. On refusal the row is not written and the table can go on.
    bool appendRow(const QVariantList& values);
    bool finish();

    QString errorString() const { return m_error; }
    qint64 rowCount() const;

    // create + appendRow for each row + finish, stopping at the first refusal.
    static bool writeTable(const QString& path, const QList<FieldDef>& fields, const QList<QVariantList>& rows,
                           const Options& options, QString* error);

private:
    struct State;
    std::unique_ptr<State> m_state;
    QString m_error;
};

} // namespace hv::paradox
