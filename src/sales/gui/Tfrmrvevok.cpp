/*
 * Lets the user pick a customer from a grid that starts in code order and changes to name order
 * once the search field is used. The result is taken from the grid's current row in done(), which
 * accept and reject both pass through, so Esc returns a customer just as OK does. m_byName records
 * the order last requested and keeps the list from being read again at each keystroke.
 */
#include "sales/gui/Tfrmrvevok.h"

#include "data/TDM.h"
#include "platform/Prompter.h"
#include "sales/Customers.h"
#include "sales/gui/SalesRowModel.h"
#include "ui/GridColumns.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

Tfrmrvevok::Tfrmrvevok(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("frmrvevok"));
    setWindowTitle(QStringLiteral("Kunden"));
    auto* root = new QVBoxLayout(this);
    m_model = new SalesRowModel({{QStringLiteral("Kundenum."), QStringLiteral("Vevokod")},
                                 {QStringLiteral("Kunde Name"), QStringLiteral("Vevonev")},
                                 {QStringLiteral("Stadt"), QStringLiteral("Varos")}},
                                this);
    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid->setModel(m_model);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fitColumnsToContent(DBGrid);
    // The double-clicked row has already become current by the time this signal arrives, so done()
    // picks it up.
    connect(DBGrid, &QTableView::doubleClicked, this, [this] { accept(); });
    root->addWidget(DBGrid, 1);

    auto* box = new QGroupBox(QStringLiteral("Suchen nach Kunde Name"), this);
    auto* bl = new QVBoxLayout(box);
    Search = new QLineEdit(box);
    Search->setObjectName(QStringLiteral("Search"));
    Search->installEventFilter(this);
    bl->addWidget(Search);
    root->addWidget(box);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setDefault(true);
    root->addWidget(BtnOK, 0, Qt::AlignRight);
    connect(BtnOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(Search, &QLineEdit::textEdited, this, [this](const QString& t) { searchChanged(t); });
    resize(480, 420);
}

// The result of exec() is ignored on purpose of the contract: an empty optional means that no row
// was current, not that the user cancelled.
std::optional<Tfrmrvevok::Pick> Tfrmrvevok::pick(TDM& dm, QWidget* parent) {
    Tfrmrvevok dlg(dm, parent);
    dlg.exec();
    return dlg.chosen();
}

// Clears the earlier choice before loading. Focus goes to the grid because focus in the search
// field would switch the list to name order at once.
void Tfrmrvevok::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_chosen.reset();
    reload(false);
    DBGrid->setFocus();
}

// Each reload moves the selection back to the first row, whatever was selected before. If listing
// fails, the model keeps the rows it had.
void Tfrmrvevok::reload(bool byName) {
    m_byName = byName;
    Customers c(m_dm, m_dm.prompter());
    try {
        m_model->setRows(c.list(byName ? Customers::Order::Name : Customers::Order::Code));
    } catch (const StoreError& e) {
        m_dm.prompter().message(e.message(), Prompter::Kind::Error);
    }
    if (m_model->rowCount() > 0)
        DBGrid->selectRow(0);
}

// Normally the focus event has already loaded the name order; the check covers calls that come
// without it, since nearest is asked to search by name.
void Tfrmrvevok::searchChanged(const QString& text) {
    if (!m_byName)
        reload(true);
    const int row = Customers::nearest(m_model->rows(), Customers::Order::Name, text);
    if (row >= 0) {
        DBGrid->selectRow(row);
        DBGrid->scrollTo(m_model->index(row, 0));
    }
}

bool Tfrmrvevok::eventFilter(QObject* watched, QEvent* e) {
    // The name order starts when the search field receives the focus.
    if (watched == Search && e->type() == QEvent::FocusIn && !m_byName)
        reload(true);
    return QDialog::eventFilter(watched, e);
}

// Must read the row before the base class finishes the dialog, as pick() fetches the choice right
// after exec() returns.
void Tfrmrvevok::done(int r) {
    if (const Row* row = m_model->rowAt(DBGrid->currentIndex().row()))
        m_chosen =
            Pick{row->value(QStringLiteral("Vevokod")).toString(), row->value(QStringLiteral("Vevonev")).toString()};
    else
        m_chosen.reset();
    m_byName = false; // back to the primary order
    QDialog::done(r);
}

} // namespace hv
