/*
 * Shows the customers in a grid with entry fields above it, and stores, deletes, searches, imports
 * and exports them through Customers. The fields follow the current grid row, and two flags
 * describe an open entry: m_dirty for typed changes, m_inserting for a new customer. post() writes
 * the entry and serves as the gate for the other actions: new, export, import, search and close go
 * ahead only if it returns true. reload() reads the list again in the order held in m_order,
 * clears both flags and selects a row.
 */
#include "sales/gui/TFrmvevok.h"

#include "data/TDM.h"
#include "sales/gui/BarPrompter.h"
#include "sales/gui/EntryKeys.h"
#include "sales/gui/SalesRowModel.h"
#include "ui/GridColumns.h"
#include "ui/NavigatorButtons.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace hv {

TFrmvevok::TFrmvevok(TDM& dm, Prompter& prompter, FilePresenter presenter, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_presenter(std::move(presenter)) {
    setObjectName(QStringLiteral("Frmvevok"));
    setWindowTitle(QStringLiteral("Kunden"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    // The entry fields are appended in the order of editFields(); field(), showCurrent() and
    // entered() match names to widgets by that position.
    for (const QString& f : Customers::editFields()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("E") + f);
        // The length limit comes from the column size in the table definition, so the field takes
        // no more characters than that size.
        e->setMaxLength(findTable("vevo")->field(f)->size);
        if (Customers::digitsOnly(f))
            EntryKeys::install(e, [f](QChar c) { return Customers::acceptsKey(f, c); });
        else
            EntryKeys::install(e);
        // textEdited reports typing but not setText() or clear(), so filling the fields from a row
        // does not mark them as changed.
        connect(e, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
        form->addRow(Customers::caption(f), e);
        fields << e;
    }
    top->addLayout(form, 1);

    auto* search = new QGroupBox(QStringLiteral("Suchen"), this);
    auto* sf = new QFormLayout(search);
    SearchCode = new QLineEdit(search);
    SearchCode->setObjectName(QStringLiteral("SearchCode"));
    SearchName = new QLineEdit(search);
    SearchName->setObjectName(QStringLiteral("SearchName"));
    sf->addRow(QStringLiteral("Kunde Nr."), SearchCode);
    sf->addRow(QStringLiteral("Name"), SearchName);
    top->addWidget(search);
    root->addLayout(top);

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
    NavEdit = tool(NavAction::Edit);
    NavPost = tool(NavAction::Post);
    NavCancel = tool(NavAction::Cancel);
    nav->addStretch(1);
    root->addLayout(nav);

    m_model = new SalesRowModel({{QStringLiteral("Kunden Nr."), QStringLiteral("Vevokod")},
                                 {QStringLiteral("Name"), QStringLiteral("Vevonev")},
                                 {QStringLiteral("Stadt"), QStringLiteral("Varos")},
                                 {QStringLiteral("Telefon"), QStringLiteral("Tel")},
                                 {QStringLiteral("Fax"), QStringLiteral("Fax")}},
                                this);
    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid->setModel(m_model);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fitColumnsToContent(DBGrid);
    DBGrid->installEventFilter(this);
    root->addWidget(DBGrid, 1);

    auto* buttons = new QHBoxLayout;
    BtnNew = new QPushButton(QStringLiteral("&Neu Kund."), this);
    BtnDelete = new QPushButton(QStringLiteral("&Lösch."), this);
    BtnExport = new QPushButton(QStringLiteral("Excel exp"), this);
    BtnImport = new QPushButton(QStringLiteral("Import"), this);
    BtnClose = new QPushButton(QStringLiteral("&Schließen"), this);
    for (QPushButton* b : {BtnNew, BtnDelete, BtnExport, BtnImport, BtnClose}) {
        // Without this, Enter in an entry field could press one of these buttons, as a dialog's
        // push buttons are auto-default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    Progress = new QProgressBar(this);
    Progress->setValue(0);
    buttons->addWidget(Progress, 1);
    root->addLayout(buttons);
    // The prompter needs the progress bar, and Customers needs the prompter, hence this order.
    m_prompter = std::make_unique<BarPrompter>(prompter, Progress);
    m_customers = std::make_unique<Customers>(dm, *m_prompter);

    connect(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                // Row changes made by the window itself are not moves by the user and must not
                // store anything.
                if (m_syncing)
                    return;
                if ((m_dirty || m_inserting) && !post()) {
                    // The entry stays on screen until it is stored or cancelled.
                    m_syncing = true;
                    // The grid has already moved when this runs, so a refused entry needs the grid
                    // put back on the row it belongs to. m_syncing keeps that step from calling
                    // post() a second time and repeating its message.
                    DBGrid->selectionModel()->setCurrentIndex(
                        m_model->index(m_shownRow, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    m_syncing = false;
                    return;
                }
                m_shownRow = now.row();
                showCurrent();
            });
    connect(NavFirst, &QToolButton::clicked, this, [this] { selectRow(0); });
    connect(NavPrior, &QToolButton::clicked, this, [this] { selectRow(qMax(0, currentRow() - 1)); });
    // No upper check is needed, as selectRow() limits the row: with 5 rows, a step from row 4 asks
    // for 5 and gets 4.
    connect(NavNext, &QToolButton::clicked, this, [this] { selectRow(currentRow() + 1); });
    connect(NavLast, &QToolButton::clicked, this, [this] { selectRow(m_model->rowCount() - 1); });
    // There is no separate edit mode: this just moves the focus to the second field, and typing
    // there opens the entry.
    connect(NavEdit, &QToolButton::clicked, this, [this] { fields.value(1)->setFocus(); });
    connect(NavPost, &QToolButton::clicked, this, [this] { post(); });
    connect(NavCancel, &QToolButton::clicked, this, [this] { cancelEntry(); });
    connect(BtnNew, &QPushButton::clicked, this, [this] { newClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(BtnExport, &QPushButton::clicked, this, [this] { exportClick(); });
    connect(BtnImport, &QPushButton::clicked, this, [this] { importClick(); });
    // Goes through the reject() below, like the Escape key, so an open entry is stored before the
    // window closes.
    connect(BtnClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(SearchCode, &QLineEdit::textEdited, this, [this](const QString& t) { searchCodeChanged(t); });
    connect(SearchName, &QLineEdit::textEdited, this, [this](const QString& t) { searchNameChanged(t); });
    resize(760, 560);
}

TFrmvevok::~TFrmvevok() = default;

// Returns null for a name that is not an edit field, because value() yields a default for index
// -1.
QLineEdit* TFrmvevok::field(const QString& name) const {
    const int i = int(Customers::editFields().indexOf(name));
    return fields.value(i);
}

// A new customer has no row yet, so the result is -1 then, the same as for a grid without a
// current row.
int TFrmvevok::currentRow() const {
    return m_inserting ? -1 : DBGrid->currentIndex().row();
}

void TFrmvevok::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    reload();
}

void TFrmvevok::reload(const QString& selectCode) {
    QList<Row> rows;
    try {
        rows = m_customers->list(m_order);
    } catch (const StoreError& e) {
        // After a failed read the code goes on with an empty list, so the grid and the fields are
        // cleared.
        m_prompter->message(e.message(), Prompter::Kind::Error);
    }
    m_syncing = true;
    m_model->setRows(rows);
    m_syncing = false;
    // A code that is not found falls back to the first row.
    const int row = selectCode.isEmpty() ? 0 : qMax(0, m_model->find(QStringLiteral("Vevokod"), selectCode));
    // Both flags must be cleared before selectRow(), whose row change would otherwise try to store
    // the old entry.
    m_dirty = false;
    m_inserting = false;
    selectRow(row);
    // selectRow() returns at once on an empty list, so the fields have to be cleared here.
    if (m_model->rowCount() == 0)
        showCurrent();
}

void TFrmvevok::selectRow(int row) {
    if (m_model->rowCount() == 0 || row < 0)
        return;
    row = qMin(row, m_model->rowCount() - 1);
    DBGrid->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBGrid->scrollTo(m_model->index(row, 0));
    m_shownRow = row;
    // Called directly because no change signal comes when the row was already current, for
    // instance when its contents were just read again.
    showCurrent();
}

void TFrmvevok::showCurrent() {
    const Row* r = m_inserting ? nullptr : m_model->rowAt(DBGrid->currentIndex().row());
    const QStringList names = Customers::editFields();
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->setText(r ? r->value(names[i]).toString() : QString());
    m_dirty = false;
}

QVariantHash TFrmvevok::entered() const {
    QVariantHash v;
    const QStringList names = Customers::editFields();
    for (int i = 0; i < fields.size(); ++i)
        v.insert(names[i], fields[i]->text());
    return v;
}

// Stores the open entry and returns true if nothing is left to store, which includes the case of
// no entry at all. On false both flags stay set and the typed text remains. A new customer is
// stored even when no field was typed in, since m_inserting alone is enough.
bool TFrmvevok::post() {
    if (!m_dirty && !m_inserting)
        return true;
    const QVariantHash values = entered();
    const QString bad = Customers::invalidField(values);
    if (!bad.isEmpty()) {
        m_prompter->message(QStringLiteral("\"%1\" nimmt nur Ziffern und Leerzeichen an.").arg(Customers::caption(bad)),
                            Prompter::Kind::Warning);
        return false;
    }
    bool ok;
    if (m_inserting) {
        ok = m_customers->add(values);
    } else {
        // Uses the row the fields were filled from and not the grid's current one, which may
        // already have moved on. The record is addressed by its rowid, so its code can be changed
        // too.
        const Row* r = m_model->rowAt(m_shownRow);
        ok = r && m_customers->change(r->rowid, values);
    }
    if (!ok)
        return false;
    m_dirty = false;
    m_inserting = false;
    // Reading again can move the record to another row, so it is found by its code, without outer
    // blanks.
    reload(values.value(QStringLiteral("Vevokod")).toString().trimmed());
    return true;
}

void TFrmvevok::cancelEntry() {
    // Must be cleared before showCurrent(), which leaves the fields empty while it is set.
    m_inserting = false;
    m_dirty = false;
    showCurrent();
}

void TFrmvevok::newClick() {
    // An open entry is stored first, as the fields are about to be emptied. The grid keeps its
    // row, so cancelling brings that customer back.
    if (!post())
        return;
    m_inserting = true;
    m_dirty = false;
    for (QLineEdit* e : fields)
        e->clear();
    fields.first()->setFocus();
}

void TFrmvevok::deleteClick() {
    // While a new customer is being entered, delete drops the entry and touches no stored record.
    if (m_inserting) {
        cancelEntry();
        return;
    }
    const Row* r = m_model->rowAt(DBGrid->currentIndex().row());
    if (!r)
        return;
    // Noted before reload(), which goes to the first row. Deleting row 4 of 5 leaves 4 rows, so
    // row 3 is selected; deleting the sole row gives -1, which selectRow() ignores.
    const int row = DBGrid->currentIndex().row();
    if (m_customers->remove(r->rowid)) {
        reload();
        selectRow(qMin(row, m_model->rowCount() - 1));
    }
}

void TFrmvevok::exportClick() {
    // Stored first so that the export includes the open entry; m_order gives it the same sorting
    // as the grid.
    if (!post())
        return;
    m_customers->exportAndShow(m_dm.folders(), m_presenter, m_order);
}

void TFrmvevok::importClick() {
    if (!post())
        return;
    BtnImport->setEnabled(false);
    m_customers->importFromFolder(m_dm.folders());
    BtnImport->setEnabled(true);
    // The customer is remembered by code, because the import may shift the row numbers.
    const Row* r = m_model->rowAt(DBGrid->currentIndex().row());
    reload(r ? r->value(QStringLiteral("Vevokod")).toString() : QString());
}

void TFrmvevok::searchCodeChanged(const QString& text) {
    if (!post())
        return;
    // The order is set before reload(), because nearest() searches the rows just read by this same
    // order. It stays in force for later reloads and exports.
    m_order = Customers::Order::Code;
    reload();
    selectRow(Customers::nearest(m_model->rows(), m_order, text));
}

void TFrmvevok::searchNameChanged(const QString& text) {
    if (!post())
        return;
    m_order = Customers::Order::Name;
    reload();
    selectRow(Customers::nearest(m_model->rows(), m_order, text));
}

bool TFrmvevok::eventFilter(QObject* watched, QEvent* e) {
    // The filter is installed on the grid, so the Delete key still edits text as usual in the
    // entry fields.
    if (watched == DBGrid && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        deleteClick();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TFrmvevok::reject() {
    // An entry that cannot be stored keeps the window open until it is corrected or cancelled.
    if ((m_dirty || m_inserting) && !post())
        return;
    QDialog::reject();
}

} // namespace hv
