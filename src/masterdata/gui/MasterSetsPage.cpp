/*
 * Maintains the module rows of one set, chosen by type, material and hinge kind. A change of
 * choice goes to the service through chooseSet(), and reload() then lists that set's rows. The
 * grid only selects: rowChanged() copies the row into m_current, the boxes change that copy and
 * set m_dirty, and postCurrent() writes it back. Moving to another row, adding a row or changing
 * the choice posts a pending edit first. m_showing is set while code fills the boxes, so that
 * handlers which check it do not take this for user input.
 */
#include "masterdata/gui/MasterSetsPage.h"

#include "data/Filters.h"
#include "data/TDM.h"
#include "masterdata/MasterCodes.h"
#include "masterdata/MasterImport.h"
#include "masterdata/MasterMaintenance.h"
#include "masterdata/gui/MasterGridModel.h"
#include "masterdata/gui/MasterKeyFilter.h"
#include "masterdata/gui/Tfrmgmasol.h"

#include "masterdata/gui/WorkingRecordBox.h"
#include "ui/GridColumns.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

MasterSetsPage::MasterSetsPage(MasterPageEnv env, QWidget* parent) : MasterPage(std::move(env), parent) {
    setObjectName("GarniturPage");
    auto* title = new QLabel(QStringLiteral("Garnitúra összeállítás"), this);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    TypeBox = new QComboBox(this);
    TypeBox->setObjectName("TypeBox");
    MaterialBox = new QComboBox(this);
    MaterialBox->setObjectName("MaterialBox");
    // The position in the list is the value itself: setChoiceChanged() passes the index of this
    // box and of HingeBox to the service, so the order of the names matters.
    MaterialBox->addItems(materialNames());
    HingeBox = new QComboBox(this);
    HingeBox->setObjectName("HingeBox");
    HingeBox->addItems(hingeKindNames());
    Masol = new QPushButton(QStringLiteral("Másol"), this);
    Masol->setObjectName("Masol");
    Import = new QPushButton(QStringLiteral("Import"), this);
    Import->setObjectName("Import");

    NameSearch = new QLineEdit(this);
    NameSearch->setObjectName("NameSearch");
    CodeSearch = new QLineEdit(this);
    CodeSearch->setObjectName("CodeSearch");
    CodeSearch->setMaxLength(7);
    GearBox = new QComboBox(this);
    GearBox->setObjectName("GearBox");
    GearBox->setEditable(true);
    GearBox->addItems(gearLabelList());
    Hozzaad = new QPushButton(QStringLiteral("&Hozzáad"), this);
    Hozzaad->setObjectName("Hozzaad");
    ModuleBox = new QComboBox(this);
    ModuleBox->setObjectName("ModuleBox");
    SizeBox = new QComboBox(this);
    SizeBox->setObjectName("SizeBox");
    // The list index is stored as Meretkod by sizeChosen() and used as the index again by
    // showRow().
    SizeBox->addItems(sizeRuleNames());
    SizeBox->setStatusTip(QStringLiteral("Méretfüggőség"));
    SizeBox->setToolTip(QStringLiteral("Méretfüggőség"));
    Darabszam = new QLineEdit(this);
    Darabszam->setObjectName("Darabszam");
    // There is no Insert button here; new rows come from Hozzaad through addRow().
    Navigator = new MasterNavigator({MasterNavigator::First, MasterNavigator::Prior, MasterNavigator::Next,
                                     MasterNavigator::Last, MasterNavigator::Delete, MasterNavigator::Edit,
                                     MasterNavigator::Post, MasterNavigator::Cancel},
                                    this);
    Navigator->triggered = [this](MasterNavigator::Action a) { navigate(a); };

    m_model = new MasterGridModel(m_env.dm, "Tblgarnitur",
                                  {{"Garkod", "G.kód"},
                                   {"Modulkod", "Modulkód"},
                                   {"nev", "Modulnév"},
                                   {"Meretkod", "Méretkód"},
                                   {"Darab", "Darab"},
                                   {"Getriebe", "Rz."}},
                                  this);
    Grid = new QTableView(this);
    Grid->setObjectName("Grid");
    Grid->setModel(m_model);
    fitColumnsToContent(Grid);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be opened in the grid, because changes are made in the boxes above and written
    // by postCurrent(). The model gets no post callback for the same reason.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setDefaultSectionSize(20);
    Bezar = new QPushButton(QStringLiteral("&Bezár"), this);
    Bezar->setObjectName("Bezar");

    auto* keys = new MasterKeyFilter(m_env.prompter, MasterKeyFilter::Mode::CodeText, this);
    keys->onEnter = [this] { m_env.refreshStatus(); };
    // The casts give the list a single element type, which the range loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(ModuleBox), static_cast<QWidget*>(SizeBox),
                       static_cast<QWidget*>(Darabszam), static_cast<QWidget*>(Grid)})
        w->installEventFilter(keys);

    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Garnitura:"), this));
    choice->addWidget(TypeBox, 2);
    choice->addWidget(MaterialBox);
    choice->addWidget(HingeBox);
    choice->addWidget(Masol);
    choice->addWidget(Import);
    auto* group = new QGroupBox(QStringLiteral("Garnitura felépítése"), this);
    auto* form = new QFormLayout;
    auto* search = new QHBoxLayout;
    search->addWidget(NameSearch, 2);
    search->addWidget(CodeSearch, 1);
    form->addRow(QStringLiteral("Keresés:"), search);
    form->addRow(QStringLiteral("Rz.:"), GearBox);
    form->addRow(QStringLiteral("Modulnév:"), ModuleBox);
    form->addRow(QStringLiteral("Méretkód:"), SizeBox);
    form->addRow(QStringLiteral("Darabszám"), Darabszam);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(form);
    auto* navRow = new QHBoxLayout;
    navRow->addWidget(Hozzaad);
    navRow->addWidget(Navigator);
    groupLayout->addLayout(navRow);
    groupLayout->addWidget(Grid);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(choice);
    layout->addWidget(group);
    layout->addWidget(Bezar, 0, Qt::AlignRight);

    // TypeBox reports activated, which comes from the user only, so loadTypes() can fill it
    // without switching the set. The material and hinge boxes report every index change, and they
    // are filled before these connections are made so that filling them does not count as a
    // choice.
    connect(TypeBox, &QComboBox::activated, this, [this] { setChoiceChanged(); });
    connect(MaterialBox, &QComboBox::currentIndexChanged, this, [this] { setChoiceChanged(); });
    connect(HingeBox, &QComboBox::currentIndexChanged, this, [this] { setChoiceChanged(); });
    connect(SizeBox, &QComboBox::activated, this, &MasterSetsPage::sizeChosen);
    connect(GearBox, &QComboBox::textActivated, this, &MasterSetsPage::gearChosen);
    connect(ModuleBox, &QComboBox::activated, this, &MasterSetsPage::moduleChosen);
    connect(Darabszam, &QLineEdit::textEdited, this, &MasterSetsPage::quantityEdited);
    connect(NameSearch, &QLineEdit::textEdited, this, [this](const QString& t) { searchEdited(t, true); });
    connect(CodeSearch, &QLineEdit::textEdited, this, [this](const QString& t) { searchEdited(t, false); });
    // Entering a search edit shows the current row's module name or code there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal covers the whole application, hence the comparison with the two search edits.
        // setText() does not emit textEdited, so filling an edit here starts no search.
        if (now == NameSearch)
            NameSearch->setText(ModuleBox->currentText());
        else if (now == CodeSearch)
            CodeSearch->setText(m_current.value("Modulkod").toString());
    });
    connect(Hozzaad, &QPushButton::clicked, this, &MasterSetsPage::addRow);
    connect(Bezar, &QPushButton::clicked, this, [this] { m_env.close(); });
    // The selection model belongs to the model set on the grid, so this has to follow setModel();
    // setting another model would need a new connection.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { rowChanged(cur.row()); });
    connect(Import, &QPushButton::clicked, this, [this] {
        runMasterImport(m_env.dm, MasterTable::Sets, defaultImportSource(m_env.dm, MasterTable::Sets),
                        ImportMode::Replace, m_env.prompter);
        // reload() fills the module box only while TypeBox is empty, so it is refilled explicitly
        // here.
        loadModules();
        reload();
    });
    connect(Masol, &QPushButton::clicked, this, [this] {
        Tfrmgmasol dlg(m_env.dm, m_env.prompter, m_env.service, this);
        dlg.exec();
        // Runs however the copy dialog was closed, and returns the page to the first row.
        reload();
    });
}

