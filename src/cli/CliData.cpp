/*
 * Opens the data module for a command and turns its values into text or JSON. Both ways of failing
 * in openData, no program folders or a StoreError, end as an error message and a null pointer,
 * which callers must test.
 */
#include "cli/CliData.h"

#include "data/TableIO.h"
#include "platform/NumberFormat.h"
#include "platform/SettingsKey.h"

namespace hv::cli {

std::unique_ptr<TDM> openData(Context& ctx) {
    QString error;
    const auto folders = deriveProgramFolders(&error);
    if (!folders) {
        ctx.prompter.message(error, Prompter::Kind::Error);
        return nullptr;
    }
    try {
        auto dm = std::make_unique<TDM>(*folders, ctx.prompter);
        // Descriptions in the language the program shows (the registry's "nyelv").
        if (const auto key = SettingsKey::open(false))
            if (const auto nyelv = key->readInteger(QStringLiteral("nyelv")))
                dm->setLanguage(*nyelv);
        return dm;
    } catch (const StoreError& e) {
        ctx.prompter.message(e.message(), Prompter::Kind::Error);
        return nullptr;
    }
}

QString cellText(const TableDef* table, const QString& field, const QVariant& v) {
    // The display format applies to numeric fields that hold a value. A null value, an unknown
    // field or a missing table falls through to valueText().
    const FieldDef* f = table ? table->field(field) : nullptr;
    if (f && !f->display.isEmpty() && f->isNumeric() && !v.isNull() && v.isValid())
        return formatNumber(v.toDouble(), f->display);
    return valueText(v);
}

QJsonValue jsonValue(const QVariant& v) {
    // This test comes first because a typed null would otherwise be written as false or 0.
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::Double: return v.toDouble();
    default: return valueText(v);
    }
}

} // namespace hv::cli
