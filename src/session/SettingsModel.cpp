/*
 * Keeps the settings as plain control states and tells subscribers when they change from
 * elsewhere. Window input lands in setters that bring list indexes into range and store the rest
 * as given. Profile and rate take another path: they wait in optional members that shadow the
 * stored row, so their getters ask the pending value first and the row second. Registry values
 * overwrite control states when the window opens or is cancelled, and a notification then lets the
 * views read again.
 */
#include "session/SettingsModel.h"

#include "data/TDM.h"
#include "platform/NumberFormat.h"
#include "platform/SettingsKey.h"
#include "session/FooterText.h"

#include <cmath>

namespace hv {

namespace {

// A radio group takes any index the way the old one did: below -1 becomes -1
// (nothing chosen), past the last item becomes the last item.
int clampIndex(int index, int count) {
    // With a count of 3, index 7 gives 2 and index -4 gives -1, while -1 itself stays, so a group
    // without a choice survives the clamp.
    if (index < -1)
        return -1;
    return index >= count ? count - 1 : index;
}

} // namespace

SettingsModel::SettingsModel(TDM& dm, Prompter& prompter)
    : m_dm(dm), m_prompter(prompter), m_decimal(localeDecimalSeparator()) {}

SettingsModel::~SettingsModel() = default;

// ---- profile ---------------------------------------------------------------------

QList<ProfileChoice> SettingsModel::profiles() const {
    QList<ProfileChoice> out;
    try {
        for (const Row& r : m_dm.rows(QStringLiteral("Tblprofineve")))
            out.append({r.value("Sorsz").toInt(), r.value("Nev").toString().trimmed()});
    } catch (const StoreError&) {
        // an unreadable list shows empty; Apply reports store trouble itself
    }
    return out;
}

// The pending choice wins over the row, so the combo keeps showing what was picked before Apply.
// An unreadable row counts as profile 0.
int SettingsModel::profile() const {
    if (m_pendingProfile)
        return *m_pendingProfile;
    try {
        return m_dm.tarolo().value(QStringLiteral("Profil")).toInt();
    } catch (const StoreError&) {
        return 0;
    }
}

void SettingsModel::chooseProfile(int sorsz) {
    m_pendingProfile = sorsz;
}

QString SettingsModel::profileNameOf(int sorsz) const {
    try {
        const auto row = m_dm.store().findFirst(QStringLiteral("profilnev"), QStringLiteral("Sorsz"), sorsz);
        return row ? row->value("Nev").toString().trimmed() : QString();
    } catch (const StoreError&) {
        return {};
    }
}

// ---- simple controls --------------------------------------------------------------

void SettingsModel::setAutoExchange(bool on) {
    m_autoExchange = on;
}
// Notifies because the change comes from a menu and not from the settings window. The plain
// setters stay silent, since the window that calls them already shows the new state.
void SettingsModel::setAutoExchangeEnabled(bool on) {
    m_autoExchangeEnabled = on;
    notify(SettingsEvent::ControlsChanged);
}
void SettingsModel::setLanguageIndex(int index) {
    m_language = clampIndex(index, 3);
}
void SettingsModel::setPrintFormat(int index) {
    m_printFormat = clampIndex(index, 2);
}
void SettingsModel::setWeightColumn(int index) {
    m_weightColumn = clampIndex(index, 2);
}
void SettingsModel::setExtraInformation(bool on) {
    m_extraInformation = on;
}
void SettingsModel::setJournal(bool on) {
    m_journal = on;
}
void SettingsModel::setExportWithCartonCode(bool on) {
    m_exportWithCarton = on;
}
void SettingsModel::setUpdateShortcut(bool on) {
    m_updateShortcut = on;
}
void SettingsModel::setFooterText(const QString& text) {
    m_footer = text;
}
void SettingsModel::setShowPriceTotals(bool on) {
    m_showPriceTotals = on;
}
void SettingsModel::setHandle(bool on) {
    m_handle = on;
}
// Ignored while the handle option is off. Both flags change together so that the choices exclude
// each other; switching the option off leaves them alone, so the earlier choice returns with it.
void SettingsModel::chooseHvLine() {
    if (!m_handle)
        return;
    m_rb1 = true;
    m_rb2 = false;
}
void SettingsModel::chooseHoppeTokyo() {
    if (!m_handle)
        return;
    m_rb2 = true;
    m_rb1 = false;
}
void SettingsModel::setRuvoFilter(bool on) {
    m_ruvo = on;
}
void SettingsModel::setExportProgram(int index) {
    m_exportProgram = clampIndex(index, 2);
}
void SettingsModel::setListSeparatorIndex(int index) {
    m_separatorIndex = clampIndex(index, 2);
}
void SettingsModel::setPricesVisibleBox(bool on) {
    m_pricesVisibleBox = on;
}

// ---- exchange rate ----------------------------------------------------------------

QString SettingsModel::storedRateText() const {
    QVariant v;
    try {
        v = m_dm.tarolo().value(QStringLiteral("Arfolyam"));
    } catch (const StoreError&) {
        return {};
    }
    if (v.isNull())
        return {};
    // Fifteen significant digits are what a double holds reliably, so 0.1 reads 0.1 and not
    // 0.10000000000000001. The point is then swapped for the local separator: 395.5 becomes 395,5
    // where that is a comma.
    QString s = QString::number(v.toDouble(), 'g', 15);
    s.replace('.', m_decimal);
    return s;
}

QString SettingsModel::exchangeRateText() const {
    return m_pendingRate ? *m_pendingRate : storedRateText();
}

void SettingsModel::setExchangeRateText(const QString& text) {
    // A control that only writes back the stored text must not put the row into edit state. Once a
    // text is pending, each later one is kept, even one equal to the stored rate.
    if (!m_pendingRate && text == storedRateText())
        return;
    m_pendingRate = text;
}

RateKey SettingsModel::exchangeRateKeyAction(QChar ch) {
    if (ch == '\r' || ch == '\n')
        return RateKey::NextControl;
    if ((ch >= '0' && ch <= '9') || ch == ',' || ch == '.' || ch == '\b')
        return RateKey::Accept;
    return RateKey::Discard;
}

RateKey SettingsModel::exchangeRateKey(QChar ch) {
    const RateKey k = exchangeRateKeyAction(ch);
    if (k == RateKey::Discard)
        m_prompter.beep();
    return k;
}

// Either "," or "." counts as the decimal point: the key filter lets both
// through, whatever the locale says.
std::optional<double> SettingsModel::parseRate(const QString& text) const {
    QString s = text.trimmed();
    s.replace(',', '.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString SettingsModel::formatConverted(double value) const {
    return formatNumber(value, m_convertedMask, m_decimal);
}

// ---- window events ------------------------------------------------------------------

void SettingsModel::openWindow() {
    if (auto text = readFooterFile(footerFilePath(m_dm.folders())))
        m_footer = *text;
    else
        m_prompter.message(QStringLiteral("Hiba"), Prompter::Kind::Error);
    // Remembered in memory because cancel does not read pauto back from the registry.
    m_rememberedAutoExchange = m_autoExchange;
    if (auto key = openSettingsKey(false))
        if (auto v = key->readInteger(QStringLiteral("penz")))
            setPrintFormat(*v);
    notify(SettingsEvent::ControlsChanged);
}

void SettingsModel::cancel() {
    // The settings row drops its unposted changes: profile and rate revert.
    m_pendingProfile.reset();
    m_pendingRate.reset();
    m_autoExchange = m_rememberedAutoExchange;
    if (auto key = openSettingsKey(false)) {
        bool all = true;
        readRegistryInto(*key, {"penz", "vevo", "naplo", "hebel", "rb1", "rb2", "kalk", "ruvo", "nyelv", "updateD"},
                         &all);
    }
    notify(SettingsEvent::ControlsChanged);
}

void SettingsModel::windowClosed() {
    notify(SettingsEvent::WindowClosed);
}

void SettingsModel::loadFootersQuietly() {
    const ProgramFolders& f = m_dm.folders();
    if (auto text = readFooterFile(f.utvonal + QStringLiteral("adatok/labj.txt")))
        m_reportFooter = *text;
    if (auto text = readFooterFile(footerFilePath(f)))
        m_footer = *text;
    notify(SettingsEvent::ControlsChanged);
}

// ---- subscribers ----------------------------------------------------------------------

int SettingsModel::subscribe(std::function<void(SettingsEvent)> listener) {
    // Numbers count up and are not reused, so an old id cannot remove a later subscriber.
    const int id = m_nextListener++;
    m_listeners.append({id, std::move(listener)});
    return id;
}

void SettingsModel::unsubscribe(int id) {
    m_listeners.removeIf([id](const auto& l) { return l.first == id; });
}

void SettingsModel::notify(SettingsEvent e) {
    // Listeners added during the round first hear the next event. One removed during it may still
    // be called from this copy, so what it refers to must outlive the round.
    const auto listeners = m_listeners; // a listener may unsubscribe
    for (const auto& l : listeners)
        l.second(e);
}

} // namespace hv
