/*
 * Builds the same OrderSettings value from two sources: the live settings model, or the settings
 * key together with the settings row. The first path is a plain copy; the second sets fallbacks
 * first and overwrites them with what can be read.
 */
#include "orders/OrderSettings.h"

#include "data/Pricing.h"
#include "data/TDM.h"
#include "platform/NumberFormat.h"
#include "platform/SettingsKey.h"
#include "session/SettingsModel.h"

namespace hv {

OrderSettings orderSettingsFrom(const SettingsModel& s) {
    OrderSettings o;
    o.autoExchange = s.autoExchange();
    o.showPriceTotals = s.showPriceTotals();
    o.pricesVisible = s.pricesVisible();
    o.journal = s.journal();
    o.printFormat = s.showBsnr2Columns() ? 1 : 0;
    o.language = s.appliedLanguage();
    o.profileName = s.profileName();
    o.convertedMask = s.convertedPriceMask();
    o.decimal = s.decimalSeparator();
    return o;
}

QString profileNameOf(TDM& dm, int sorsz) {
    if (sorsz == 0)
        return {};
    const auto row = dm.store().findFirst(QStringLiteral("profilnev"), QStringLiteral("Sorsz"), sorsz);
    // An unknown number and a blank name both give an empty string, so a caller that must tell
    // them apart has to look for the row itself.
    return row ? row->value(QStringLiteral("Nev")).toString().trimmed() : QString();
}

OrderSettings orderSettingsFromStore(TDM& dm) {
    OrderSettings o;
    o.decimal = localeDecimalSeparator();
    o.language = dm.language();
    // Values never stored leave their boxes as the settings window starts.
    o.showPriceTotals = false;
    o.journal = false;
    // If the key cannot be opened, the values set above and the struct's own defaults stand.
    if (auto key = SettingsKey::open(false)) {
        o.autoExchange = key->readBool(QStringLiteral("pauto")).value_or(false);
        o.showPriceTotals = key->readBool(QStringLiteral("kalk")).value_or(false);
        o.pricesVisible = key->readBool(QStringLiteral("arlat")).value_or(true);
        o.journal = key->readBool(QStringLiteral("naplo")).value_or(false);
        // Any stored number other than 1 counts as 0, so a stored 2 still shows BSNR.
        o.printFormat = key->readInteger(QStringLiteral("penz")).value_or(0) == 1 ? 1 : 0;
        o.language = key->readInteger(QStringLiteral("nyelv")).value_or(dm.language());
    }
    try {
        const Row t = dm.tarolo();
        // The name is read before the mask is set; a StoreError here leaves the mask at its
        // default too.
        o.profileName = profileNameOf(dm, t.value(QStringLiteral("Profil")).toInt());
        o.convertedMask = convertedPriceFormat(t.value(QStringLiteral("Arfolyam")).toDouble());
    } catch (const StoreError&) {
        // An unreadable settings row leaves the defaults; the lists report the store's error themselves.
    }
    return o;
}

} // namespace hv
