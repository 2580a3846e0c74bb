// The order collection window: construction, grids, menus and layouts.
#include "orders/gui/TFrmkigyujt.h"

#include "data/TDM.h"
#include "orders/OrderSettings.h"
#include "orders/gui/OrderGridModel.h"
#include "orders/gui/PanelPrompter.h"
#include "platform/SettingsKey.h"
#include "session/AppContext.h"
#include "session/SettingsModel.h"
#include "ui/NamedButton.h"
#include "ui/NavigatorButtons.h"
#include "ui/WidgetPrompter.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace hv {

namespace {

// Index into m_widths: 0 for the partial summary, 1 for the order list. Widths are read and
// written through this function so that the two grids never share a remembered width.
int gridIndex(OrderGrid g) {
    return g == OrderGrid::Partial ? 0 : 1;
}

// Auto-default is switched off because push buttons in a QDialog have it on, and Enter pressed in
// a grid or field could then click one of them.
QPushButton* button(QWidget* parent, const QString& text, const char* name, int tag = 0, const QString& hint = {}) {
    QPushButton* b = namedButton(text, name, parent);
    b->setAutoDefault(false);
    // A tag of 0 is not stored. Reading the property back still gives 0, because an invalid
    // QVariant converts to 0 with toInt().
    if (tag)
        b->setProperty("tag", tag);
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setStatusTip(hint);
    }
    return b;
}

// The object name carries the grid's suffix, so the two navigator rows stay distinguishable, for
// example NavFirstR and NavFirstO.
QToolButton* navButton(QWidget* parent, NavAction a, const QString& name) {
    auto* b = new QToolButton(parent);
    dressNavigatorButton(b, a);
    b->setObjectName(name);
    return b;
}

// The grid's hidden columns, for its model.
QList<bool> hiddenColumns(const QTableView* v) {
    // The result is indexed by logical column, the model's own order, and not by the place on
    // screen. The view must already have its model.
    QList<bool> out;
    for (int i = 0; i < v->model()->columnCount(); ++i)
        out << v->isColumnHidden(i);
    return out;
}

} // namespace

