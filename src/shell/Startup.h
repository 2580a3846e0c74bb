#pragma once

#include "platform/FileLookup.h"
#include "session/AppContext.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace hv {

class DataSetLock;
class SettingsKey;
class SingleInstance;
class Store;

// The two order grids whose column layouts are kept in text files.
enum class GridKind { PartialSummary, OrderList };

// What the main window shows after an activation.
struct ActivationResult {
    QString versionText;             // status panel 1
    QString dateText;                // status panel 2
    bool priceListAvailable = false; // governs "Preisliste gelesen"
    bool firstActivation = false;
    std::optional<bool> maximised; // first activation only: window state from "form1"
};

// Program start and the main window's activation, without widgets. The
// windows that do not exist yet take part through the hooks below; an unset
// hook skips its step.
class Startup {
public:
    static constexpr int kStartupSteps = 31;
    static QString versionText() { return QStringLiteral("Version: %1").arg(QStringLiteral(HV_VERSION)); }
    // Window classes created behind the splash, in order; each one advances
    // the progress bar (the first advance is the splash itself).
    static const QStringList& creationSteps();

    Startup(AppContext& ctx, Prompter& prompter);
    ~Startup();

    AppContext& context() { return m_ctx; }
    Prompter& prompter() { return m_prompter; }

    // ---- main window creation ----
    // Takes the one-copy lock; when another copy holds it, says so and gives
    // false (the program must stop with a non-zero code).
    bool claimInstance(SingleInstance& instance);
    static QString alreadyRunningText();
    // Derives `utvonal`, `DataSubfolder` and `WorkSubfolder` from the aliases.
    // A missing alias configuration, data folder or store: a message naming
    // the path, and false (the program must stop).
    bool deriveFolders();
    // The delivered background picture, restored from its clean copy
    // "ment/hatter.db" when it was replaced or removed. Empty when there is none.
    QString backgroundPicture();
    QString workBackgroundPicture() const; // "icon/hatterDS.jpg", empty when missing
    QString splashPicture() const;         // "icon/nyitokepd.jpg", empty when missing

    // ---- data module ----
    // Takes the data-set lock and opens the data module; a message naming the
    // path and false when either fails.
    bool openDataModule();
    TDM* dataModule() { return m_dm.get(); }

    // ---- activation ----
    // Runs at start-up and whenever the main window becomes active again.
    ActivationResult activate();
    bool firstActivationPending() const { return m_firstActivation; }
    // Written when the main window goes: "wsmaximized" or "wsNormal".
    void writeWindowState(bool maximised);

    // Pieces of the activation, also used by the menu commands.
    bool priceListAvailable() const;      // preis/arlista.db exists
    bool priceListRefreshPending() const; // preis/friss.txt and preis/arlista.db exist
    // Copies the current profile's data sheet into the converter's ACTUAL column.
    void applyProfileToConverter();
    // "\delphi" opened without creating it; "Hiba a regiszter megnyitásakor!" when missing.
    std::unique_ptr<SettingsKey> openSettingsKey();

    // ---- hooks ----
    std::function<void()> applySettings = [] {};   // the settings window's Apply
    std::function<void()> restoreSettings = [] {}; // registry values into the settings window
    std::function<void()> createRegistryDefaults;  // default: createMissingRegistryValues()
    // Saves the grid's current column layout into a file; true when written.
    std::function<bool(const QString& file, GridKind grid)> saveGridLayout;
    std::function<void(const QString& file, GridKind grid)> loadGridLayout;
    std::function<void(const QString& text)> showReportVersion;
    std::function<void(const QDate& date)> showInstallationDate;
    // Reads a waiting price list; called only when one waits.
    std::function<void()> refreshPriceList;
    // "pauto", "pant", "szin", "anyag", "nyitas", "eckband", "TS", "suly", "arlat" into their windows.
    std::function<void()> restoreConfigurator;
    std::function<void(int fokus)> restoreSearchFocus;
    // State of the settings window's "Viradadoz Update" box; default: the stored "updateD".
    std::function<bool()> updateBoxTicked;
    std::function<void(const QString& text)> setReportFooter;
    std::function<void(const QString& text)> setSettingsFooter;

    // Messages that are not errors but that the user should know about once.
    const QStringList& notes() const { return m_notes; }

private:
    void activationFileSteps(ActivationResult& r);
    void firstActivation(ActivationResult& r);
    void openWorkingTables();
    bool restoreGridLayouts();
    void restoreBlock(bool layoutRecreated);
    void loadFooters();
    void note(const QString& text);

    AppContext& m_ctx;
    Prompter& m_prompter;
    std::unique_ptr<DataSetLock> m_lock;
    std::unique_ptr<TDM> m_dm;
    bool m_firstActivation = true;
    QStringList m_notes;
};

// Creates every value of "\delphi" that has a start-up default and is missing.
void createMissingRegistryValues(SettingsKey& key);

// Empties the order list, the partial summary and the journal in one
// transaction; a table that cannot be read is created anew from the schema.
void rebuildWorkingTables(Store& store);

} // namespace hv
