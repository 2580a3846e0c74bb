#pragma once

#include "cli/Cli.h"
#include "data/TDM.h"

#include <memory>

namespace hv::cli {

// Opens the data module of the data set the alias configuration points at.
// Prints the reason and returns null when that fails.
std::unique_ptr<TDM> openData(Context& ctx);

// JSON/text rendering of a stored or calculated value.
QJsonValue jsonValue(const QVariant& v);
// Text output of a value of a table's field: the field's display format where
// the catalogue gives one, else the plain text of valueText().
QString cellText(const TableDef* table, const QString& field, const QVariant& v);

} // namespace hv::cli
