/*
 * Translates field definitions of the table catalogue into those of the Paradox writer, stopping
 * without a result at the first name the table does not have.
 */
#include "data/ParadoxFields.h"

namespace hv {

namespace {

paradox::FieldType paradoxType(FieldType t) {
    switch (t) {
    case FieldType::String:
        return paradox::FieldType::Alpha;
    case FieldType::Float:
        return paradox::FieldType::Number;
    case FieldType::Smallint:
        return paradox::FieldType::Short;
    case FieldType::Boolean:
        return paradox::FieldType::Logical;
    case FieldType::Date:
        return paradox::FieldType::Date;
    case FieldType::AutoInc:
        return paradox::FieldType::AutoIncrement;
    // Integer shares the Long return below the switch.
    case FieldType::Integer:
        break;
    }
    return paradox::FieldType::Long;
}

} // namespace

std::optional<QList<paradox::FieldDef>> paradoxFieldsOf(const TableDef& table, const QStringList& names) {
    QList<paradox::FieldDef> out;
    QStringList wanted = names;
    // No names means every field in declared order.
    if (wanted.isEmpty())
        for (const FieldDef& f : table.fields)
            wanted << f.name;
    for (const QString& name : wanted) {
        const FieldDef* f = table.field(name);
        if (!f)
            return std::nullopt;
        // f->name writes the declared spelling, even where the caller's differs in case.
        out.append({f->name, paradoxType(f->type), f->size});
    }
    return out;
}

} // namespace hv
