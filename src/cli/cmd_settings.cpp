/*
 * Reads and writes single settings from the command line, either a field of the tarolo record in
 * the data set or a value behind SettingsKey. The name picks the path: a "tarolo." prefix opens
 * the data set, while other names must be in the registry list or be the transfer folder. The list
 * entry gives the type that a new value is checked against and that the stored one is read as.
 * Both paths read the value back after a set, so the output shows what is stored.
 */
#include "cli/CliData.h"
#include "data/TableIO.h"
#include "platform/SettingsKey.h"
#include "session/RegistryValues.h"

#include <QDate>

namespace hv::cli {

// The transfer folder of the floppy copy: a setting of the program outside the registry list.
static constexpr const char* kTransferFolder = "transfer";

static int fail(Context& ctx, const QString& msg) {
    ctx.prompter.message(msg, Prompter::Kind::Error);
    if (ctx.json)
        ctx.printJson({{"ok", false}});
    return Refused;
}

// Reads the value by its listed type and returns an invalid QVariant when nothing is found.
// Without a list entry rv is null and the value is read as text, which is the transfer folder's
// case.
static QVariant readRegistry(SettingsKey& k, const RegistryValue* rv, const QString& name) {
    using T = RegistryValue::Type;
    const T type = rv ? rv->type : T::Text;
    switch (type) {
    case T::Integer:
        if (auto v = k.readInteger(name))
            return *v;
        break;
    // A truth value is read as an integer: 0 gives false, and another number such as 2 gives true.
    case T::Truth:
        if (auto v = k.readInteger(name))
            return *v != 0;
        break;
    case T::Date:
        if (auto v = k.readDate(name))
            return *v;
        break;
    case T::Text:
        if (auto v = k.readString(name))
            return *v;
        break;
    }
    return {};
}

static int run(Context& ctx, const Args& a) {
    const QStringList& p = a.positional();
    // The size test comes first so that p[0] exists. "set NAME" without a value has two words and
    // ends here as Usage.
    if (p.size() < 2 || (p[0] != "get" && p[0] != "set") || (p[0] == "get" && p.size() != 2) ||
        (p[0] == "set" && p.size() != 3))
        return Usage;
    const QString name = p[1];
    if (name.startsWith("tarolo.", Qt::CaseInsensitive)) {
        // mid(7) cuts off the seven characters of "tarolo.". The canonical name is used from here
        // on for posting, reading and the JSON output; an empty one means the field is unknown.
        const QString field = findTable("tarolo")->canonicalField(name.mid(7));
        if (field.isEmpty())
            return fail(ctx, QStringLiteral("Unbekanntes Feld: %1").arg(name));
        auto dm = openData(ctx);
        if (!dm)
            return fail(ctx, QStringLiteral("Der Datenbestand kann nicht geöffnet werden."));
        if (p[0] == "set" && !dm->postTarolo({{field, p[2]}}))
            return fail(ctx, QStringLiteral("Der Wert wurde nicht gespeichert."));
        const QVariant v = dm->tarolo().value(field);
        if (ctx.json)
            ctx.printJson({{"name", "tarolo." + field}, {"value", jsonValue(v)}});
        else
            ctx.print(valueText(v));
        return Ok;
    }
    const RegistryValue* rv = findRegistryValue(name);
    // Only values the program reads: anything else would be a typing error kept
    // for ever, or a way around settings that have their own dialog (passwords).
    if (!rv && name.compare(QLatin1String(kTransferFolder), Qt::CaseInsensitive) != 0) {
        QStringList known{QLatin1String(kTransferFolder)};
        for (const RegistryValue& r : registryValues())
            known << QLatin1String(r.name);
        known.sort(Qt::CaseInsensitive);
        return fail(ctx, QStringLiteral("\"%1\" ist keine Einstellung des Programms.\nBekannt sind: %2, "
                                        "tarolo.FELD")
                             .arg(name, known.join(QStringLiteral(", "))));
    }
    auto key = SettingsKey::open(true);
    if (p[0] == "set") {
        using T = RegistryValue::Type;
        const QString val = p[2];
        bool ok = true;
        // The text is converted before anything is written, so "12a" for an integer leaves the old
        // value in place and reaches the type message below.
        switch (rv ? rv->type : T::Text) {
        case T::Integer: {
            const int i = val.toInt(&ok);
            if (ok)
                key->writeInteger(name, i);
            break;
        }
        case T::Truth: {
            const QString l = val.toLower();
            ok = l == "true" || l == "false" || l == "1" || l == "0";
            if (ok)
                key->writeBool(name, l == "true" || l == "1");
            break;
        }
        case T::Date: {
            const QDate d = QDate::fromString(val, Qt::ISODate);
            ok = d.isValid();
            if (ok)
                key->writeDate(name, d);
            break;
        }
        case T::Text:
            key->writeString(name, val);
            break;
        }
        if (!ok)
            return fail(ctx, QStringLiteral("\"%1\" passt nicht zum Typ des Wertes %2.").arg(val, name));
    }
    const QVariant v = readRegistry(*key, rv, name);
    // An unset value only warns here: the JSON or text output still follows, and the get then ends
    // with Refused.
    if (!v.isValid() && p[0] == "get") {
        QString text = QStringLiteral("Der Wert %1 ist nicht gesetzt.").arg(name);
        if (rv && rv->created.isValid())
            text +=
                QStringLiteral(" Der erste Programmstart legt ihn mit %1 an.")
                    .arg(rv->type == RegistryValue::Type::Text ? QStringLiteral("\"%1\"").arg(valueText(rv->created))
                                                               : valueText(rv->created));
        ctx.prompter.message(text, Prompter::Kind::Warning);
    }
    if (ctx.json)
        ctx.printJson({{"name", name}, {"value", jsonValue(v)}});
    else
        ctx.print(valueText(v));
    return v.isValid() || p[0] == "set" ? Ok : Refused;
}

static Registrar
    reg({"settings", "settings get NAME | settings set NAME VALUE  (NAME: a registry value or tarolo.FIELD)", {}, run});

} // namespace hv::cli
