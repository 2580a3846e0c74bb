#pragma once

#include "data/Pricing.h"
#include "data/Store.h"
#include "orders/GridLayout.h"
#include "orders/OrderJournal.h"
#include "orders/OrderSettings.h"
#include "orders/OrderTotals.h"
#include "orders/ProfileExchange.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

struct sqlite3_stmt;

namespace hv {

class TDM;
class Prompter;
class SelectionModel;

// One line of an order list with its price.
struct OrderLine {
    qint64 rowid = 0;
    QString bsnr;
    QVariant darab;
    QVariant keszet; // order list only
    LinePrice price;
    // The line as its dataset stores it (for lookups through the data module).
    Row row() const;
};

} // namespace hv
// Its members move by their bytes: long lists grow without copying every line.
Q_DECLARE_TYPEINFO(hv::OrderLine, Q_RELOCATABLE_TYPE);
namespace hv {

// A line the catalogue cannot price, and why in words.
struct UnpricedLine {
    OrderLine line;
    QString reason;
};

// The lines of one order list with their prices, as the grids show them.
struct PricedLines {
    QList<OrderLine> lines; // key order (BSNR)
    ListTotals totals;
    QList<UnpricedLine> unpriced; // key order; removed unless the read kept them
    int size() const { return int(lines.size()); }
    bool isEmpty() const { return lines.isEmpty(); }
};

// Sums of the lines' prices, in list order (the order a fresh read adds them in).
ListTotals totalsOf(const QList<OrderLine>& lines);

// Enabled states, focus and status bar texts of the order collection window.
struct ButtonStates {
    // upper grid and group "Teil"
    bool partialChange = false;   // "Änderung"
    bool partialDelete = false;   // "Lösch."
    bool partialPrint = false;    // "D&rucken"
    bool partialPreview = false;  // "&Druckseite"
    bool partialClear = false;    // "&Löschen"
    bool partialExchange = false; // "&Profiländerung"
    bool merge = false;           // "&Zusammen"
    // lower grid and group "Gesamt"
    bool orderChange = false;                                   // "Änderung"
    bool orderDelete = false;                                   // "Lösch."
    bool orderClear = false;                                    // "&Löschen"
    bool orderExchange = false;                                 // "Profiländerun&g"
    enum class Focus { None, Back, Merge } focus = Focus::None; // "Z&urück" or "&Zusammen"
    // StbKigyujt: 0 caption, 1-2 partial totals, 3 separator, 4-5 order totals
    std::array<QString, 6> panels;
};

// Both lists and the window state after a refresh.
struct OrderView {
    PricedLines partial, order;
    ButtonStates buttons;
};

// The choices of the set selection dialog that the exchanges read.
struct DialogChoice {
    int typeCode = 0;
    int material = 0; // material index
    int opening = 0;  // opening index
};
DialogChoice dialogChoiceFrom(const SelectionModel& m);

struct OrderActivation {
    bool autoExchange = false;            // after the switch-off rule
    bool autoExchangeSwitchedOff = false; // the settings' box is to be unticked
    bool exchanged = false;               // the converter exchange ran
    bool profileFieldVisible = false;     // Eprofil
    QString profileFieldText;
};

// What the profile converter receives for a manual exchange.
struct ManualExchange {
    int target = 1; // 1 partial summary, 2 order list
    int material = 0;
};

// The services of the order collection window TFrmkigyujt and its flags,
// without widgets. Every operation that changes several rows runs in one
// transaction: it happens whole or not at all, and a failure is shown and
// leaves the lists as they were.
class OrderCollection {
public:
    OrderCollection(TDM& dm, Prompter& prompter, QString workingFolder);

    // ---- flags ----
    bool FromConfigurator = false;
    bool ConvertPending = false;
    bool JournalPending = false;
    bool ProfileConverted = false;
    // "Weiter.." of the set selection dialog.
    void startFromConfigurator();
    // The main window's "Artikel": the window opens without a described window.
    void startFromArticleCommand();

    // ---- surroundings ----
    // Read at every use; without a source the settings set by setSettings()
    // apply (by default those stored in the settings key).
    std::function<OrderSettings()> settingsSource;
    OrderSettings settings();
    void setSettings(const OrderSettings& s) { m_settings = s; }
    TDM& dm() { return m_dm; }
    Prompter& prompter() { return *m_prompter; }
    void setPrompter(Prompter& p) { m_prompter = &p; }
    QString workingFolder() const { return m_workingFolder; }
    static QString datasetOf(OrderGrid g); // "Tblreszossz", "tblkigyujt"
    static QString tableOf(OrderGrid g);   // "reszosszesit", "osszesit"

    // ---- window ----
    // Activation: the automatic exchange rules and the profile field.
    OrderActivation activate(const DialogChoice& choice);
    // Lines with prices; lines whose price cannot be calculated are removed
    // with the message (once each).
    PricedLines lines(OrderGrid g);
    // One line with its price; empty when it is gone or cannot be priced
    // (without the message: a full read shows it).
    std::optional<OrderLine> line(OrderGrid g, qint64 rowid);
    // More columns of the list's rows (alias `l`), read in the same statement:
    // `onLine` gets each priced line with the statement positioned on it, the
    // columns starting at `first`.
    struct LineColumns {
        QStringList columns;
        QString joins; // LEFT JOIN clauses the columns read from
        std::function<void(const OrderLine& line, sqlite3_stmt* q, int first)> onLine;
        // false: the lines go only to `onLine`; the result holds the totals
        // (with their row count) and no lines.
        bool keepLines = true;
        // false: lines that cannot be priced stay in the list, without a message.
        bool removeUnpriced = true;
    };
    PricedLines lines(OrderGrid g, const LineColumns& more);
    // The joins of that statement (TDM::lookupSelect): the catalogue "a", the discount groups "r".
    static QHash<QString, QString> pricedJoins();
    // The catalogue and discount columns a line is priced from, over those
    // joins (ten columns), and the price of `quantity` from them as read at
    // `first`; nothing when the catalogue cannot price the line.
    static QString pricedColumns();
    static std::optional<LinePrice> priceFromColumns(sqlite3_stmt* q, int first, double quantity,
                                                     const PriceSettings& ps);
    // Lines, buttons and totals; `withFocus` asks for the focus suggestion.
    OrderView refresh(bool withFocus = false);
    // Buttons and status bar texts for lists already read.
    ButtonStates buttonStates(const PricedLines& partial, const PricedLines& order, bool withFocus);
    // Status bar texts of a list's totals (empty while prices are not shown).
    std::pair<QString, QString> totalsTexts(const ListTotals& t);

