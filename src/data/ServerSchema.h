#pragma once

#include <QStringList>

namespace hv {

// The tables of a data set on a PostgreSQL server, as the embedded store has them:
// every table carries a "rowid" (the row's identity, as SQLite's), texts compare
// by their bytes (collation "C"), yes/no fields are 0/1, dates ISO texts, and the
// referential links are triggers that fail with the reference code.
QStringList serverSchemaStatements();
// The table holding the schema version (PRAGMA user_version on SQLite).
inline constexpr const char* kServerSchemaTable = "hv_schema";

} // namespace hv