void MasterSetsPage::loadTypes() {
    // The last argument is the Kod held in tarolo(), the same field that setChoiceChanged() writes
    // through postTarolo().
    fillCodeBox(TypeBox, m_env.service.types(), "Megnevezes", "Tipuskod", m_env.dm.tarolo().value("Kod"));
}

void MasterSetsPage::loadModules() {
    fillCodeBox(ModuleBox, m_env.service.moduleNames(true), "Modulnev", "Modulkod");
}

void MasterSetsPage::enterPage() {
    TypeBox->setFocus();
}

void MasterSetsPage::reload() {
    // The boxes are filled on the first call and kept afterwards; an empty type list is tried
    // again on the next call.
    if (TypeBox->count() == 0) {
        loadTypes();
        loadModules();
    }
    // Cleared before the rows change, because moving the current row runs rowChanged(), which
    // would otherwise post the old edit. Any edit not yet posted is discarded here. With rows
    // present, selecting the first one fills the boxes through rowChanged(); an empty set has no
    // row to select, so the boxes are emptied directly.
    m_dirty = false;
    m_model->setRows(m_env.service.setRows());
    if (m_model->rowCount() > 0)
        Grid->setCurrentIndex(m_model->index(0, 0));
    else
        showRow({});
}

void MasterSetsPage::setChoiceChanged() {
    // Has to come before chooseSet(), since the reload() at the end drops whatever is still
    // pending.
    if (m_dirty)
        postCurrent();
    const int kod = TypeBox->currentData().toInt();
    // With no type selected currentData() is invalid and kod becomes 0; that 0 is not stored as
    // Kod.
    if (TypeBox->currentIndex() >= 0)
        m_env.dm.postTarolo({{QStringLiteral("Kod"), kod}});
    m_env.service.chooseSet(kod, HingeBox->currentIndex(), MaterialBox->currentIndex());
    reload();
}