    // ---- lines ----
    enum class LineResult { Stored, UnknownArticle, BadQuantity, Refused };
    // Stores a line (rowid 0 appends). The order number must be a catalogue
    // article and the quantity a whole number; otherwise a message and nothing is stored.
    LineResult postLine(OrderGrid g, qint64 rowid, const QString& bsnr, const QString& quantityText);
    // Adds packs to the line of an article, appending it when missing.
    LineResult addQuantity(OrderGrid g, const QString& bsnr, const QString& quantityText);
    // The article's number as stored, or empty after the message.
    std::optional<QString> checkArticle(const QString& bsnr);
    std::optional<int> checkQuantity(const QString& text);
    bool deleteLine(OrderGrid g, qint64 rowid); // "Lösch."
    // Removes the lines the catalogue cannot price, in one transaction, as a
    // refresh of the window does; the removed lines, or nothing after the message.
    std::optional<QList<UnpricedLine>> pruneUnpriced(OrderGrid g);

    // ---- operations ----
    // "&Zusammen". The journal row is written while JournalPending is set and
    // a dialog state is given.
    bool merge(const std::optional<JournalSource>& journal = std::nullopt);
    bool clearPartial();     // "&Löschen" of "Teil"
    bool clearOrderList();   // "&Löschen" of "Gesamt": order list and journal
    bool cartonExchange();   // "Umtausch B0/B1"
    bool cartonCompletion(); // "Ergänzung"
    bool copyToFloppy();     // "Kopiren (floppy)"
    bool copyFromFloppy();   // "Einlesen (floppy)"

    // ---- profile exchange ----
    WoodContext woodContext(const DialogChoice& choice);
    // Converter exchange and then wood exchange on the partial summary
    // (automatic exchange at activation). Sets ProfileConverted.
    bool convertPartial(const DialogChoice& choice);
    // The converter's exchange on a target: 2 the order list, any other value
    // the partial summary (with the wood exchange after each position).
    bool exchangeOnTarget(int target, const DialogChoice& choice);
    // "&Tauschen" of the converter for a manual exchange, in one transaction:
    // the target's exchange flag (KR, or Konv for the order list) is cleared,
    // the target exchanged when tarolo.Profil is not 0, and for the order list
    // the journalled windows with a profile take the current profile's name.
    // Sets ProfileConverted unless there is no profile. The positions
    // exchanged; nothing on failure.
    std::optional<int> exchangeManually(int target, const DialogChoice& choice);
    // The manual exchange: what the converter is handed, and what happens when
    // it closed having exchanged for `profileName`.
    ManualExchange beginManualExchange(int target, int material);
    bool manualExchangeRunning() const { return m_manualExchange; }
    bool finishManualExchange(int target, const std::optional<QString>& profileName);
    // The converter exchanged the articles for this profile.
    void markProfileConverted(const QString& profileName);
    QString convertedProfileName() const { return m_convertedProfile; }

    // ---- grid layouts ----
    QString layoutPath(const QString& fileName) const;
    // "Nracsr.txt" / "Nracso.txt", else the built-in layout.
    GridLayout loadLayout(OrderGrid g) const;
    bool saveLayout(OrderGrid g, const GridLayout& layout) const;
    // "Table standard": "penz" 0 and "nyelv" 1 in the settings key, German
    // descriptions, and the default layouts saved as the current ones.
    struct StandardLayouts {
        GridLayout partial, order;
    };
    StandardLayouts tableStandard();

private:
    bool runInTransaction(const std::function<void()>& work);
    // Priced lines in key order (of one row when `onlyRowid` is set), and
    // those that cannot be priced; false after the message when the list cannot be read.
    // Lines `more` does not keep are added to `totals`.
    bool readLines(OrderGrid g, qint64 onlyRowid, QList<OrderLine>& out, QList<UnpricedLine>& failed,
                   const LineColumns* more = nullptr, ListTotals* totals = nullptr);
    bool confirmClear();
    void setTaroloFlags(const QVariantHash& values);
    // Inside the caller's transaction: a refusal throws, so the whole operation rolls back.
    void writeTaroloFlags(const Row& tarolo, const QVariantHash& values);
    // The order list's rows; empty (after the message) when it cannot be read.
    std::optional<QList<Row>> readOrderList();
    // Inside the caller's transaction.
    int exchangeTargetLines(int target, const DialogChoice& choice);
    void renameJournalProfiles(const QString& profileName);

    TDM& m_dm;
    Prompter* m_prompter;
    QString m_workingFolder;
    OrderSettings m_settings;
    bool m_autoExchangeSwitchedOff = false;
    bool m_manualExchange = false;
    QString m_convertedProfile;
};

} // namespace hv
