/*
 * Takes the program from launch to a usable main window. deriveFolders() has to succeed first,
 * because the picture, price list and data paths are built from the folders it puts into the
 * shared context; openDataModule() then locks and opens the data set and publishes the module
 * through the same context. activate() refreshes version, date and discount data on each call and
 * runs the longer first-activation block while m_firstActivation is set. The windows take part
 * through optional hooks, which are tested before they are called. The free functions at the end
 * fill in registry defaults and rebuild the working tables.
 */
#include "shell/Startup.h"

#include "session/ProfileLoad.h"

#include "data/Store.h"
#include "data/TDM.h"
#include "platform/ConfigPaths.h"
#include "platform/DataSetLock.h"
#include "platform/SettingsKey.h"
#include "session/RegistryValues.h"
#include "shell/DeliveredDiscounts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <SQLiteCpp/Database.h>

namespace hv {

// The 30 names plus the splash's own advance make the 31 of kStartupSteps; adding or removing a
// name means changing that constant too.
const QStringList& Startup::creationSteps() {
    static const QStringList s{
        "TFrmprofilneve",   "TFrmprofil",   "TFrmmanual",   "TFrmmegj",       "Tfrmconvertal", "TQrprofil",
        "TqrNaplo",         "TFrmimport",   "TFrmqrkezlet", "TFrmsql",        "Tfrmgmasol",    "TQrpmodul",
        "Tfrmmodulnyomtat", "TFrmgarnitur", "TQrgarnitura", "TFrmQrKimutat",  "Warehouse",     "TFrmvevok",
        "Tfrmmentes",       "TFrmmegnyit",  "TFrmkeres",    "Tfrmkival",      "Tfrmkeszlet",   "TPDlkarbantart",
        "TFrmbeallit",      "TDM",          "HelpFile",     "TFrmqrosszesit", "TFrmkigyujt",   "TPasswordDlg"};
    return s;
}

// Only references are kept, so the context and the prompter must outlive this object. The two
// hooks set here have working defaults that a caller may replace after construction.
Startup::Startup(AppContext& ctx, Prompter& prompter) : m_ctx(ctx), m_prompter(prompter) {
    createRegistryDefaults = [] {
        if (auto key = SettingsKey::open(true))
            createMissingRegistryValues(*key);
    };
    updateBoxTicked = [] {
        const auto key = SettingsKey::open(false);
        // A missing key and a missing value both count as ticked; only a stored false switches the
        // update off.
        return !key || key->readBool("updateD").value_or(true);
    };
}

// The context holds a plain pointer to the module, so it is cleared here unless it already points
// to another one. m_dm is declared after m_lock and therefore destroyed first: the module is gone
// before the lock object is.
Startup::~Startup() {
    if (m_ctx.dm == m_dm.get())
        m_ctx.dm = nullptr;
}

// ---- main window creation ----------------------------------------------------------

QString Startup::alreadyRunningText() {
    return QStringLiteral("Viradadoz läuft bereits auf diesem Rechner.\n"
                          "Wechseln Sie zum geöffneten Programmfenster, oder beenden Sie es vor einem neuen Start.");
}

// Works on a local copy of the folders and stores it in the context only after the data folder and
// the store file were found, so a failure leaves the context's folders unchanged.
bool Startup::deriveFolders() {
    QString error;
    const auto folders = deriveProgramFolders(&error);
    if (!folders) {
        m_prompter.message(error, Prompter::Kind::Error);
        return false;
    }
    const QString data = folders->dataFolder();
    if (!QFileInfo(data).isDir()) {
        m_prompter.message(QStringLiteral("Der Datenordner fehlt: %1\n(Alias \"diploma\" in %2)")
                               .arg(QDir::toNativeSeparators(data), QDir::toNativeSeparators(Aliases::filePath())),
                           Prompter::Kind::Error);
        return false;
    }
    // Opening would create an empty store; a missing one is an error of the installation.
    const QString store = QDir(data).filePath(Store::fileName());
    if (!QFileInfo(store).isFile()) {
        m_prompter.message(QStringLiteral("Der Datenbestand fehlt: %1").arg(QDir::toNativeSeparators(store)),
                           Prompter::Kind::Error);
        return false;
    }
    // The engine's network control file and index leftovers have no counterpart:
    // the data-set lock taken with the data module guards the data set instead.
    m_ctx.folders = *folders;
    // Makes the next activate() run the first-activation block, also when the folders are derived
    // a second time.
    m_firstActivation = true;
    return true;
}

// Gives an empty array when the file cannot be opened. A missing picture therefore differs from a
// readable clean copy, whose SHA-256 has 32 bytes, and gets restored.
static QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

QString Startup::backgroundPicture() {
    const QString picture = joinPath(m_ctx.folders.utvonal, "icon/hatter.jpg");
    const QString clean = joinPath(m_ctx.folders.utvonal, "ment/hatter.db");
    // The delivered picture counts as replaced when its content differs from the clean copy.
    if (QFileInfo(clean).isFile() && fileHash(clean) != fileHash(picture)) {
        // QFile::copy() does not overwrite an existing file, so the old picture has to go first.
        // Neither result is tested; the check below decides what is returned.
        QFile::remove(picture);
        QFile::copy(clean, picture);
    }
    return QFileInfo(picture).isFile() ? picture : QString();
}

QString Startup::workBackgroundPicture() const {
    const QString p = joinPath(m_ctx.folders.utvonal, "icon/hatterDS.jpg");
    return QFileInfo(p).isFile() ? p : QString();
}

QString Startup::splashPicture() const {
    const QString p = joinPath(m_ctx.folders.utvonal, "icon/nyitokepd.jpg");
    return QFileInfo(p).isFile() ? p : QString();
}

// ---- data module ---------------------------------------------------------------------

bool Startup::openDataModule() {
    // The lock is taken before the store is opened, and each failure path releases it again, so a
    // refused or failed call leaves no lock behind. The refusal text is fetched before the lock
    // object that supplies it is reset.
    const QString data = m_ctx.folders.dataFolder();
    m_lock = std::make_unique<DataSetLock>(data);
    if (m_lock->tryLock() != DataSetLock::Result::Acquired) {
        m_prompter.message(m_lock->refusalText(), Prompter::Kind::Error);
        m_lock.reset();
        return false;
    }
    try {
        m_dm = std::make_unique<TDM>(m_ctx.folders, m_prompter);
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
        m_lock.reset();
        return false;
    }
    // Set before the module is published, so users of the context's pointer start with a cleared
    // mask.
    m_dm->GearMask = 0;
    m_ctx.dm = m_dm.get();
    return true;
}

// Still returns null after the message, so the caller has to test the result.
std::unique_ptr<SettingsKey> Startup::openSettingsKey() {
    auto key = SettingsKey::open(false);
    if (!key)
        m_prompter.message(QStringLiteral("Hiba a regiszter megnyitásakor!"), Prompter::Kind::Error);
    return key;
}

// ---- activation ------------------------------------------------------------------------

bool Startup::priceListAvailable() const {
    return !findFileNoCase(joinPath(m_ctx.folders.utvonal, "preis"), "arlista.db").isEmpty();
}

// The marker file alone is not enough: with friss.txt present but no arlista.db there is nothing
// to read, and the answer is false.
bool Startup::priceListRefreshPending() const {
    return priceListAvailable() && !findFileNoCase(joinPath(m_ctx.folders.utvonal, "preis"), "friss.txt").isEmpty();
}

// Shows a text once per program run. Activation repeats whenever the window becomes active, and a
// lasting failure would otherwise raise the same box each time; a text that differs at all is
// shown as a new one.
void Startup::note(const QString& text) {
    if (m_notes.contains(text))
        return;
    m_notes << text;
    m_prompter.message(text, Prompter::Kind::Information);
}

// The file steps come first because they set the backup folder and the discounts. applySettings
// runs last on each activation, so on the first one it follows restoreSettings.
ActivationResult Startup::activate() {
    ActivationResult r;
    activationFileSteps(r);
    if (m_firstActivation) {
        r.firstActivation = true;
        firstActivation(r);
    }
    if (applySettings)
        applySettings();
    return r;
}

void Startup::activationFileSteps(ActivationResult& r) {
    // Only an empty folder is filled in, so a value set earlier survives later activations.
    if (m_ctx.LocalBackupFolder.isEmpty()) {
        m_ctx.LocalBackupFolder = localAppDataFolder();
    }
    QDir().mkpath(joinPath(m_ctx.LocalBackupFolder, "HV-RUVO"));

    r.versionText = versionText();
    if (showReportVersion)
        showReportVersion(r.versionText);
    r.dateText = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    r.priceListAvailable = priceListAvailable();

    // The import table is a table of the store and always exists. Discount
    // groups missing from the data set come from the delivered list, and the
    // exchange copy from them.
    if (m_dm) {
        // Runs on each activation, not just the first. An error goes through note(), and the
        // caches are dropped only when the result reports data taken over or copied.
        const DeliveredDiscountsResult d =
            takeOverDeliveredDiscounts(m_dm->store(), joinPath(m_ctx.folders.utvonal, "preis"));
        if (!d.error.isEmpty())
            note(QStringLiteral("Die gelieferte Rabattliste kann nicht übernommen werden:\n%1").arg(d.error));
        if (d.takenOver || d.copied)
            m_dm->invalidateCaches();
    }
}

// Tests the three working tables by counting their rows; the numbers are not used. One unreadable
// table is enough to empty all three: if only "naplo" fails, it is created anew, while "osszesit"
// and "reszosszesit" lose their rows as well.
void Startup::openWorkingTables() {
    m_dm->ProfileRowsPending = false;
    bool readable = true;
    for (const char* table : {"reszosszesit", "osszesit", "naplo"}) {
        try {
            m_dm->store().count(table);
        } catch (const StoreError&) {
            readable = false;
        }
    }
    if (!readable) {
        try {
            rebuildWorkingTables(m_dm->store());
        } catch (const StoreError& e) {
            // A failed rebuild is reported but does not stop the start.
            m_prompter.message(e.message(), Prompter::Kind::Error);
        }
        m_dm->invalidateCaches();
    }
}

// The order matters: the key must exist before its defaults are written, and the defaults before
// the stored choices are read. The pending flag is cleared last, so an exception that leaves this
// method early makes the next activation run the block again.
void Startup::firstActivation(ActivationResult& r) {
    if (m_dm)
        openWorkingTables();

    if (!SettingsKey::keyExists())
        SettingsKey::createKey();
    // The old program also set the user's list separator to ";" system-wide; the
    // export writes its separator itself, so the desktop's setting is left alone.

    const QString dp = QLocale::system().decimalPoint();
    // Only the first character of the locale's decimal separator is kept, with a point when the
    // locale gives none.
    m_ctx.DecimalText = dp.isEmpty() ? QChar('.') : dp.at(0);

    if (createRegistryDefaults)
        createRegistryDefaults();

    auto key = SettingsKey::open(true);
    r.maximised = key->readString("form1").value_or(QString()) == QLatin1String("wsmaximized");

    // A missing date marks the first run. The layout files must be removed before
    // restoreGridLayouts(), which saves a layout only where its file is missing.
    std::optional<QDate> inst = key->readDate("inst");
    if (!inst) {
        inst = QDate::currentDate();
        key->writeDate("inst", *inst);
        // First run: the current grid layouts are rebuilt from the built-in ones.
        // (The store keeps no validity files beside its tables, so there are none to delete.)
        for (const char* f : {"Nracso.txt", "Nracsr.txt"})
            QFile::remove(joinPath(m_ctx.workingFolder(), f));
    }
    if (showInstallationDate)
        showInstallationDate(*inst);

    const bool recreated = restoreGridLayouts();
    restoreBlock(recreated);
    loadFooters();
    m_firstActivation = false;
}

// Writes missing layout files through the save hook and leaves existing ones untouched. The result
// is true when at least one was written, and restoreBlock() then resets two stored choices.
// Without the save hook a missing file stays missing and the result is false.
bool Startup::restoreGridLayouts() {
    bool recreated = false;
    struct Layout {
        const char* file;
        GridKind grid;
    };
    static const Layout layouts[] = {{"Nracsr.txt", GridKind::PartialSummary},
                                     {"Nracso.txt", GridKind::OrderList},
                                     {"Ndracso.txt", GridKind::OrderList},
                                     {"Ndracsr.txt", GridKind::PartialSummary}};
    for (const Layout& l : layouts) {
        const QString path = joinPath(m_ctx.workingFolder(), l.file);
        if (!QFileInfo::exists(path) && saveGridLayout && saveGridLayout(path, l.grid))
            recreated = true;
    }
    // Loading follows saving, so a file just created is found. Only the two "Nracs" files are
    // loaded here; the "Ndracs" pair is merely kept present.
    if (loadGridLayout) {
        loadGridLayout(joinPath(m_ctx.workingFolder(), "Nracsr.txt"), GridKind::PartialSummary);
        loadGridLayout(joinPath(m_ctx.workingFolder(), "Nracso.txt"), GridKind::OrderList);
    }
    return recreated;
}

// Restoring the stored choices: a failure ends the block without a message.
void Startup::restoreBlock(bool layoutRecreated) {
    // Steps done before a failure stay in effect and the rest are skipped. An exception in
    // setLanguage(), for example, means StartupDone is not set here and the update entry is not
    // touched.
    try {
        m_ctx.UiEdition = 2;
        auto key = SettingsKey::open(true);
        // Written before restoreSettings and before "nyelv" is read below, so both already work
        // with the reset values.
        if (layoutRecreated) {
            key->writeInteger("penz", 0);
            key->writeInteger("nyelv", 1);
        }
        if (restoreSettings)
            restoreSettings();
        if (m_dm) {
            if (const auto nyelv = key->readInteger("nyelv"))
                m_dm->setLanguage(*nyelv);
            // A profile never chosen leaves the working record as it is.
            if (const auto profil = key->readInteger("profil"))
                m_dm->postTarolo({{"Profil", *profil}});
        }
        if (refreshPriceList && priceListRefreshPending())
            refreshPriceList();
        // Comes after the stored profile was posted and a waiting price list was read, as it loads
        // whatever profile is then current.
        if (m_dm)
            applyProfileToConverter();
        m_ctx.StartupDone = true;
        if (restoreConfigurator)
            restoreConfigurator();

        const QString runOnceName = QString::fromLatin1(kRunOnceName);
        // The entry is written anew at each start while the box is ticked and deleted otherwise,
        // so unticking takes effect at the next start. An unset hook counts as unticked here.
        auto runOnce = SettingsKey::open(true, QString::fromLatin1(kRunOnceKey));
        if (updateBoxTicked && updateBoxTicked())
            runOnce->writeString(runOnceName, QString::fromLatin1(kRunOnceValue));
        else
            runOnce->deleteValue(runOnceName);
        if (restoreSearchFocus)
            restoreSearchFocus(key->readInteger("fokus").value_or(1));
    } catch (const std::exception&) {
    }
}

// Dereferences the data module without a test: openDataModule() must have succeeded before a menu
// command calls this.
void Startup::applyProfileToConverter() {
    // The same load as the settings' "Verwenden": after a start the converter
    // holds exactly what it holds after applying the settings.
    loadCurrentProfile(*m_dm, ProfileLoadMessages::startup());
}

// Keeps a file that cannot be opened (no value) apart from an empty one (empty text), so an empty
// footer file clears the footer.
static std::optional<QString> readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

// Both files are called labj.txt but lie in different folders. When one cannot be read its hook is
// not called and the footer stays as it was.
void Startup::loadFooters() {
    if (setReportFooter)
        if (const auto t = readText(joinPath(m_ctx.folders.utvonal, "adatok/labj.txt")))
            setReportFooter(*t);
    if (setSettingsFooter)
        if (const auto t = readText(joinPath(m_ctx.folders.dataFolder(), "labj.txt")))
            setSettingsFooter(*t);
}

// firstActivation() compares the stored text exactly with "wsmaximized"; the two spellings must
// stay the same.
void Startup::writeWindowState(bool maximised) {
    if (auto key = SettingsKey::open(true))
        key->writeString("form1", maximised ? QStringLiteral("wsmaximized") : QStringLiteral("wsNormal"));
}

// ---- free helpers ---------------------------------------------------------------------

void createMissingRegistryValues(SettingsKey& key) {
    // A value without a valid default is passed over and an existing one is never overwritten, so
    // running this at each start keeps the user's choices.
    for (const RegistryValue& v : registryValues()) {
        if (!v.created.isValid() || key.valueExists(QString::fromLatin1(v.name)))
            continue;
        const QString name = QString::fromLatin1(v.name);
        switch (v.type) {
        case RegistryValue::Type::Integer:
            key.writeInteger(name, v.created.toInt());
            break;
        case RegistryValue::Type::Truth:
            key.writeBool(name, v.created.toBool());
            break;
        case RegistryValue::Type::Text:
            key.writeString(name, v.created.toString());
            break;
        case RegistryValue::Type::Date:
            key.writeDate(name, v.created.toDate());
            break;
        }
    }
}

// Collects the table's own CREATE statement and those with " ON <table> (", which is the form of
// an index, in the order of the schema text. Matching the whole quoted name keeps "osszesit" from
// picking up the statements of "reszosszesit".
static QStringList createStatementsOf(const QString& table) {
    const QString q = quoteIdent(table);
    QStringList out;
    for (const QString& s : schemaSql().split(";\n", Qt::SkipEmptyParts)) {
        const QString st = s.trimmed();
        if (st.startsWith(QStringLiteral("CREATE TABLE %1 (").arg(q)) ||
            (st.startsWith("CREATE ") && st.contains(QStringLiteral(" ON %1 (").arg(q))))
            out << st;
    }
    return out;
}

// The commit is reached only when all three tables were handled; any exception leaves before it.
void rebuildWorkingTables(Store& store) {
    Store::Transaction tx(store);
    for (const char* table : {"osszesit", "reszosszesit", "naplo"}) {
        bool readable = true;
        try {
            store.count(table);
        } catch (const StoreError&) {
            readable = false;
        }
        try {
            if (!readable) {
                store.db().exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(table)).toStdString());
                // Dropping a table in SQLite also drops its indexes, so they are created again
                // together with it.
                for (const QString& sql : createStatementsOf(table))
                    store.db().exec(sql.toStdString());
                store.touch(table);
            }
            store.emptyTable(table);
        } catch (const StoreError&) {
            throw;
        } catch (const std::exception& e) {
            // Errors thrown by the SQLite wrapper are turned into StoreError with the table's
            // name, because openWorkingTables() catches only that type.
            rethrowAsStoreError(e, table);
        }
    }
    tx.commit();
}

} // namespace hv
