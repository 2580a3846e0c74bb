// Registry side of the settings window: reading values into the controls,
// the start-up defaults and the RunOnce entry of the update shortcut.
#include "data/TDM.h"
#include "platform/SettingsKey.h"
#include "session/RegistryValues.h"
#include "session/SettingsModel.h"

namespace hv {

// OpenSettingsKey: "\delphi" under the current user, never created here.
std::unique_ptr<SettingsKey> SettingsModel::openSettingsKey(bool quiet) {
    // False keeps the key from being created, so null means there is nothing to read. Quiet
    // callers get that null without a message.
    auto key = SettingsKey::open(false);
    if (!key && !quiet)
        m_prompter.message(QStringLiteral("Hiba a regiszter megnyitásakor!"), Prompter::Kind::Error);
    return key;
}

// Names are matched in lower case, so updateD finds the updated branch, and a name without a
// branch is read but changes nothing. allRead is only ever cleared here, so the caller must set it
// to true first.
void SettingsModel::readRegistryInto(SettingsKey& key, const QStringList& names, bool* allRead) {
    for (const QString& name : names) {
        const auto v = key.readInteger(name);
        if (!v) {
            *allRead = false;
            continue;
        }
        const int i = *v;
        const QString n = name.toLower();
        if (n == "updated")
            m_updateShortcut = i != 0;
        else if (n == "penz")
            setPrintFormat(i);
        else if (n == "vevo")
            m_extraInformation = i != 0;
        else if (n == "naplo")
            m_journal = i != 0;
        else if (n == "hebel")
            m_handle = i != 0;
        else if (n == "rb1") {
            // A true flag clears its partner, a false one leaves it. With both stored as 1 the
            // later name wins: the callers list rb1 before rb2, so rb2 stays on. With both stored
            // as 0 neither is chosen.
            m_rb1 = i != 0;
            if (m_rb1)
                m_rb2 = false;
        } else if (n == "rb2") {
            m_rb2 = i != 0;
            if (m_rb2)
                m_rb1 = false;
        } else if (n == "kalk")
            m_showPriceTotals = i != 0;
        else if (n == "nyelv")
            setLanguageIndex(i);
        else if (n == "ruvo")
            m_ruvo = i != 0;
        else if (n == "sep")
            setListSeparatorIndex(i);
        else if (n == "pauto")
            m_autoExchange = i != 0;
        else if (n == "suly")
            setWeightColumn(i);
        else if (n == "arlat")
            m_pricesVisibleBox = i != 0;
    }
}

bool SettingsModel::restoreFromRegistry() {
    auto key = openSettingsKey(true);
    if (!key)
        return false;
    bool all = true;
    readRegistryInto(*key, {"updateD", "penz", "vevo", "naplo", "hebel", "rb1", "rb2", "kalk", "nyelv", "ruvo", "sep"},
                     &all);
    notify(SettingsEvent::ControlsChanged);
    return all;
}

bool SettingsModel::restoreStartupChoices() {
    auto key = openSettingsKey(true);
    if (!key)
        return false;
    bool all = true;
    readRegistryInto(*key, {"pauto", "suly", "arlat"}, &all);
    notify(SettingsEvent::ControlsChanged);
    return all;
}

void SettingsModel::createMissingRegistryValues() {
    auto key = SettingsKey::open(true);
    using T = RegistryValue::Type;
    for (const RegistryValue& rv : registryValues()) {
        const QString name = QString::fromLatin1(rv.name);
        // An invalid default marks a value that is not created at start-up. Existing values are
        // left alone, so the user's settings survive each run.
        if (!rv.created.isValid() || key->valueExists(name))
            continue;
        switch (rv.type) {
        case T::Integer:
            key->writeInteger(name, rv.created.toInt());
            break;
        case T::Truth:
            key->writeBool(name, rv.created.toBool());
            break;
        case T::Text:
            key->writeString(name, rv.created.toString());
            break;
        case T::Date:
            key->writeDate(name, rv.created.toDate());
            break;
        }
    }
}

void SettingsModel::cbUpdateExit() {
    auto key = SettingsKey::open(true, QString::fromLatin1(kRunOnceKey));
    const QString name = QString::fromLatin1(kRunOnceName);
    // Both branches check for the entry first, so the call can be repeated: it writes when the box
    // is on and the entry is missing, deletes when the box is off and the entry exists, and
    // otherwise does nothing.
    if (m_updateShortcut && !key->valueExists(name))
        key->writeString(name, QString::fromLatin1(kRunOnceValue));
    else if (!m_updateShortcut && key->valueExists(name))
        key->deleteValue(name);
}

// Apply step 1: the settings row, then the registry values in their order.
bool SettingsModel::storeSettings() {
    try {
        // The row must be posted first: the profil value below is read from it, and a failed post
        // then leaves the registry untouched.
        if (!postPendingRow())
            return false;
        auto key = openSettingsKey(false);
        if (!key)
            return false;
        // Indexes are written as they are, so a group with nothing chosen is stored as -1 and
        // comes back as -1.
        key->writeInteger(QStringLiteral("penz"), m_printFormat);
        key->writeBool(QStringLiteral("vevo"), m_extraInformation);
        key->writeInteger(QStringLiteral("profil"), m_dm.tarolo().value(QStringLiteral("Profil")).toInt());
        key->writeBool(QStringLiteral("pauto"), m_autoExchange);
        key->writeBool(QStringLiteral("naplo"), m_journal);
        key->writeBool(QStringLiteral("hebel"), m_handle);
        key->writeBool(QStringLiteral("rb1"), m_rb1);
        key->writeBool(QStringLiteral("rb2"), m_rb2);
        key->writeBool(QStringLiteral("kalk"), m_showPriceTotals);
        key->writeInteger(QStringLiteral("nyelv"), m_language);
        key->writeBool(QStringLiteral("ruvo"), m_ruvo);
        key->writeInteger(QStringLiteral("suly"), m_weightColumn);
        key->writeBool(QStringLiteral("arlat"), m_pricesVisibleBox);
        key->writeInteger(QStringLiteral("sep"), m_separatorIndex);
        // The separator takes effect here, not in its setter. Anything but index 1 means a
        // semicolon, including -1.
        m_listSeparator = m_separatorIndex == 1 ? QChar(',') : QChar(';');
        key->writeBool(QStringLiteral("updateD"), m_updateShortcut);
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

// Posts the unposted profile and rate. A rate that is not a number stays
// pending: Apply reports it at the converted-price format.
bool SettingsModel::postPendingRow() {
    QVariantHash changes;
    if (m_pendingProfile)
        changes.insert(QStringLiteral("Profil"), *m_pendingProfile);
    std::optional<double> rate;
    // The rate is assigned inside the condition. It stays empty both when nothing was typed and
    // when the text does not parse, and the reset below depends on that.
    if (m_pendingRate && (rate = parseRate(*m_pendingRate)))
        changes.insert(QStringLiteral("Arfolyam"), *rate);
    // An unreadable rate alone leaves nothing to write and still counts as success, so the
    // registry values are stored anyway.
    if (changes.isEmpty())
        return true;
    // On failure both stay pending, so the next Apply can try them again.
    if (!m_dm.postTarolo(changes))
        return false;
    m_pendingProfile.reset();
    if (rate)
        m_pendingRate.reset();
    return true;
}

} // namespace hv
