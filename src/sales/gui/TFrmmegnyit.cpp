/*
 * Lists stored orders and lets the user open, delete or export them, for all customers or just
 * one. The chosen customer is kept in the "Vevo" field of the tarolo record, not in the window:
 * showEvent() and customerChosen() write it, and reload() and exportClick() read it back as the
 * filter. SavedOrders does the work on the orders themselves. After a successful open, opened()
 * tells the caller so until the window is shown again.
 */
#include "sales/gui/TFrmmegnyit.h"

#include "data/TDM.h"
#include "sales/CustomerConditions.h"
#include "sales/Customers.h"
#include "sales/SavedOrders.h"
#include "sales/gui/BarPrompter.h"
#include "sales/gui/SalesRowModel.h"
#include "ui/GridColumns.h"
#include "ui/NavigatorButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace hv {

TFrmmegnyit::TFrmmegnyit(TDM& dm, Prompter& prompter, SavedOrders& orders, CustomerConditions& conditions,
                         FilePresenter presenter, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_orders(orders), m_conditions(conditions), m_presenter(std::move(presenter)) {
    setObjectName(QStringLiteral("Frmmegnyit"));
    setWindowTitle(QStringLiteral("Öffnen"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    CbCustomer = new QComboBox(this);
    CbCustomer->setObjectName(QStringLiteral("CbCustomer"));
    CbCustomer->setToolTip(QStringLiteral("Vevő kiválasztása"));
    ChkFilter = new QCheckBox(QStringLiteral("Filter"), this);
    top->addWidget(CbCustomer, 1);
    top->addWidget(ChkFilter);
    root->addLayout(top);

    // The date column names no field and builds its text from "Datum" in the short format of the
    // user's locale. The other columns show the field named in their second entry, under the names
    // reload() sets.
    m_model = new SalesRowModel(
        {{QStringLiteral("Kund.Nr."), QStringLiteral("Vevokod")},
         {QStringLiteral("Name"), QStringLiteral("nev")},
         {QStringLiteral("Auf. Nr."), QStringLiteral("Rszam"), {}, {}, true},
         {QStringLiteral("Date"),
          {},
          [](const Row& r) { return QVariant(QLocale().toString(r.value("Datum").toDate(), QLocale::ShortFormat)); }},
         {QString(), QStringLiteral("none")}},
        this);
    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid->setModel(m_model);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fitColumnsToContent(DBGrid);
    // openClick() does not look at the button, so the browse-only state has to be tested here, or
    // a double click would get round it.
    connect(DBGrid, &QTableView::doubleClicked, this, [this] {
        if (BtnOpen->isEnabled())
            openClick();
    });
    root->addWidget(DBGrid, 1);

    auto* nav = new QHBoxLayout;
    auto tool = [&](NavAction a) {
        auto* b = new QToolButton(this);
        dressNavigatorButton(b, a);
        nav->addWidget(b);
        return b;
    };
    NavFirst = tool(NavAction::First);
    NavPrior = tool(NavAction::Prior);
    NavNext = tool(NavAction::Next);
    NavLast = tool(NavAction::Last);
    nav->addStretch(1);
    BtnOpen = new QPushButton(QStringLiteral("Öffnen"), this);
    BtnOpen->setToolTip(QStringLiteral("Régi rendelés megnyitása"));
    BtnDelete = new QPushButton(QStringLiteral("&Löschen"), this);
    BtnDelete->setToolTip(QStringLiteral("Régi rendelés törlése"));
    BtnExport = new QPushButton(QStringLiteral("Excel exp"), this);
    BtnCancel = new QPushButton(QStringLiteral("Abrechen"), this);
    BtnCancel->setToolTip(QStringLiteral("Müvelet megszakítása"));
    for (QPushButton* b : {BtnOpen, BtnDelete, BtnExport, BtnCancel}) {
        b->setAutoDefault(false);
        nav->addWidget(b);
    }
    root->addLayout(nav);
    Progress = new QProgressBar(this);
    Progress->setValue(0);
    root->addWidget(Progress);
    Status = new QStatusBar(this);
    root->addWidget(Status);
    // Made this late because the bar it reports to has only just been created.
    m_prompter = std::make_unique<BarPrompter>(prompter, Progress);

    for (QWidget* w : QList<QWidget*>{CbCustomer, ChkFilter, DBGrid, BtnOpen, BtnDelete, BtnExport, BtnCancel})
        w->installEventFilter(this);
    // For an absolute move only the sign of delta counts: negative is the first row, positive the
    // last. A relative move is bounded, so with 10 rows Next on row 9 stays on 9, and with no
    // current row (-1) it goes to 0. An empty grid returns early, as there is no valid range then.
    auto move = [this](int delta, bool absolute) {
        const int n = m_model->rowCount();
        if (n == 0)
            return;
        DBGrid->selectRow(absolute ? (delta < 0 ? 0 : n - 1) : qBound(0, DBGrid->currentIndex().row() + delta, n - 1));
    };
    connect(NavFirst, &QToolButton::clicked, this, [move] { move(-1, true); });
    connect(NavPrior, &QToolButton::clicked, this, [move] { move(-1, false); });
    connect(NavNext, &QToolButton::clicked, this, [move] { move(1, false); });
    connect(NavLast, &QToolButton::clicked, this, [move] { move(1, true); });
    // activated and clicked come only from the user. showEvent() can therefore fill the box and
    // clear the check mark without starting customerChosen() or reload().
    connect(CbCustomer, &QComboBox::activated, this, [this] { customerChosen(); });
    connect(ChkFilter, &QCheckBox::clicked, this, [this] { reload(); });
    connect(BtnOpen, &QPushButton::clicked, this, [this] { openClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(BtnExport, &QPushButton::clicked, this, [this] { exportClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(620, 480);
}

// The header only forward declares BarPrompter; its complete type, needed to delete it, is known
// here.
TFrmmegnyit::~TFrmmegnyit() = default;

// Set this before the window is shown. done() takes it back, so it holds for one showing only.
void TFrmmegnyit::setBrowseOnly(bool on) {
    BtnOpen->setEnabled(!on);
    BtnDelete->setEnabled(!on);
}

// Starts afresh on each showing: no filter, an empty bar, a newly read customer list, and opened()
// false until an order is opened.
void TFrmmegnyit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_opened = false;
    Progress->setValue(0);
    ChkFilter->setChecked(false);
    CbCustomer->clear();
    Customers c(m_dm, *m_prompter);
    for (const Row& r : c.list(Customers::Order::Name))
        CbCustomer->addItem(r.value("Vevonev").toString(), r.value("Vevokod"));
    // The window starts on the current customer: the one the order was just
    // saved for or opened from, else the one chosen here last time.
    QString vevo = m_orders.currentCustomer();
    if (vevo.isEmpty())
        vevo = m_dm.tarolo().value("Vevo").toString().trimmed();
    // Codes are compared without surrounding blanks and the first match wins. An unknown customer
    // falls back to the first entry; with no customers at all the index stays -1.
    int index = -1;
    for (int i = 0; i < CbCustomer->count() && index < 0; ++i)
        if (CbCustomer->itemData(i).toString().trimmed() == vevo)
            index = i;
    if (index < 0 && CbCustomer->count() > 0)
        index = 0;
    // The filter reads "Vevo" from the record and not from the box, so the two must agree before
    // reload(). The record is written only if the code differs.
    if (index >= 0 &&
        CbCustomer->itemData(index).toString().trimmed() != m_dm.tarolo().value("Vevo").toString().trimmed())
        m_dm.postTarolo({{QStringLiteral("Vevo"), CbCustomer->itemData(index)}});
    CbCustomer->setCurrentIndex(index);
    reload();
}

void TFrmmegnyit::customerChosen() {
    if (CbCustomer->currentIndex() >= 0)
        m_dm.postTarolo({{QStringLiteral("Vevo"), CbCustomer->currentData()}});
    reload();
}

// Notes the current order number before the rows are replaced and looks it up afterwards, so the
// selection follows the order and not the row position. If it is gone, as after a deletion, qMax
// turns the negative result into row 0.
void TFrmmegnyit::reload() {
    const int number = currentNumber();
    // Left empty, the filter asks for the orders of every customer.
    std::optional<QString> filter;
    if (ChkFilter->isChecked())
        filter = m_dm.tarolo().value("Vevo").toString();
    QList<Row> rows;
    try {
        for (const StoredOrder& o : m_orders.headers(filter)) {
            Row r;
            r.set("Vevokod", o.customerCode);
            r.set("nev", o.customerName);
            r.set("Rszam", o.rszam);
            r.set("Datum", o.date);
            rows << r;
        }
    } catch (const StoreError& e) {
        // The rows are set even after an error, so the grid does not go on showing the old list.
        m_prompter->message(e.message(), Prompter::Kind::Error);
    }
    m_model->setRows(rows);
    if (m_model->rowCount() > 0)
        DBGrid->selectRow(qMax(0, m_model->find(QStringLiteral("Rszam"), number)));
}

// Returns 0 when no row is current; openClick() and deleteClick() take that as nothing to do.
int TFrmmegnyit::currentNumber() const {
    const Row* r = m_model->rowAt(DBGrid->currentIndex().row());
    return r ? r->value("Rszam").toInt() : 0;
}

void TFrmmegnyit::openClick() {
    const int n = currentNumber();
    if (n == 0)
        return;
    // If the order cannot be opened, the window stays up for another choice. orderCollection may
    // be null here.
    if (!m_orders.open(n, m_conditions, orderCollection).ok)
        return;
    m_opened = true;
    accept();
}

void TFrmmegnyit::deleteClick() {
    const int n = currentNumber();
    if (n == 0)
        return;
    if (m_orders.remove(n))
        reload();
}

void TFrmmegnyit::exportClick() {
    // Builds the same filter as reload() and reads the headers again, so the export does not
    // depend on the rows in the grid.
    std::optional<QString> filter;
    if (ChkFilter->isChecked())
        filter = m_dm.tarolo().value("Vevo").toString();
    m_orders.exportAndShow(m_dm.folders(), m_orders.headers(filter), m_presenter);
    Progress->setValue(0);
}

// QDialog ends both accept() and reject() here, which makes it the one place to lift the
// browse-only state.
void TFrmmegnyit::done(int r) {
    setBrowseOnly(false);
    QDialog::done(r);
}

// Shows the tool tip of the focused control as status text; a control without one clears the line.
// Leaving the customer box or the filter applies its value again. The events are passed on, since
// the controls still need them.
bool TFrmmegnyit::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QWidget*>(watched))
            Status->showMessage(w->toolTip());
    if (e->type() == QEvent::FocusOut && watched == CbCustomer)
        customerChosen();
    if (e->type() == QEvent::FocusOut && watched == ChkFilter)
        reload();
    return QDialog::eventFilter(watched, e);
}

} // namespace hv
