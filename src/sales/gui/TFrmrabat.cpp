/*
 * Edits the discounts of the material groups, together with a surcharge and an extra discount in
 * percent. Group changes go through DiscountGroups, and the sets kept per customer through
 * CustomerConditions; the two percentages are written straight to the tarolo record. The grids are
 * copies: after an operation reload() reads them again, using ChkFilter and m_order, so both must
 * be set before it is called. While the box for a new group is open, setMainButtons() blocks the
 * main buttons. Closing the window in any way passes through done(), which calls copyToMirrors().
 */
#include "sales/gui/TFrmrabat.h"

#include "data/TDM.h"
#include "platform/NumberFormat.h"
#include "sales/gui/EntryKeys.h"
#include "sales/gui/SalesRowModel.h"
#include "ui/GridColumns.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

namespace {

QTableView* grid(QWidget* parent, QAbstractItemModel* model, const QString& name) {
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    fitColumnsToContent(g);
    return g;
}

// Tries the user's locale first and the plain form with a decimal point second. With a comma
// locale "12,5" is read by the first attempt. Empty or unreadable text gives nullopt, so callers
// can tell it from an entered 0.
std::optional<double> parsePercent(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    double d = QLocale().toDouble(t, &ok);
    if (!ok)
        d = t.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

} // namespace

TFrmrabat::TFrmrabat(TDM& dm, Prompter& prompter, CustomerConditions& conditions, FilePresenter presenter,
                     QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter), m_groups(dm, prompter), m_conditions(conditions),
      m_presenter(std::move(presenter)) {
    setObjectName(QStringLiteral("Frmrabat"));
    setWindowTitle(QStringLiteral("Rabatt"));
    // The usual way to choose a customer. loadClick() and saveForCustomerClick() go through this
    // function, so replacing it changes both.
    pickCustomer = [this] { return Tfrmrvevok::pick(m_dm, this); };
    auto* root = new QVBoxLayout(this);

    MenuBar = new QMenuBar(this);
    QMenu* menu = MenuBar->addMenu(QStringLiteral("Rabatt"));
    ActSave = menu->addAction(QStringLiteral("Beim Kunden speichern"), this, [this] { saveForCustomerClick(); });
    ActImport = menu->addAction(QStringLiteral("Import aus Excel"), this, [this] { importClick(); });
    ActExport = menu->addAction(QStringLiteral("Excel exportieren"), this, [this] { exportClick(); });
    menu->addSeparator();
    ActNewGroup = menu->addAction(QStringLiteral("Anlegen einer neuen Materialgruppe/Löschen"), this,
                                  [this] { newGroupClick(); });
    root->setMenuBar(MenuBar);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Rabatte"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    head->addWidget(title);
    LName = new QLabel(this);
    LName->setObjectName(QStringLiteral("LName"));
    head->addWidget(LName, 1);
    BtnSort = new QPushButton(QStringLiteral("Sortierung"), this);
    head->addWidget(BtnSort);
    root->addLayout(head);

    auto* body = new QHBoxLayout;
    m_model = new SalesRowModel({{QStringLiteral("Waren Gruppe"), QStringLiteral("PG"), {}, {}, true},
                                 {QStringLiteral("WG Alias"), QStringLiteral("alias")},
                                 {QStringLiteral("Bezeichnung"), QStringLiteral("Neve")},
                                 {QStringLiteral("Rabatt"),
                                  QStringLiteral("Rab"),
                                  {},
                                  [this](const Row& r, const QVariant& v) {
                                      // Called with the text typed into the discount cell.
                                      // Returning false refuses the edit: unreadable text is
                                      // reported and never reaches setDiscount(), whose own result
                                      // decides otherwise. The group is found by its "PG" value,
                                      // so the sort order does not matter.
                                      const auto d = parsePercent(v.toString());
                                      if (!d) {
                                          m_prompter.message(
                                              QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(v.toString()),
                                              Prompter::Kind::Warning);
                                          return false;
                                      }
                                      return m_groups.setDiscount(r.value("PG").toInt(), *d);
                                  },
                                  true,
                                  QStringLiteral("## ##0.00")}},
                                this);
    // A saved change of a group clears the name label; the stored name stays.
    m_model->afterEdit = [this](int) { LName->clear(); };
    DBGrid = grid(this, m_model, QStringLiteral("DBGrid1"));
    DBGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    body->addWidget(DBGrid, 3);

    auto* side = new QVBoxLayout;
    auto* fixBox = new QGroupBox(QStringLiteral("Fix-Peis"), this);
    auto* fixLayout = new QVBoxLayout(fixBox);
    BtnFixed = new QPushButton(QStringLiteral("Bearbeiten"), fixBox);
    fixLayout->addWidget(BtnFixed);
    side->addWidget(fixBox);

    auto* tableBox = new QGroupBox(QStringLiteral("Table"), this);
    auto* tableLayout = new QVBoxLayout(tableBox);
    BtnStandard = new QPushButton(QStringLiteral("Standardwert"), tableBox);
    ChkFilter = new QCheckBox(QStringLiteral("Filter"), tableBox);
    ChkFilter->setChecked(true);
    tableLayout->addWidget(BtnStandard);
    tableLayout->addWidget(ChkFilter);
    side->addWidget(tableBox);

    auto* loadBox = new QGroupBox(QStringLiteral("Rabat von Kude"), this);
    auto* loadLayout = new QVBoxLayout(loadBox);
    BtnLoad = new QPushButton(QStringLiteral("Einlesen"), loadBox);
    loadLayout->addWidget(BtnLoad);
    side->addWidget(loadBox);

    BoxNewGroup = new QGroupBox(QStringLiteral("Neue Gruppe"), this);
    auto* ng = new QFormLayout(BoxNewGroup);
    ECode = new QLineEdit(BoxNewGroup);
    ECode->setObjectName(QStringLiteral("ECode"));
    // The keys allowed in the code field are decided by DiscountGroups, which keeps the rule out
    // of the window.
    EntryKeys::install(ECode, [](QChar c) { return DiscountGroups::acceptsCodeKey(c); });
    EName = new QLineEdit(BoxNewGroup);
    EName->setMaxLength(20);
    EAlias = new QLineEdit(BoxNewGroup);
    EAlias->setMaxLength(2);
    ng->addRow(QStringLiteral("Gruppen code:"), ECode);
    ng->addRow(QStringLiteral("Bezeichnung:"), EName);
    ng->addRow(QStringLiteral("Alias"), EAlias);
    auto* ngButtons = new QHBoxLayout;
    BtnNewOK = new QPushButton(QStringLiteral("OK"), BoxNewGroup);
    BtnNewCancel = new QPushButton(QStringLiteral("Cancel"), BoxNewGroup);
    BtnNewDelete = new QPushButton(QStringLiteral("Löschen"), BoxNewGroup);
    for (QPushButton* b : {BtnNewOK, BtnNewCancel, BtnNewDelete})
        ngButtons->addWidget(b);
    ng->addRow(ngButtons);
    side->addWidget(BoxNewGroup);
    side->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    side->addWidget(BtnOK);
    body->addLayout(side, 1);
    root->addLayout(body, 1);

    auto* customerBox = new QGroupBox(QStringLiteral("Kunde Fix-Peis"), this);
    auto* cb = new QHBoxLayout(customerBox);
    auto* pf = new QFormLayout;
    ESurcharge = new QLineEdit(customerBox);
    ESurcharge->setObjectName(QStringLiteral("ESurcharge"));
    EExtra = new QLineEdit(customerBox);
    EExtra->setObjectName(QStringLiteral("EExtra"));
    // Both fields start locked. A double click, caught by eventFilter(), unlocks one, and
    // percentLeft() stores its value when editing ends.
    for (QLineEdit* e : {ESurcharge, EExtra}) {
        e->setReadOnly(true);
        e->installEventFilter(this);
        EntryKeys::install(e);
        connect(e, &QLineEdit::editingFinished, this, [this, e] { percentLeft(e); });
    }
    auto percent = [customerBox](QLineEdit* e) {
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(new QLabel(QStringLiteral("%"), customerBox));
        return row;
    };
    pf->addRow(QStringLiteral("Zuschlag  (MTZ)"), percent(ESurcharge));
    pf->addRow(QStringLiteral("Extra Rabatt:"), percent(EExtra));
    cb->addLayout(pf);
    m_fixed =
        new SalesRowModel({{QStringLiteral("BSNR"), QStringLiteral("BSNR")},
                           {QStringLiteral("Bezeichnung"),
                            {},
                            [this](const Row& r) {
                                // The rows of k005 are shown with a description that is looked up
                                // by BSNR in Tblarlista for each row.
                                return m_dm.lookupByKey(QStringLiteral("Tblarlista"), QStringLiteral("BSNR"),
                                                        r.value("BSNR"), QStringLiteral("Nemet"));
                            }},
                           {QStringLiteral("Preis"), QStringLiteral("K005"), {}, {}, true, QStringLiteral("0.00")}},
                          this);
    FixedGrid = grid(customerBox, m_fixed, QStringLiteral("DBGridK005"));
    FixedGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cb->addWidget(FixedGrid, 1);
    root->addWidget(customerBox);

    connect(BtnSort, &QPushButton::clicked, this, [this] { sortClick(); });
    connect(ChkFilter, &QCheckBox::clicked, this, [this](bool on) { filterClick(on); });
    connect(BtnStandard, &QPushButton::clicked, this, [this] { standardClick(); });
    connect(BtnLoad, &QPushButton::clicked, this, [this] { loadClick(); });
    // Prices may have been changed by the handler, so both grids are read again afterwards.
    connect(BtnFixed, &QPushButton::clicked, this, [this] {
        if (onFixedPrices)
            onFixedPrices();
        reload();
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(BtnNewOK, &QPushButton::clicked, this, [this] { newGroupOK(); });
    connect(BtnNewCancel, &QPushButton::clicked, this, [this] { newGroupCancel(); });
    connect(BtnNewDelete, &QPushButton::clicked, this, [this] { newGroupDelete(); });
    resize(820, 640);
}

// Creates the folder for the customer files if it is not there yet; mkpath also makes the parents
// and accepts an existing folder. Filter and sort order go back to their starting values before
// reload(), which reads them.
void TFrmrabat::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    QDir().mkpath(CustomerConditions::folder(m_dm.folders()));
    ChkFilter->setChecked(true);
    m_order = DiscountGroups::Order::Code;
    BoxNewGroup->hide();
    setMainButtons(true);
    LName->setText(m_conditions.heldName().trimmed());
    showPercents();
    reload();
}

// BtnFixed needs a handler as well: without onFixedPrices it stays disabled even when the others
// are on.
void TFrmrabat::setMainButtons(bool on) {
    BtnStandard->setEnabled(on);
    BtnLoad->setEnabled(on);
    BtnFixed->setEnabled(on && bool(onFixedPrices));
    BtnOK->setEnabled(on);
}

// Puts the stored values back and locks both fields. percentLeft() uses it after saving and also
// to throw away unreadable input.
void TFrmrabat::showPercents() {
    const Row t = m_dm.tarolo();
    const QChar dec = QLocale().decimalPoint().at(0);
    ESurcharge->setText(formatNumber(t.value("Grupp5").toDouble(), QStringLiteral("0.00"), dec));
    EExtra->setText(formatNumber(t.value("Grupp1").toDouble(), QStringLiteral("0.00"), dec));
    ESurcharge->setReadOnly(true);
    EExtra->setReadOnly(true);
}

// Keeps the row position, not the group: after a change of sorting, the same position may hold
// another group. The position is bounded, so row 9 becomes 4 when only five rows are left, and -1
// becomes 0. Both reads share one try block, so if the first fails neither grid is replaced.
void TFrmrabat::reload() {
    const int row = DBGrid->currentIndex().row();
    try {
        m_model->setRows(m_groups.view(ChkFilter->isChecked(), m_order));
        m_fixed->setRows(m_dm.store().select(QStringLiteral("k005")));
    } catch (const StoreError& e) {
        m_prompter.message(e.message(), Prompter::Kind::Error);
    }
    if (m_model->rowCount() > 0)
        DBGrid->selectRow(qBound(0, row, m_model->rowCount() - 1));
}

// Switches between the two orders. Showing the window, importing and closing all return to the
// order by code.
void TFrmrabat::sortClick() {
    m_order = codeOrder() ? DiscountGroups::Order::Alias : DiscountGroups::Order::Code;
    reload();
}

// setChecked() does not emit clicked, so this does not call itself again, and the method works the
// same when called directly.
void TFrmrabat::filterClick(bool on) {
    ChkFilter->setChecked(on);
    reload();
}

// The filter is switched on before reload() so that the rows read already follow it; then the
// first row is chosen instead of the old position.
void TFrmrabat::standardClick() {
    m_conditions.reset();
    ChkFilter->setChecked(true);
    reload();
    DBGrid->selectRow(0);
}

// Cancelling the choice of a customer changes nothing. The label takes the new name only if the
// conditions report that name as loaded; otherwise the old one stays. The grids are read again in
// both cases.
void TFrmrabat::loadClick() {
    const auto pick = pickCustomer ? pickCustomer() : std::nullopt;
    if (!pick)
        return;
    BtnLoad->setEnabled(false);
    m_conditions.load(pick->code, pick->name);
    BtnLoad->setEnabled(true);
    if (m_conditions.loadedName() == pick->name)
        LName->setText(pick->name);
    reload();
}

void TFrmrabat::saveForCustomerClick() {
    const auto pick = pickCustomer ? pickCustomer() : std::nullopt;
    if (!pick)
        return;
    // The state of the filter is handed over with the customer, so it has a part in what is saved.
    m_conditions.save(pick->code, pick->name, ChkFilter->isChecked());
    ActExport->setEnabled(true);
}

void TFrmrabat::exportClick() {
    // Off during the export, so that the menu entry cannot start a second one meanwhile.
    ActExport->setEnabled(false);
    m_groups.exportAndShow(m_dm.folders(), m_presenter);
    ActExport->setEnabled(true);
}

void TFrmrabat::importClick() {
    ChkFilter->setChecked(true);
    // Painting is held back until the new rows are in place, so the user sees one change. It must
    // be switched on again, or the grid would stay frozen.
    DBGrid->setUpdatesEnabled(false);
    m_groups.importDiscounts(m_dm.folders());
    m_order = DiscountGroups::Order::Code;
    reload();
    DBGrid->setUpdatesEnabled(true);
    DBGrid->selectRow(0);
}

// Makes the box's OK the default button, so Enter confirms the new group. newGroupOK() and
// newGroupCancel() undo this together with the lock on the main buttons.
void TFrmrabat::newGroupClick() {
    BoxNewGroup->show();
    setMainButtons(false);
    BtnNewOK->setDefault(true);
    ECode->setFocus();
}

void TFrmrabat::newGroupOK() {
    // Only Created closes the box. With any other result it stays open with the typed text, and
    // the cursor goes to the name if that is lacking, else to the code.
    switch (m_groups.create(ECode->text(), EName->text(), EAlias->text())) {
    case DiscountGroups::NewGroup::Created:
        BoxNewGroup->hide();
        setMainButtons(true);
        BtnNewOK->setDefault(false);
        reload();
        break;
    case DiscountGroups::NewGroup::NoName:
        EName->setFocus();
        break;
    default:
        ECode->setFocus();
        break;
    }
}

// The text in the three fields is kept and appears again when the box is next opened.
void TFrmrabat::newGroupCancel() {
    BoxNewGroup->hide();
    setMainButtons(true);
    BtnNewOK->setDefault(false);
}

// Deletes the group whose code is typed in the box, not the one selected in the grid. The filter
// is off during the call and on again before reload(); the box stays open.
void TFrmrabat::newGroupDelete() {
    ChkFilter->setChecked(false);
    m_groups.removeGroup(ECode->text());
    ChkFilter->setChecked(true);
    reload();
}

// Selects the whole text, so that typing replaces the old value.
void TFrmrabat::percentDoubleClick(QLineEdit* field) {
    field->setReadOnly(false);
    field->selectAll();
}

void TFrmrabat::percentLeft(QLineEdit* field) {
    // Ignores a locked field. This matters for Enter: showPercents() below locks the field, then
    // moving the focus to BtnOK can end the editing a second time, and that second call stops here
    // instead of saving again. Keep that order.
    if (field->isReadOnly())
        return;
    const auto v = parsePercent(field->text());
    if (!v) {
        m_prompter.message(QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(field->text()),
                           Prompter::Kind::Warning);
        showPercents();
        return;
    }
    // ESurcharge belongs to "Grupp5" and EExtra to "Grupp1", the same pairing as in
    // showPercents().
    const QString name = field == ESurcharge ? QStringLiteral("Grupp5") : QStringLiteral("Grupp1");
    m_dm.postTarolo({{name, *v}});
    showPercents();
    BtnOK->setFocus();
}

bool TFrmrabat::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick && (watched == ESurcharge || watched == EExtra)) {
        percentDoubleClick(static_cast<QLineEdit*>(watched));
        // Swallows the double click. The line edit would otherwise select just the word under the
        // mouse and undo the full selection.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Runs for OK as well as for Escape or the close button. An open box for a new group is cancelled
// first, so that the main buttons are released. The filter is off while the mirrors are written
// and on again afterwards. afterClose comes last, when the window is already hidden and its result
// is set.
void TFrmrabat::done(int r) {
    if (BoxNewGroup->isVisible())
        newGroupCancel();
    m_order = DiscountGroups::Order::Code;
    ChkFilter->setChecked(false);
    m_groups.copyToMirrors();
    ChkFilter->setChecked(true);
    QDialog::done(r);
    if (afterClose)
        afterClose();
}

} // namespace hv
