#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace hv {

class TDM;
class Prompter;
class SettingsKey;

// One entry of the profile list: profilnev.DB Nev, keyed by Sorsz.
struct ProfileChoice {
    int sorsz = 0;
    QString name;
};

// What the exchange-rate edit does with a typed key.
enum class RateKey { Accept, NextControl, Discard };

// What subscribers hear about: controls changed from outside the window,
// settings applied (re-read the applied values), the window closed (totals
// of the order lists are recomputed then).
enum class SettingsEvent { ControlsChanged, Applied, WindowClosed };

struct ApplyResult {
    bool stored = true;        // registry values and settings row written
    bool profileLoaded = true; // data sheet copied into the converter
    bool footerSaved = true;
    bool rateValid = true; // false: stopped at the converted-price format
};

// State of the settings window TFrmbeallit without widgets, and the settings
// that other windows read from it: the controls' current states (not the
// registry) and the values Apply (btnconvertaClick) hands out. The window
// mirrors the getters and forwards its events to the setters and handlers.
class SettingsModel {
public:
    SettingsModel(TDM& dm, Prompter& prompter);
    ~SettingsModel();

    // ---- controls ----
    // "Profil" combo (DBLookupComboBox2) bound to tarolo.Profil: a choice is
    // pending (the row is in edit state) until Apply posts it or Cancel drops it.
    QList<ProfileChoice> profiles() const;
    int profile() const;
    void chooseProfile(int sorsz);
    // tarolo.DB has unposted changes (profile or exchange rate).
    bool taroloEditing() const { return m_pendingProfile || m_pendingRate; }

    bool autoExchange() const { return m_autoExchange; } // cbauot "Automatisch taushen"
    void setAutoExchange(bool on);
    bool autoExchangeEnabled() const { return m_autoExchangeEnabled; }
    void setAutoExchangeEnabled(bool on); // the menu entry "Standart..." enables it

    int languageIndex() const { return m_language; } // rgpnyelv
    void setLanguageIndex(int index);
    int printFormat() const { return m_printFormat; } // Rgpforma: 0 "Standard", 1 "Karton\Stand preis"
    void setPrintFormat(int index);
    int weightColumn() const { return m_weightColumn; } // Rgpsuly: 0 "E.preis", 1 "Gewicht"
    void setWeightColumn(int index);
    bool extraInformation() const { return m_extraInformation; } // Cbvevo
    void setExtraInformation(bool on);
    bool journal() const { return m_journal; } // cbnaplo
    void setJournal(bool on);
    bool exportWithCartonCode() const { return m_exportWithCarton; } // Cbexport (not stored)
    void setExportWithCartonCode(bool on);
    bool updateShortcut() const { return m_updateShortcut; } // Cbupdate
    void setUpdateShortcut(bool on);

    QString footerText() const { return m_footer; } // Memolabj
    void setFooterText(const QString& text);

    // Dbarf, bound to tarolo.Arfolyam: the stored rate unless the user typed.
    QString exchangeRateText() const;
    void setExchangeRateText(const QString& text);
    // DbarfKeyPress: digits, ",", "." and Backspace ('\b') are taken; Enter
    // ('\r' or '\n') moves to the next control; anything else beeps.
    RateKey exchangeRateKey(QChar ch);
    static RateKey exchangeRateKeyAction(QChar ch);
    static bool exchangeRateKeyAccepted(QChar ch) { return exchangeRateKeyAction(ch) == RateKey::Accept; }

    bool showPriceTotals() const { return m_showPriceTotals; } // cbar "Preis  zaigen"
    void setShowPriceTotals(bool on);

    bool handle() const { return m_handle; } // Cbhebel
    void setHandle(bool on);
    bool handleChoiceEnabled() const { return m_handle; } // Rb1 and Rb2 follow "Hebel"
    bool handleHvLine() const { return m_rb1; }           // Rb1 "Hebel Hv-Line"
    bool handleHoppeTokyo() const { return m_rb2; }       // Rb2 "Hebel Hoppe Tokyo"
    void chooseHvLine();
    void chooseHoppeTokyo();

    bool ruvoFilter() const { return m_ruvo; } // cbvexa
    void setRuvoFilter(bool on);
    int exportProgram() const { return m_exportProgram; } // Rgpexp: 0 "Excel", 1 "Open Office" (not stored)
    void setExportProgram(int index);
    int listSeparatorIndex() const { return m_separatorIndex; } // Rgpsep: 0 ";", 1 ","
    void setListSeparatorIndex(int index);

    // "Ár látható" of the maintenance window; Apply stores it as "arlat".
    bool pricesVisibleBox() const { return m_pricesVisibleBox; }
    void setPricesVisibleBox(bool on);

