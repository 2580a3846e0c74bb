#pragma once

#include "data/Schema.h"
#include "platform/paradox/ParadoxWriter.h"

#include <QList>
#include <QStringList>

namespace hv {

// The fields of a store table as a Paradox table holds them, for files the
// program writes in the old format (staged price lists and the like). With
// `names`, only those fields in that order; an unknown name gives nothing.
std::optional<QList<paradox::FieldDef>> paradoxFieldsOf(const TableDef& table, const QStringList& names = {});

} // namespace hv
