#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace hv::paradox {

// Field type codes as stored in the field descriptors of a table.
enum class FieldType : quint8 {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoIncrement = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

bool isKnownFieldType(int code);
// "Alpha", "Long", ... as people who know the format call them.
QString fieldTypeName(FieldType type);
// Memo, formatted memo, BLOb, OLE and graphic: stored partly in the .mb file.
bool isBlobType(FieldType type);
// The type of the values the reader gives for a field of this type:
// QString (alpha, memo), int (short, long, autoincrement), double (number,
// currency, BCD), bool, QDate, QTime, QDateTime, QByteArray (bytes, BLOb,
// formatted memo, OLE, graphic).
QMetaType valueType(FieldType type);

struct Field {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;     // bytes in the record
    int decimals = 0; // BCD only: digits after the point
    int offset = 0;   // position in the record
};

// What the header of a table (or primary index) says.
struct TableInfo {
    QString fileName;
    int fileVersionId = 0;  // 3 = 3.0, 4 = 3.5, 5..9 = 4, 10..11 = 5, 12 = 7
    QString version;        // "3.0", "3.5", "4", "5", "7"
    int fileType = 0;       // 0 keyed table, 1 primary index, 2 table without key
    int storedCodepage = 0; // as in the header; 0 where the version stores none
    int codepage = 0;       // what texts are decoded with
    qint64 recordCount = 0; // rows the header claims
    int keyFieldCount = 0;
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;
    QString tableName;
    QString sortOrder;
    qint32 autoIncrementValue = 0; // last value handed out
    int indexRootBlock = 0;        // primary index only
    int indexLevels = 0;           // primary index only
    QList<Field> fields;

    qint64 nextAutoIncrement() const { return qint64(autoIncrementValue) + 1; }
    bool isIndex() const { return fileType == 1; }
    // Field names are matched without regard to case; -1 when absent.
    int fieldIndex(const QString& name) const;
};

} // namespace hv::paradox