void MasterSetsPage::showRow(const Row& r) {
    m_showing = true;
    m_current = r;
    // A null Meretkod also converts to 0, so null is tested separately from the code's range.
    const int mk = r.value("Meretkod").toInt();
    // A code outside the list leaves both boxes as they are.
    if (!r.isNull("Meretkod") && isSizeRule(mk)) {
        SizeBox->setCurrentIndex(mk);
        GearBox->setEditText(gearBoxText(r.value("Getriebe").toInt()));
    }
    // findData() gives -1 for a code that is not in the list, which leaves the box without a
    // selection.
    ModuleBox->setCurrentIndex(ModuleBox->findData(r.value("Modulkod")));
    Darabszam->setText(r.value("Darab").toString());
    m_showing = false;
}

void MasterSetsPage::rowChanged(int row) {
    // When the post is refused, the edit stays in m_current and in the boxes, so the user can
    // correct it.
    if (m_dirty && !postCurrent())
        return;
    if (const auto r = m_model->rowAt(row))
        showRow(*r);
}

void MasterSetsPage::sizeChosen(int index) {
    if (m_showing)
        return;
    // The index is the code: choosing the third entry stores 2.
    m_current.set("Meretkod", index);
    m_dirty = true;
}

void MasterSetsPage::gearChosen(const QString& text) {
    if (m_showing)
        return;
    // A text the service does not accept leaves the row unmarked, and the box goes back to the
    // gear value the row holds.
    if (m_env.service.setGearText(m_current, text))
        m_dirty = true;
    else
        GearBox->setEditText(gearBoxText(m_current.value("Getriebe").toInt()));
}