// The order of the steps matters: the progress widgets come before the prompter that wraps them,
// the prompter before the order collection, the collection before the models, and the models
// before the grids. Signals are connected once both grid areas exist, and layouts are applied
// last.
TFrmkigyujt::TFrmkigyujt(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    // The data module is dereferenced below when the window has to create its own order
    // collection.
    Q_ASSERT(ctx.dm);
    setObjectName(QStringLiteral("TFrmkigyujt"));
    setWindowTitle(QStringLiteral("Hv-Information System NL-HU"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 0, 4, 0);
    buildMenu();
    root->setMenuBar(MenuBar);

    // Customer discount list and profile field.
    auto* top = new QHBoxLayout;
    LrabatCaption = new QLabel(QStringLiteral("Kunde Rab:"), this);
    Lrabat = new QLabel(this);
    Lrabat->setObjectName(QStringLiteral("Lrabat"));
    Eprofil = new QLineEdit(this);
    Eprofil->setObjectName(QStringLiteral("Eprofil"));
    Eprofil->setReadOnly(true);
    // The profile field stays hidden here, but its place in the layout is already reserved.
    Eprofil->setVisible(false);
    top->addWidget(LrabatCaption);
    top->addWidget(Lrabat, 1);
    top->addWidget(Eprofil);
    root->addLayout(top);

    // The progress panel appears over the upper grid while an operation runs.
    ProgressPanel = new QFrame(this);
    ProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    ProgressPanel->setFrameShape(QFrame::Panel);
    auto* pl = new QHBoxLayout(ProgressPanel);
    ProgressCaption = new QLabel(ProgressPanel);
    ProgressBar = new QProgressBar(ProgressPanel);
    pl->addWidget(ProgressCaption);
    pl->addWidget(ProgressBar, 1);
    ProgressPanel->hide();
    root->addWidget(ProgressPanel);

    if (!ctx.prompter)
        m_ownPrompter = std::make_unique<WidgetPrompter>(this);
    // Questions and messages go to the context's prompter if there is one, otherwise to the
    // window's own. PanelPrompter wraps whichever was chosen and also receives the three progress
    // widgets, so those must have been created above.
    Prompter& base = ctx.prompter ? *ctx.prompter : *m_ownPrompter;
    m_panelPrompter = std::make_unique<PanelPrompter>(base, ProgressPanel, ProgressCaption, ProgressBar);
    if (ctx.orders) {
        m_orders = ctx.orders;
        // The collection belongs to the context, so its present prompter is remembered before
        // setPrompter() below replaces it. The destructor puts it back.
        m_previousPrompter = &m_orders->prompter();
    } else {
        m_ownOrders = std::make_unique<OrderCollection>(*ctx.dm, *m_panelPrompter, ctx.workingFolder());
        m_orders = m_ownOrders.get();
        // The new collection is published in the context while this window still owns it. The
        // destructor withdraws the pointer before the collection is freed.
        ctx.orders = m_orders;
    }
    m_orders->setPrompter(*m_panelPrompter);
    // A source that is already set is kept. The lambda captures the settings pointer and not the
    // window, because a collection owned by the context keeps this source after the window is
    // gone. The settings must therefore live as long as the collection.
    if (ctx.settings && !m_orders->settingsSource)
        m_orders->settingsSource = [s = ctx.settings] { return orderSettingsFrom(*s); };

    m_partialModel = new OrderGridModel(*m_orders, OrderGrid::Partial, this);
    m_orderModel = new OrderGridModel(*m_orders, OrderGrid::Order, this);

    // Both grid areas get stretch 1, so they share the spare height equally.
    root->addWidget(buildGridArea(OrderGrid::Partial), 1);
    auto* middle = new QHBoxLayout;
    BtnZusammen = button(this, QStringLiteral("&Zusammen"), "BtnZusammen", 0, QStringLiteral("Alkatrész összesítés"));
    BtnZurueck = button(this, QStringLiteral("Z&urück"), "BtnZurueck", 0, QStringLiteral("Új garnitúra"));
    middle->addStretch();
    middle->addWidget(BtnZusammen);
    middle->addWidget(BtnZurueck);
    middle->addStretch();
    root->addLayout(middle);
    root->addWidget(buildGridArea(OrderGrid::Order), 1);

    StbKigyujt = new QStatusBar(this);
    StbKigyujt->setObjectName(QStringLiteral("StbKigyujt"));
    StbKigyujt->setSizeGripEnabled(false);
    const int widths[6] = {130, 150, 150, 20, 150, 150};
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("StbKigyujtPanel%1").arg(i));
        l->setFixedWidth(widths[i]);
        l->setProperty("panelWidth", widths[i]);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        StbKigyujt->addWidget(l);
        m_panels << l;
    }
    m_panels[0]->setText(QStringLiteral("Garnitur preis:"));
    root->addWidget(StbKigyujt);

    connect(BtnZusammen, &QPushButton::clicked, this, [this] { mergeClick(); });
    connect(BtnZurueck, &QPushButton::clicked, this, [this] { close(); });
    // Needs the buttons, views and models from buildGridArea(), since the connections copy their
    // pointers.
    connectGrid(OrderGrid::Partial);
    connectGrid(OrderGrid::Order);

    // The stored layouts go first, because the settings then decide which article number column
    // shows and need the columns to exist.
    for (OrderGrid g : {OrderGrid::Partial, OrderGrid::Order})
        applyLayout(g, m_orders->loadLayout(g));
    applySettingsToGrids();

    // Applied settings change the grids and then refresh the lists; ControlsChanged does neither.
    // The callback captures this window, so the subscription number is kept for the destructor.
    if (ctx.settings)
        m_settingsSubscription = ctx.settings->subscribe([this](SettingsEvent e) {
            if (e == SettingsEvent::Applied)
                applySettingsToGrids();
            if (e != SettingsEvent::ControlsChanged)
                refreshView(false);
        });
    // If the key opens but holds no name, the label is cleared. If it does not open, the label
    // stays empty as created.
    if (auto key = SettingsKey::open(false))
        setDiscountName(key->readString(QStringLiteral("rabnev")).value_or(QString()));
    // No caller can have set a hook yet, so this disables the hooked menu entries. They become
    // enabled when the method runs again after the hooks are set.
    updateHookedEntries();
    resize(820, 680);
}