    // ---- events ----
    // The window opens: footer text from its file ("Hiba" when that fails,
    // the memo keeps its text), remember "Automatisch taushen" for Cancel,
    // print format from "penz".
    void openWindow();
    // "Verwenden" and every activation of the main window.
    ApplyResult apply();
    // "Abrechen": pending settings-row changes dropped, "Automatisch taushen"
    // back, the listed registry values re-read into their controls.
    void cancel();
    // The window closed, either way.
    void windowClosed();
    // "Viradadoz Update" left: the RunOnce value written or removed at once.
    // Also the last step of the first activation.
    void cbUpdateExit();

    // ---- start-up ----
    // Registry values "updateD", "penz", "vevo", "naplo", "hebel", "rb1",
    // "rb2", "kalk", "nyelv", "ruvo", "sep" into their controls. A missing or
    // mistyped value leaves its control as it is; false when any was missing.
    bool restoreFromRegistry();
    // "pauto", "suly" and "arlat" (copied once the profile is in place).
    bool restoreStartupChoices();
    // Each value with a start-up default that is missing is created.
    void createMissingRegistryValues();
    // The description language alone (also part of Apply).
    void applyLanguage();
    // Step 2 of Apply alone: the article number of the chosen print format.
    void applyArticleNumber() { m_showBsnr2 = m_printFormat == 1; }
    // The order report's footer from "adatok" and the memo from the data
    // folder's footer file, errors ignored.
    void loadFootersQuietly();

    // ---- applied values other windows read ----
    QChar listSeparator() const { return m_listSeparator; } // ListSeparator
    // Article-number field of the order report; BSNR2 columns of the order
    // grids show (and BSNR columns hide) with print format 1.
    QString articleNumberField() const { return m_showBsnr2 ? QStringLiteral("BSNR2") : QStringLiteral("BSNR"); }
    bool showBsnr2Columns() const { return m_showBsnr2; }
    int appliedLanguage() const { return m_appliedLanguage; }
    // Order grid description columns, column 1 of the maintenance module
    // grid and the description field of the order report.
    QString descriptionField() const { return descriptionFieldFor(m_appliedLanguage); }
    QString typeListField() const { return typeListFieldFor(m_appliedLanguage); }           // configurator type list
    QString profileWindowField() const { return profileWindowFieldFor(m_appliedLanguage); } // profile window
    QString searchGridField() const { return searchGridFieldFor(m_appliedLanguage); } // column 2 of the search grid
    static QString descriptionFieldFor(int language);
    static QString typeListFieldFor(int language);
    static QString profileWindowFieldFor(int language);
    static QString searchGridFieldFor(int language);

    // Display and print mask of ar2 of the order lists and the report's
    // converted-price and weight/unit-price columns.
    QString convertedPriceMask() const { return m_convertedMask; }
    QString formatConverted(double value) const;
    bool pricesVisible() const { return m_pricesVisible; }
    QString reportFooterText() const { return m_reportFooter; }
    void setReportFooterText(const QString& text) { m_reportFooter = text; }
    QString profileName() const { return m_profileName; } // profile field of the order window

    QChar decimalSeparator() const { return m_decimal; } // DecimalText
    void setDecimalSeparator(QChar c) { m_decimal = c; }

    // ---- subscribers ----
    int subscribe(std::function<void(SettingsEvent)> listener);
    void unsubscribe(int id);

private:
    std::unique_ptr<SettingsKey> openSettingsKey(bool quiet);
    bool storeSettings();
    bool postPendingRow();
    bool saveFooter();
    QString profileNameOf(int sorsz) const;
    std::optional<double> parseRate(const QString& text) const;
    QString storedRateText() const;
    void readRegistryInto(SettingsKey& key, const QStringList& names, bool* allRead);
    void notify(SettingsEvent e);

    TDM& m_dm;
    Prompter& m_prompter;

    std::optional<int> m_pendingProfile;
    std::optional<QString> m_pendingRate;
    bool m_autoExchange = false;
    bool m_autoExchangeEnabled = true;
    bool m_rememberedAutoExchange = false;
    int m_language = 0;
    int m_printFormat = 0;
    int m_weightColumn = 0;
    bool m_extraInformation = false;
    bool m_journal = false;
    bool m_exportWithCarton = true;
    bool m_updateShortcut = false;
    QString m_footer;
    bool m_showPriceTotals = false;
    bool m_handle = false;
    bool m_rb1 = false;
    bool m_rb2 = true;
    bool m_ruvo = false;
    int m_exportProgram = 0;
    int m_separatorIndex = 0;
    bool m_pricesVisibleBox = true;

    QChar m_listSeparator = QChar(';');
    bool m_showBsnr2 = false;
    int m_appliedLanguage = 1;
    QString m_convertedMask = QStringLiteral("### ###");
    bool m_pricesVisible = true;
    QString m_reportFooter;
    QString m_profileName;
    QChar m_decimal = QChar('.');

    QList<std::pair<int, std::function<void(SettingsEvent)>>> m_listeners;
    int m_nextListener = 1;
};

} // namespace hv