void MasterSetsPage::moduleChosen(int index) {
    if (m_showing || index < 0)
        return;
    m_current.set("Modulkod", ModuleBox->itemData(index));
    m_dirty = true;
}

void MasterSetsPage::quantityEdited(const QString& text) {
    // Blank input becomes null and " 12 " becomes "12". The text is not checked while typing;
    // postCurrent() tests that it is a number. No m_showing test is needed, as textEdited is not
    // emitted by setText().
    m_current.set("Darab", text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed()));
    m_dirty = true;
}

// Each keystroke puts the nearest module straight into the current row and marks it as changed, so
// a search is already an edit. Without a match the row and the module box stay as they were.
void MasterSetsPage::searchEdited(const QString& text, bool byName) {
    const auto found = m_env.service.nearestModuleName(text, byName);
    if (!found)
        return;
    m_current.set("Modulkod", found->value("Modulkod"));
    m_dirty = true;
    m_showing = true;
    ModuleBox->setCurrentIndex(ModuleBox->findData(found->value("Modulkod")));
    m_showing = false;
}

// True means that nothing is left to save, including when there was no edit, so callers can go on;
// false means that the edit is still pending.
bool MasterSetsPage::postCurrent() {
    if (!m_dirty)
        return true;
    if (!m_current.isNull("Darab")) {
        // Darab holds the typed text: "12" passes, while "1,5" or "abc" shows a message and stops
        // the post. An empty quantity is null and skips this test.
        bool ok = false;
        m_current.value("Darab").toString().toInt(&ok);
        if (!ok) {
            m_env.prompter.message(notAnIntegerMessage(m_current.value("Darab").toString()), Prompter::Kind::Error);
            return false;
        }
    }
    // The service works on a copy, so m_current keeps the user's input if the post fails.
    Row r = m_current;
    if (!m_env.service.postSetRow(r))
        return false;
    // Cleared before the grid is refilled, so that the row change below does not post the same
    // edit again.
    m_dirty = false;
    m_model->setRows(m_env.service.setRows());
    // The posted row may stand elsewhere after rereading, so it is found by rowid; if it is not
    // listed, the current row is not set here.
    const int at = m_model->rowOfRowid(r.rowid);
    if (at >= 0)
        Grid->setCurrentIndex(m_model->index(at, 0));
    return true;
}

void MasterSetsPage::cancelCurrent() {
    m_dirty = false;
    reload();
}

void MasterSetsPage::addRow() {
    if (m_dirty && !postCurrent())
        return;
    showRow(m_env.service.newSetRow());
    // showRow() leaves both boxes alone when the size code is null or outside the list, so they
    // are set here to stop values of the previous row from staying visible. This changes the
    // display only: setCurrentIndex() does not emit activated, and m_current keeps what
    // newSetRow() supplied.
    SizeBox->setCurrentIndex(0);
    GearBox->setEditText(gearBoxText(1));
    // A new row counts as edited from the start, so leaving it posts it even if nothing was
    // entered.
    m_dirty = true;
    ModuleBox->setFocus();
}

void MasterSetsPage::deleteCurrent() {
    // A rowid of 0 is taken as a row that is not stored yet; discarding the edit is enough, and
    // the service is not asked to delete anything.
    if (m_current.rowid == 0) {
        cancelCurrent();
        return;
    }
    if (m_env.service.deleteSetRow(m_current.rowid))
        reload();
}

void MasterSetsPage::navigate(MasterNavigator::Action a) {
    // A move changes the grid's current row, and rowChanged() then posts a pending edit, so moves
    // need no saving of their own.
    if (MasterNavigator::moveIn(Grid, a))
        return;
    switch (a) {
    case MasterNavigator::Delete:
        deleteCurrent();
        break;
    case MasterNavigator::Edit:
        ModuleBox->setFocus();
        break;
    case MasterNavigator::Post:
        postCurrent();
        break;
    case MasterNavigator::Cancel:
        cancelCurrent();
        break;
    default:
        break;
    }
}

} // namespace hv