// Undoes what the constructor left in longer-lived objects: the settings callback, the pointer in
// the context and the prompter of a borrowed collection. Each of them would otherwise point into a
// destroyed window.
TFrmkigyujt::~TFrmkigyujt() {
    if (m_ctx.settings && m_settingsSubscription)
        m_ctx.settings->unsubscribe(m_settingsSubscription);
    // The context's pointer is cleared only if it still refers to this window's collection, so one
    // set by somebody else in the meantime survives. m_previousPrompter is set only for a borrowed
    // collection.
    if (m_ownOrders && m_ctx.orders == m_ownOrders.get())
        m_ctx.orders = nullptr;
    else if (m_previousPrompter)
        m_orders->setPrompter(*m_previousPrompter);
}

// Builds one half of the window and stores its view and buttons in the members for that grid. It
// runs once per grid, and everything that differs between the two hangs on the partial flag.
QWidget* TFrmkigyujt::buildGridArea(OrderGrid g) {
    const bool partial = g == OrderGrid::Partial;
    auto* area = new QWidget(this);
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);

    auto* grid = new QTableView(area);
    grid->setObjectName(partial ? QStringLiteral("DBGridr") : QStringLiteral("DBGrido"));
    grid->setModel(partial ? static_cast<QAbstractItemModel*>(m_partialModel) : m_orderModel);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a cell starts editing at once, as do a double click and the edit key.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->installEventFilter(this);
    (partial ? DBGridr : DBGrido) = grid;
    v->addWidget(grid, 1);

    // A reference, so the assignments below fill the window's own button set, which connectGrid()
    // reads later.
    GridButtons& b = partial ? partialButtons : orderButtons;
    const QString suffix = partial ? QStringLiteral("R") : QStringLiteral("O");
    auto* row = new QHBoxLayout;
    b.first = navButton(area, NavAction::First, "NavFirst" + suffix);
    b.prior = navButton(area, NavAction::Prior, "NavPrior" + suffix);
    b.next = navButton(area, NavAction::Next, "NavNext" + suffix);
    b.last = navButton(area, NavAction::Last, "NavLast" + suffix);
    b.insert = button(area, QStringLiteral("Einf."), partial ? "BtnEinfR" : "BtnEinfO", 1);
    b.change = button(area, QStringLiteral("Änderung"), partial ? "BtnAenderungR" : "BtnAenderungO");
    b.remove = button(area, QStringLiteral("Lösch."), partial ? "BtnLoeschR" : "BtnLoeschO");
    for (QWidget* w : {static_cast<QWidget*>(b.first), static_cast<QWidget*>(b.prior), static_cast<QWidget*>(b.next),
                       static_cast<QWidget*>(b.last)})
        row->addWidget(w);
    row->addSpacing(12);
    row->addWidget(b.insert);
    row->addWidget(b.change);
    row->addWidget(b.remove);
    row->addStretch();
    v->addLayout(row);

    auto* group = new QGroupBox(partial ? QStringLiteral("Teil") : QStringLiteral("Gesamt"), area);
    group->setObjectName(partial ? QStringLiteral("GroupTeil") : QStringLiteral("GroupGesamt"));
    auto* gl = new QHBoxLayout(group);
    // The tags tell the single onPrint hook what was clicked: 1 prints and 2 previews the partial
    // summary, 3 prints and 4 previews the order list. The click handlers read them back from the
    // property.
    b.print = button(group, QStringLiteral("D&rucken"), partial ? "BtnDruckenR" : "BtnDruckenO", partial ? 1 : 3);
    b.preview = button(group, partial ? QStringLiteral("&Druckseite") : QStringLiteral("Druc&kseite"),
                       partial ? "BtnDruckseiteR" : "BtnDruckseiteO", partial ? 2 : 4);
    b.clear = button(group, QStringLiteral("&Löschen"), partial ? "BtnLoeschenR" : "BtnLoeschenO");
    b.exchange = button(group, partial ? QStringLiteral("&Profiländerung") : QStringLiteral("Profiländerun&g"),
                        partial ? "BtnProfilR" : "BtnProfilO", partial ? 1 : 2,
                        partial ? QStringLiteral("Alkatrész cserék más profilra") : QString());
    for (QPushButton* w : {b.print, b.preview, b.clear, b.exchange})
        gl->addWidget(w);
    v->addWidget(group);
    return area;
}

