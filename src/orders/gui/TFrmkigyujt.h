#pragma once

#include "orders/GridLayout.h"
#include "orders/OrderCollection.h"

#include <QDialog>
#include <QHash>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolButton;

namespace hv {

struct AppContext;
class OrderGridModel;
class PanelPrompter;

// The order collection window "Hv-Information System NL-HU": the partial
// summary above, the order list below. The services and flags live in
// OrderCollection (AppContext::orders, created here when the context has
// none); the window shows their results and forwards the user's commands.
//
// Commands whose windows belong elsewhere are hooks: an entry or button is
// enabled only while its hook is set.
class TFrmkigyujt : public QDialog {
    Q_OBJECT
public:
    explicit TFrmkigyujt(AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmkigyujt() override;

    OrderCollection& orders() { return *m_orders; }

    // ---- hooks ----
    std::function<void(int tag)> onPrint;         // print buttons: 1, 2 partial summary; 3, 4 order list
    std::function<void()> onOpenOrder;            // "Öffnen"
    std::function<void()> onSaveOrder;            // "Speichern"
    std::function<void(int tag)> onExport;        // "Export excel": "Ober table" 1, "Unter table" 0
    std::function<void(int tag)> onMail;          // "Schicken (E-Mail)": "Ober table" 2, "Unter table" 3
    std::function<void()> onJournalReport;        // "Zustande Journal"
    std::function<void()> onDiscountReport;       // "Rabatt Ansehen"
    std::function<void()> onSettings;             // "Standart.."
    std::function<void()> onDiscounts;            // "Rabatt"
    std::function<void()> onPrinterSetup;         // "Drucker..."
    std::function<void(int mode)> onStockBooking; // "Kommission" 0, "Vereinnahmen" 1
    std::function<void()> onWarehouse;            // "Bestand.."
    std::function<void()> onManualList;           // "Ware einnahmen"
    // The article search window: target list, "Einf." (true) or "Änderung",
    // and the current line's BSNR and order number. Without it lines are
    // typed into the grid.
    std::function<void(OrderGrid target, bool insert, const QString& bsnr, const QString& orderNumber)> onArticleSearch;
    // The profile converter for a manual exchange (target 1 partial summary,
    // 2 order list): the profile exchanged for, or nothing when left without exchanging.
    std::function<std::optional<QString>(int target, int material)> onProfileExchange;
    // Lines to mark in a grid at every refresh (BSNR -> tip), e.g. those short in stock.
    std::function<QHash<QString, QString>(OrderGrid)> lineMarks;
    // "Schließen" also closes the set selection dialog.
    std::function<void()> onCloseSelection;

    // ---- controls, by their component names where the window had them ----
    QTableView* DBGridr = nullptr; // partial summary
    QTableView* DBGrido = nullptr; // order list
    QStatusBar* StbKigyujt = nullptr;
    QLineEdit* Eprofil = nullptr;
    QLabel* Lrabat = nullptr;
    QLabel* LrabatCaption = nullptr; // "Kunde Rab:"
    QFrame* ProgressPanel = nullptr;
    QLabel* ProgressCaption = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QMenuBar* MenuBar = nullptr;
    QLabel* panel(int i) const { return m_panels.value(i); }

    struct GridButtons {
        QToolButton *first = nullptr, *prior = nullptr, *next = nullptr, *last = nullptr;
        QPushButton *insert = nullptr, *change = nullptr, *remove = nullptr; // "Einf.", "Änderung", "Lösch."
        QPushButton *print = nullptr, *preview = nullptr, *clear = nullptr;  // group buttons
        QPushButton* exchange = nullptr;                                     // "&Profiländerung" / "Profiländerun&g"
    };
    GridButtons partialButtons, orderButtons;
    QPushButton* BtnZusammen = nullptr; // "&Zusammen"
    QPushButton* BtnZurueck = nullptr;  // "Z&urück"

    QAction* action(const QString& objectName) const;
    OrderGridModel* model(OrderGrid g) const;
    QTableView* view(OrderGrid g) const { return g == OrderGrid::Partial ? DBGridr : DBGrido; }

    void setDiscountName(const QString& name); // Lrabat

    // ---- events, public for the main window and tests ----
    void FormActivate(); // every activation
    void refreshView(bool withFocus = false);
    void mergeClick();               // "&Zusammen"
    void clearClick(OrderGrid g);    // "&Löschen"
    void insertClick(OrderGrid g);   // "Einf."
    void changeClick(OrderGrid g);   // "Änderung"
    void deleteClick(OrderGrid g);   // "Lösch."
    void exchangeClick(OrderGrid g); // "&Profiländerung", "Profiländerun&g"
    void cartonExchangeClick();      // "Umtausch B0/B1"
    void cartonCompletionClick();    // "Ergänzung"
    void floppyClick(bool toFloppy);
    void tableStandardClick();
    // Layouts of the grids to and from their files.
    void saveLayout(OrderGrid g);
    void reloadLayout(OrderGrid g);
    GridLayout currentLayout(OrderGrid g) const;
    void applyLayout(OrderGrid g, const GridLayout& layout);

    void done(int r) override; // every way of closing saves the layouts

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenu();
    QWidget* buildGridArea(OrderGrid g);
    void connectGrid(OrderGrid g);
    void applyButtons(const ButtonStates& b);
    void applySettingsToGrids();
    void updateHookedEntries();
    void moveTo(OrderGrid g, int row);
    void afterLineStored(OrderGrid g, qint64 rowid, bool inserted);
    // After a change of one line: that line read again, or the whole refresh
    // when anything else changed since the lists were read.
    void afterLineChanged(OrderGrid g, qint64 rowid, bool deleted);
    bool updateOneLine(OrderGrid g, qint64 rowid, bool deleted);
    // The lists shown are still those of the store (nothing written since they were read).
    bool listsInSync(OrderGrid changed = OrderGrid::Partial, int writes = 0) const;
    void rememberGenerations();
    struct CurrentLines {
        qint64 rowid[2] = {0, 0};
        int row[2] = {0, 0};
    };
    CurrentLines currentLines() const;
    void restoreCurrentLines(const CurrentLines& c);
    void runHook(const std::function<void()>& hook, bool refreshAfter);
    OrderSettings currentSettings();
    DialogChoice dialogChoice();
    QAction* addEntry(QMenu* menu, const QString& text, const char* name, int tag, std::function<void()> run);

    AppContext& m_ctx;
    std::unique_ptr<Prompter> m_ownPrompter;
    std::unique_ptr<PanelPrompter> m_panelPrompter;
    std::unique_ptr<OrderCollection> m_ownOrders;
    OrderCollection* m_orders = nullptr;
    Prompter* m_previousPrompter = nullptr;
    OrderGridModel* m_partialModel = nullptr;
    OrderGridModel* m_orderModel = nullptr;
    QList<QLabel*> m_panels;
    QHash<QString, QAction*> m_actions;
    ButtonStates m_buttons;
    QHash<QString, int> m_widths[2]; // last width of each field, kept while its column is hidden
    int m_settingsSubscription = 0;
    bool m_restoringLayout = false;
    std::array<quint64, 5> m_generations{}; // of the tables below when the lists were read
    bool m_generationsValid = false;
};

} // namespace hv
