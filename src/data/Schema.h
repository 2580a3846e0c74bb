#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace hv {

// Field types of the table catalogue (the Paradox types they stand for).
enum class FieldType { String, Integer, Smallint, Float, Boolean, Date, AutoInc };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;          // characters, for String
    bool required = false; // must be filled before a row is posted
    QVariant defaultValue; // value a new row receives
    std::optional<double> maximum;
    bool upperCase = false; // upper-case edit mask: converted on entry
    QString display;        // display mask, where the catalogue gives one

    bool isText() const { return type == FieldType::String; }
    bool isNumeric() const { return type != FieldType::String && type != FieldType::Date; }
};

struct IndexDef {
    QString name; // run-time index name, e.g. "bsnrindex"
    QStringList fields;
    bool unique = false;
    bool caseInsensitive = false;
};

struct TableDef {
    QString file;    // file name as the behaviour names it, e.g. "arlista.db"
    QString sqlName; // lower-case stem: the SQL table name
    QString alias;   // "diploma" or "preis"
    bool exclusive = false;
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
    QStringList orderBy; // the table's natural order (key or main index)

    const FieldDef* field(const QString& name) const;  // case-insensitive
    int fieldIndex(const QString& name) const;         // -1 when unknown
    QString canonicalField(const QString& name) const; // name as declared, or empty
    const IndexDef* uniqueKey() const;
};

// Every table of the data folder, in catalogue order.
const QList<TableDef>& tableCatalog();
// By SQL name, file name or stem, without regard to case ("Arlista.DB", "arlista").
const TableDef* findTable(const QString& name);

QString fieldTypeName(FieldType t);

// Deletions and renames that the data files refuse while detail rows still point at the row.
struct ReferenceLink {
    const char* master;
    const char* masterField;
    const char* detail;
    const char* detailField;
};
const QList<ReferenceLink>& referenceLinks();

} // namespace hv