void TFrmkigyujt::connectGrid(OrderGrid g) {
    GridButtons& b = g == OrderGrid::Partial ? partialButtons : orderButtons;
    QTableView* v = view(g);
    OrderGridModel* m = model(g);
    // Without a current line the position counts as row 0. The target is not limited here: Prior
    // on row 0 asks moveTo() for -1, Next on the last of five rows asks for 5, and Last in an
    // empty list asks for -1.
    auto current = [v] { return v->currentIndex().isValid() ? v->currentIndex().row() : 0; };
    connect(b.first, &QToolButton::clicked, this, [this, g] { moveTo(g, 0); });
    connect(b.prior, &QToolButton::clicked, this, [this, g, current] { moveTo(g, current() - 1); });
    connect(b.next, &QToolButton::clicked, this, [this, g, current] { moveTo(g, current() + 1); });
    connect(b.last, &QToolButton::clicked, this, [this, g, m] { moveTo(g, m->rowCount() - 1); });
    connect(b.insert, &QPushButton::clicked, this, [this, g] { insertClick(g); });
    connect(b.change, &QPushButton::clicked, this, [this, g] { changeClick(g); });
    connect(b.remove, &QPushButton::clicked, this, [this, g] { deleteClick(g); });
    // The button set is captured as a copy of its pointers. The hook is tested at the click, so it
    // may be set or replaced after the connection is made. The print buttons are not among the
    // entries that updateHookedEntries() switches.
    connect(b.print, &QPushButton::clicked, this, [this, b] {
        if (onPrint)
            runHook([this, tag = b.print->property("tag").toInt()] { onPrint(tag); }, true);
    });
    connect(b.preview, &QPushButton::clicked, this, [this, b] {
        if (onPrint)
            runHook([this, tag = b.preview->property("tag").toInt()] { onPrint(tag); }, true);
    });
    connect(b.clear, &QPushButton::clicked, this, [this, g] { clearClick(g); });
    connect(b.exchange, &QPushButton::clicked, this, [this, g] { exchangeClick(g); });
    // Moving sections from code raises this signal too. Without the flag, applyLayout() would
    // write a half-restored column order over the stored one.
    connect(v->horizontalHeader(), &QHeaderView::sectionMoved, this, [this, g] {
        if (!m_restoringLayout)
            saveLayout(g);
    });
    // Hiding a column reports size 0, which is skipped so that the last visible width survives.
    // Widths are kept by lower-case field name, since column numbers change with the layout.
    // Nothing is saved here; the new width goes out with the next saveLayout().
    connect(v->horizontalHeader(), &QHeaderView::sectionResized, this, [this, g, m](int i, int, int size) {
        if (size > 0 && i < m->columns().size())
            m_widths[gridIndex(g)].insert(m->columns()[i].field.toLower(), size);
    });
    // Edits are posted from inside the view's commit: re-read the lists once it has returned.
    connect(m, &OrderGridModel::lineStored, this, [this, g](qint64 rowid, bool inserted) {
        QMetaObject::invokeMethod(
            this, [this, g, rowid, inserted] { afterLineStored(g, rowid, inserted); }, Qt::QueuedConnection);
    });
    connect(m, &OrderGridModel::editRequested, this, [v, m](int row, int column) {
        QMetaObject::invokeMethod(
            v,
            [v, m, row, column] {
                // The call runs later from the event queue, and the list may have become shorter
                // since the request, so the row is checked at this point.
                if (row < 0 || column < 0 || row >= m->rowCount())
                    return;
                const QModelIndex i = m->index(row, column);
                v->setCurrentIndex(i);
                v->edit(i);
            },
            Qt::QueuedConnection);
    });
}

// Registers the entry under its object name, which action() and updateHookedEntries() use to find
// it, so names must be unique. The tag is stored as the action's data only; run takes no argument
// and must already carry any tag it needs.
QAction* TFrmkigyujt::addEntry(QMenu* menu, const QString& text, const char* name, int tag, std::function<void()> run) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setData(tag);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_actions.insert(a->objectName(), a);
    return a;
}

