/*
 * Runs the save dialog in one of two modes, chosen by m_orders.reopened(): a customer grid with
 * search fields, or a notice that the reopened order will be overwritten. Showing the dialog
 * reloads the customers in code order and then applies the mode. Saving hands the code of the
 * grid's current row to SavedOrders and closes the dialog unless the save failed. Save As stores
 * nothing itself; it drops the reopened state so that the grid appears and a customer can be
 * chosen before saving.
 */
#include "sales/gui/Tfrmmentes.h"

#include "data/TDM.h"
#include "sales/Customers.h"
#include "sales/SavedOrders.h"
#include "sales/gui/BarPrompter.h"
#include "sales/gui/SalesRowModel.h"
#include "ui/GridColumns.h"
#include "ui/NavigatorButtons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace hv {

Tfrmmentes::Tfrmmentes(TDM& dm, Prompter& prompter, SavedOrders& orders, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_orders(orders) {
    setObjectName(QStringLiteral("frmmentes"));
    setWindowTitle(QStringLiteral("Speichern"));
    auto* root = new QVBoxLayout(this);

    auto* searchRow = new QHBoxLayout;
    SearchCode = new QLineEdit(this);
    SearchCode->setObjectName(QStringLiteral("SearchCode"));
    SearchCode->setToolTip(QStringLiteral("Keresés vevőkód szereint"));
    SearchName = new QLineEdit(this);
    SearchName->setObjectName(QStringLiteral("SearchName"));
    SearchName->setToolTip(QStringLiteral("Keresés név szerint"));
    searchRow->addWidget(SearchCode);
    searchRow->addWidget(SearchName, 2);
    root->addLayout(searchRow);

    m_model = new SalesRowModel({{QStringLiteral("Kunde Nr."), QStringLiteral("Vevokod")},
                                 {QStringLiteral("Kunde Name"), QStringLiteral("Vevonev")}},
                                this);
    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid->setModel(m_model);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fitColumnsToContent(DBGrid);
    root->addWidget(DBGrid, 1);

    // Grid and notice have the same stretch and take turns in the same space, since applyMode
    // shows exactly one of them.
    Notice = new QWidget(this);
    auto* nl = new QVBoxLayout(Notice);
    nl->addWidget(new QLabel(QStringLiteral("Az eredeti megrendelés fekülírása!"), Notice));
    nl->addWidget(new QLabel(QStringLiteral("Új rendelésként mentéshez nyomja meg a"), Notice));
    nl->addWidget(new QLabel(QStringLiteral("Speichern As.. gombot!"), Notice));
    lszam = new QLabel(Notice);
    lszam->setObjectName(QStringLiteral("lszam"));
    Lvevo = new QLabel(Notice);
    Lvevo->setObjectName(QStringLiteral("Lvevo"));
    nl->addWidget(lszam);
    nl->addWidget(Lvevo);
    root->addWidget(Notice, 1);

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
    BtnSave = new QPushButton(QStringLiteral("&Speichern"), this);
    BtnSave->setToolTip(QStringLiteral("Rendelés mentése"));
    // Enter in a search field triggers the default button, so it saves with the row the search has
    // reached.
    BtnSave->setDefault(true);
    BtnSaveAs = new QPushButton(QStringLiteral("Speichern As.."), this);
    BtnCancel = new QPushButton(QStringLiteral("Abrechen"), this);
    BtnCancel->setToolTip(QStringLiteral("Mentés megszakítása"));
    nav->addWidget(BtnSave);
    nav->addWidget(BtnSaveAs);
    nav->addWidget(BtnCancel);
    root->addLayout(nav);
    Progress = new QProgressBar(this);
    Progress->setValue(0);
    root->addWidget(Progress);
    Status = new QStatusBar(this);
    root->addWidget(Status);
    // Created only now because it is handed the progress bar; reload dereferences it, so it must
    // exist before the dialog is first shown.
    m_prompter = std::make_unique<BarPrompter>(prompter, Progress);

    // The status bar shows the hint of the control that receives the focus.
    for (QWidget* w : QList<QWidget*>{SearchCode, SearchName, BtnSave, BtnSaveAs, BtnCancel})
        w->installEventFilter(this);
    // For an absolute move only the sign of delta counts: negative goes to the first row,
    // otherwise to the last. A relative move is clamped, so with 5 rows Next on row 4 gives 5 and
    // stays at 4. Without a current row, row() is -1 and both Prior and Next land on row 0.
    auto move = [this](int delta, bool absolute) {
        const int n = m_model->rowCount();
        if (n == 0)
            return;
        const int row = absolute ? (delta < 0 ? 0 : n - 1) : qBound(0, DBGrid->currentIndex().row() + delta, n - 1);
        DBGrid->selectRow(row);
    };
    connect(NavFirst, &QToolButton::clicked, this, [move] { move(-1, true); });
    connect(NavPrior, &QToolButton::clicked, this, [move] { move(-1, false); });
    connect(NavNext, &QToolButton::clicked, this, [move] { move(1, false); });
    connect(NavLast, &QToolButton::clicked, this, [move] { move(1, true); });
    // textEdited fires for typing only, so setting the text from code starts no search.
    connect(SearchCode, &QLineEdit::textEdited, this, [this](const QString& t) { search(false, t); });
    connect(SearchName, &QLineEdit::textEdited, this, [this](const QString& t) { search(true, t); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(BtnSaveAs, &QPushButton::clicked, this, [this] { saveAsClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(460, 480);
}

// Defined here, where BarPrompter is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Tfrmmentes::~Tfrmmentes() = default;

void Tfrmmentes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Progress->setValue(0);
    reload(false);
    applyMode();
}

void Tfrmmentes::setOpenedLabels(const QString& number, const QString& customer) {
    lszam->setText(number);
    Lvevo->setText(customer);
}

// Brings the widgets in line with m_orders and must run after each change of the reopened state.
// The labels are filled only for a reopened order; otherwise they keep their old text, hidden
// along with the notice.
void Tfrmmentes::applyMode() {
    const bool over = m_orders.reopened();
    DBGrid->setVisible(!over);
    Notice->setVisible(over);
    SearchCode->setEnabled(!over);
    SearchName->setEnabled(!over);
    BtnSaveAs->setEnabled(over);
    if (over)
        setOpenedLabels(QString::number(m_orders.openedNumber()), m_orders.openedOrder().customerName);
}

// When listing throws, setRows is not reached and the model keeps its previous rows. The first row
// is selected only if no row is current, so that saving has a customer to start from.
void Tfrmmentes::reload(bool byName) {
    Customers c(m_dm, *m_prompter);
    try {
        m_model->setRows(c.list(byName ? Customers::Order::Name : Customers::Order::Code));
    } catch (const StoreError& e) {
        m_prompter->message(e.message(), Prompter::Kind::Error);
    }
    if (m_model->rowCount() > 0 && DBGrid->currentIndex().row() < 0)
        DBGrid->selectRow(0);
}

// Reads the list again at each edit. The order given to nearest must be the one the rows were just
// loaded in, so both come from byName. A negative result leaves the current row alone.
void Tfrmmentes::search(bool byName, const QString& text) {
    reload(byName);
    const int row = Customers::nearest(m_model->rows(), byName ? Customers::Order::Name : Customers::Order::Code, text);
    if (row >= 0) {
        DBGrid->selectRow(row);
        DBGrid->scrollTo(m_model->index(row, 0));
    }
}

void Tfrmmentes::saveAsClick() {
    m_orders.clearReopened();
    applyMode();
}

// Without a current row the save gets an empty optional instead of a code. The grid keeps its
// current row while hidden, so a code can also be passed when a reopened order is being
// overwritten.
void Tfrmmentes::saveClick() {
    const Row* r = m_model->rowAt(DBGrid->currentIndex().row());
    const auto code = r ? std::optional<QString>(r->value(QStringLiteral("Vevokod")).toString()) : std::nullopt;
    const SavedOrders::SaveResult result = m_orders.save(code);
    if (result.what == SavedOrders::Saved::Failed)
        return; // the message is shown; the dialog stays for another try
    accept();
}

// A control without a tooltip, such as BtnSaveAs, clears the status bar because its empty text is
// shown. The event is only observed and goes on to the base class, so focus handling is
// unaffected.
bool Tfrmmentes::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QWidget*>(watched))
            Status->showMessage(w->toolTip());
    return QDialog::eventFilter(watched, e);
}

} // namespace hv
