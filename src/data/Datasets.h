#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace hv {

struct TableDef;

// A lookup field: for the row's key field, a field of the row with the same key
// in another dataset. Lookups marked `language` take their result field from
// the description language (0 Hungarian, 1 German, other Serbian).
struct LookupDef {
    QString name;
    QString keyField;
    QString targetDataset; // a dataset name: lookups of lookups resolve through it
    QString targetKey;
    QString resultField;
    int size = 0;
    bool language = false;
    QStringList languageFields; // Hungarian, German, Serbian result fields when `language`
};

// One named dataset of the data module over a table of the catalogue.
struct DatasetDef {
    QString name;            // component name, e.g. "tblkigyujt"
    QString table;           // SQL table name
    QStringList fields;      // declared stored fields; empty: every field of the table
    QList<LookupDef> lookups;
    QStringList calcFields;  // calculated fields, computed by the pricing routines
    QStringList orderBy;     // empty: the table's natural order
    bool exclusive = false;
    mutable const TableDef* m_tableDef = nullptr;

    const LookupDef* lookup(const QString& name) const; // case-insensitive
    bool hasCalc(const QString& name) const;
    const TableDef* tableDef() const; // the table of the catalogue, looked up once
};

const QList<DatasetDef>& datasetCatalog();
const DatasetDef* findDataset(const QString& name); // case-insensitive

} // namespace hv