void TFrmkigyujt::buildMenu() {
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MainMenu"));
    // The lambdas keep the address of the hook member, not its value. The menu is built before any
    // hook is set, so a copy taken here would stay empty; this way the current hook is looked up
    // each time the entry is triggered.
    auto hook = [this](std::function<void()>* h, bool refresh) {
        return [this, h, refresh] {
            if (*h)
                runHook(*h, refresh);
        };
    };
    // Same as hook, for hooks that take a number. The tag is bound here and has to be given again
    // to addEntry(), which keeps its own copy.
    auto tagged = [this](std::function<void(int)>* h, int tag, bool refresh) {
        return [this, h, tag, refresh] {
            if (*h)
                runHook([h, tag] { (*h)(tag); }, refresh);
        };
    };

    QMenu* auftrag = MenuBar->addMenu(QStringLiteral("Auftrag"));
    auftrag->setObjectName(QStringLiteral("MenuAuftrag"));
    addEntry(auftrag, QStringLiteral("Öffnen"), "actOeffnen", 0, hook(&onOpenOrder, true));
    addEntry(auftrag, QStringLiteral("Speichern"), "actSpeichern", 0, hook(&onSaveOrder, true));
    addEntry(auftrag, QStringLiteral("Kopiren (floppy)"), "actKopiren", 1, [this] { floppyClick(true); });
    addEntry(auftrag, QStringLiteral("Einlesen (floppy)"), "actEinlesen", 0, [this] { floppyClick(false); });
    QMenu* exp = auftrag->addMenu(QStringLiteral("Export excel"));
    exp->setObjectName(QStringLiteral("MenuExport"));
    // The export and mail entries number the grids differently: the upper table is 1 for export
    // but 2 for mail, the lower one 0 and 3.
    addEntry(exp, QStringLiteral("Ober table"), "actExportOber", 1, tagged(&onExport, 1, true));
    addEntry(exp, QStringLiteral("Unter table"), "actExportUnter", 0, tagged(&onExport, 0, true));
    QMenu* mail = auftrag->addMenu(QStringLiteral("Schicken (E-Mail)"));
    mail->setObjectName(QStringLiteral("MenuMail"));
    addEntry(mail, QStringLiteral("Ober table"), "actMailOber", 2, tagged(&onMail, 2, true));
    addEntry(mail, QStringLiteral("Unter table"), "actMailUnter", 3, tagged(&onMail, 3, true));
    addEntry(auftrag, QStringLiteral("Umtausch B0/B1"), "actUmtausch", 0, [this] { cartonExchangeClick(); });
    addEntry(auftrag, QStringLiteral("Ergänzung"), "actErgaenzung", 0, [this] { cartonCompletionClick(); });
    addEntry(auftrag, QStringLiteral("Zustande Journal"), "actJournal", 0, hook(&onJournalReport, true));
    addEntry(auftrag, QStringLiteral("Rabatt Ansehen"), "actRabattAnsehen", 0, hook(&onDiscountReport, true));

    QMenu* settings = MenuBar->addMenu(QStringLiteral("Einstellungen"));
    settings->setObjectName(QStringLiteral("MenuEinstellungen"));
    // The hook is tested before the automatic exchange is switched off, so that an entry without a
    // settings window behind it changes nothing.
    addEntry(settings, QStringLiteral("Standart.."), "actStandart", 0, [this] {
        if (!onSettings)
            return;
        // Opened from here, the settings window leaves the automatic exchange alone.
        if (m_ctx.settings)
            m_ctx.settings->setAutoExchangeEnabled(false);
        runHook(onSettings, true);
    });
    addEntry(settings, QStringLiteral("Rabatt"), "actRabatt", 0, hook(&onDiscounts, true));
    addEntry(settings, QStringLiteral("Table standard"), "actTableStandard", 0, [this] { tableStandardClick(); });
    // The one hooked menu entry that asks for no refresh afterwards.
    addEntry(settings, QStringLiteral("Drucker..."), "actDrucker", 0, hook(&onPrinterSetup, false));

    QMenu* stock = MenuBar->addMenu(QStringLiteral("Lager"));
    stock->setObjectName(QStringLiteral("MenuLager"));
    QMenu* changes = stock->addMenu(QStringLiteral("Änderungen"));
    changes->setObjectName(QStringLiteral("MenuAenderungen"));
    addEntry(changes, QStringLiteral("Kommission"), "actKommission", 0, tagged(&onStockBooking, 0, true));
    addEntry(changes, QStringLiteral("Vereinnahmen"), "actVereinnahmen", 1, tagged(&onStockBooking, 1, true));
    addEntry(stock, QStringLiteral("Bestand.."), "actBestand", 0, hook(&onWarehouse, true));
    addEntry(stock, QStringLiteral("Ware einnahmen"), "actWareEinnahmen", 0, hook(&onManualList, true));

    // This action sits directly in the menu bar, so what addEntry() does for the others, namely
    // name, data and registration, is done by hand.
    QAction* close = MenuBar->addAction(QStringLiteral("Schließen"));
    close->setObjectName(QStringLiteral("actSchliessen"));
    close->setData(3);
    m_actions.insert(close->objectName(), close);
    // The local action named close hides the method of that name inside this function, hence the
    // explicit this. The window closes before the selection dialog is told to.
    connect(close, &QAction::triggered, this, [this] {
        this->close();
        if (onCloseSelection)
            onCloseSelection();
    });
}

