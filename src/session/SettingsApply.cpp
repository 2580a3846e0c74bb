// "Verwenden" (btnconvertaClick): stores the settings and hands them to every
// window. Also run, without the window, at each activation of the main window.
#include "data/Pricing.h"
#include "data/TDM.h"
#include "session/FooterText.h"
#include "session/ProfileLoad.h"
#include "session/SettingsModel.h"

namespace hv {

namespace {

// Language index 0 Hungarian, 1 German, anything else Serbian.
QString pick(int language, const char* hu, const char* de, const char* sr) {
    return QString::fromLatin1(language == 0 ? hu : language == 1 ? de : sr);
}

} // namespace

QString SettingsModel::descriptionFieldFor(int l) {
    return pick(l, "megnevezes", "nemet", "szerb");
}
QString SettingsModel::typeListFieldFor(int l) {
    return pick(l, "megnevezes", "Nemet", "szerb");
}
QString SettingsModel::profileWindowFieldFor(int l) {
    return pick(l, "bezeichn", "nemet", "szerb");
}
QString SettingsModel::searchGridFieldFor(int l) {
    return pick(l, "BEZEICHN", "nemet", "szerb");
}

void SettingsModel::applyLanguage() {
    m_appliedLanguage = m_language;
    // The data module's language lookups (Tblkeszlet.megnevezes, Tblrendel.nev,
    // tblprofildat.megn and neve) follow from here.
    m_dm.setLanguage(m_language);
}

bool SettingsModel::saveFooter() {
    const QString path = footerFilePath(m_dm.folders());
    QString error;
    const bool saved = writeFooterFile(path, m_footer, &error);
    if (!saved)
        m_prompter.message(QStringLiteral("Die Datei %1 kann nicht geschrieben werden:\n%2").arg(path, error),
                           Prompter::Kind::Error);
    // The report prints what the file holds; without a file, what was typed.
    const auto back = readFooterFile(path);
    m_reportFooter = back ? *back : m_footer;
    return saved;
}

ApplyResult SettingsModel::apply() {
    ApplyResult res;
    // 1, 4: registry and settings row; a failure is reported and the rest still runs.
    if (!storeSettings()) {
        res.stored = false;
        m_prompter.message(QStringLiteral("A modosítás nem lett végrehajtva!\nIsmeretlen hiba."),
                           Prompter::Kind::Error);
    }
    // 2: article number of the order grids and the order report.
    m_showBsnr2 = m_printFormat == 1;
    // 3: the catalogue's discount lookup reads the discount groups afresh.
    m_dm.invalidateCaches();
    // 5, 6: description language.
    applyLanguage();
    // 7: the current profile's data sheet into the converter.
    res.profileLoaded = loadCurrentProfile(m_dm, ProfileLoadMessages::settings()).ok;
    // 8: footer text.
    res.footerSaved = saveFooter();
    // 9: profile name for the order window.
    m_profileName = profileNameOf(profile());
    // 10: the window closes itself; the settings row has nothing pending now.
    // 11: price visibility of the search window and the order report.
    m_pricesVisible = m_pricesVisibleBox;
    // 12: converted-price format from the rate typed in Dbarf.
    const QString rateText = exchangeRateText();
    if (const auto rate = parseRate(rateText)) {
        m_convertedMask = convertedPriceFormat(*rate);
    } else {
        res.rateValid = false;
        m_prompter.message(QStringLiteral("'%1' is not a valid floating point value").arg(rateText),
                           Prompter::Kind::Error);
        // The stored rate stays; the edit shows it again rather than
        // repeating the error at every activation.
        m_pendingRate.reset();
    }
    notify(SettingsEvent::Applied);
    return res;
}

} // namespace hv