QAction* TFrmkigyujt::action(const QString& objectName) const {
    // An unknown name gives a null pointer, which callers have to check.
    return m_actions.value(objectName);
}

OrderGridModel* TFrmkigyujt::model(OrderGrid g) const {
    return g == OrderGrid::Partial ? m_partialModel : m_orderModel;
}

void TFrmkigyujt::setDiscountName(const QString& name) {
    Lrabat->setText(name);
}

// Matches entries to hooks by object name. An entry with a new hook must be added here, or it
// stays enabled and does nothing while the hook is empty. Entries handled by the window itself,
// such as the floppy ones, are left out.
void TFrmkigyujt::updateHookedEntries() {
    const QList<std::pair<const char*, bool>> entries{
        {"actOeffnen", bool(onOpenOrder)},
        {"actSpeichern", bool(onSaveOrder)},
        {"actExportOber", bool(onExport)},
        {"actExportUnter", bool(onExport)},
        {"actMailOber", bool(onMail)},
        {"actMailUnter", bool(onMail)},
        {"actJournal", bool(onJournalReport)},
        {"actRabattAnsehen", bool(onDiscountReport)},
        {"actStandart", bool(onSettings)},
        {"actRabatt", bool(onDiscounts)},
        {"actDrucker", bool(onPrinterSetup)},
        {"actKommission", bool(onStockBooking)},
        {"actVereinnahmen", bool(onStockBooking)},
        {"actBestand", bool(onWarehouse)},
        {"actWareEinnahmen", bool(onManualList)},
    };
    for (const auto& [name, on] : entries)
        if (QAction* a = action(QString::fromLatin1(name)))
            a->setEnabled(on);
}

// ---- layouts ------------------------------------------------------------------------

GridLayout TFrmkigyujt::currentLayout(OrderGrid g) const {
    // Records are written in logical column order; the place on screen travels in position.
    // applyLayout() reverses this.
    const OrderGridModel* m = model(g);
    const QTableView* v = view(g);
    const QHeaderView* h = v->horizontalHeader();
    GridLayout out;
    for (int i = 0; i < m->columns().size(); ++i) {
        const auto& c = m->columns()[i];
        GridColumnLayout l;
        l.field = c.field;
        l.title = c.title;
        l.visible = !v->isColumnHidden(i);
        // A hidden column reports width 0, so its last visible width is stored instead. A column
        // hidden at 120 is saved as 120 and comes back that wide; 64 is used if no width was ever
        // noted.
        l.width = l.visible ? v->columnWidth(i) : m_widths[gridIndex(g)].value(c.field.toLower(), 64);
        l.position = h->visualIndex(i);
        out.append(l);
    }
    return out;
}

// Sets the model's columns, then order, widths and visibility in the view. The restoring flag
// stays on meanwhile so that the moves are not saved as the user's own.
void TFrmkigyujt::applyLayout(OrderGrid g, const GridLayout& layout) {
    m_restoringLayout = true;
    OrderGridModel* m = model(g);
    QTableView* v = view(g);
    QHeaderView* h = v->horizontalHeader();
    // taken[i] is the index of the layout entry that became model column i. The two can differ
    // when entries are left out, so layout must be read through taken below.
    const QList<int> taken = m->setColumns(layout);
    // An empty layout is not replaced, which also keeps the call below from repeating itself if
    // the built-in layout were empty.
    if (taken.isEmpty() && !layout.isEmpty()) {
        // A layout naming none of the list's fields would leave the grid without columns.
        m_restoringLayout = false;
        applyLayout(g, builtInLayout(g));
        return;
    }
    // Removes the moves of the previous layout, so that logical and visual positions agree.
    // Working from left to right, a later move never disturbs a section already placed.
    for (int i = 0; i < h->count(); ++i)
        h->moveSection(h->visualIndex(i), i);
    QList<int> order; // logical columns in visual order
    for (int i = 0; i < taken.size(); ++i) {
        const GridColumnLayout& l = layout[taken[i]];
        // The width is noted for hidden columns too, since applySettingsToGrids() may show one of
        // them later.
        m_widths[gridIndex(g)].insert(m->columns()[i].field.toLower(), l.width);
        v->setColumnHidden(i, !l.visible);
        if (l.visible)
            v->setColumnWidth(i, l.width);
        order.append(i);
    }
    // Positions serve only as a ranking, so gaps do no harm, and equal ones keep the model's
    // order. Positions 2, 0, 1 for columns 0, 1, 2 give the order 1, 2, 0, which the loop below
    // then places from left to right.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return layout[taken[a]].position < layout[taken[b]].position; });
    for (int visual = 0; visual < order.size(); ++visual)
        h->moveSection(h->visualIndex(order[visual]), visual);
    // Read back from the view after the columns were shown or hidden, so the model knows the final
    // state.
    m->setHiddenColumns(hiddenColumns(v));
    m_restoringLayout = false;
}

void TFrmkigyujt::saveLayout(OrderGrid g) {
    // Tested here as well as in the header's signal handler, because the method is public and can
    // be called directly.
    if (!m_restoringLayout)
        m_orders->saveLayout(g, currentLayout(g));
}

// The stored layout may show either article number column, so the settings have to be applied
// again afterwards.
void TFrmkigyujt::reloadLayout(OrderGrid g) {
    applyLayout(g, m_orders->loadLayout(g));
    applySettingsToGrids();
}

OrderSettings TFrmkigyujt::currentSettings() {
    return m_orders->settings();
}

// Brings both grids into line with the settings: description language, number display and the
// article number column. It overrides the visibility a layout set, so it has to run after
// applyLayout().
void TFrmkigyujt::applySettingsToGrids() {
    const OrderSettings s = currentSettings();
    // The flag is a plain switch that is cleared at the end, not a counter. Calling this inside
    // applyLayout() would end the protection there too early.
    m_restoringLayout = true;
    for (OrderGrid g : {OrderGrid::Partial, OrderGrid::Order}) {
        OrderGridModel* m = model(g);
        QTableView* v = view(g);
        m->setDescriptionField(orderDescriptionField(s.language));
        m->setDisplay(s.convertedMask, s.decimal);
        // Which article number shows: only among the first six columns on screen.
        const QHeaderView* h = v->horizontalHeader();
        for (int i = 0; i < m->columns().size(); ++i) {
            // The visual index counts hidden columns as well. An article number column moved to
            // the seventh place or beyond keeps the visibility its layout gave it.
            if (h->visualIndex(i) >= 6)
                continue;
            const QString f = m->columns()[i].field;
            bool show;
            // Print format 1 shows BSNR2 and hides BSNR; any other value does the reverse. Other
            // fields are left as they are.
            if (f.compare(QLatin1String("BSNR2"), Qt::CaseInsensitive) == 0)
                show = s.printFormat == 1;
            else if (f.compare(QLatin1String("BSNR"), Qt::CaseInsensitive) == 0)
                show = s.printFormat != 1;
            else
                continue;
            v->setColumnHidden(i, !show);
            // Uses the width remembered from the layout or the last resize, or 100 if none is
            // known for this field.
            if (show)
                v->setColumnWidth(i, m_widths[gridIndex(g)].value(f.toLower(), 100));
        }
        m->setHiddenColumns(hiddenColumns(v));
    }
    m_restoringLayout = false;
}

} // namespace hv
