/*
 * Maintains the part rows of one module, the one whose code stands in the data module's tarolo
 * record. Choosing or searching a module writes the code there, and reload() reads it back and
 * fills the grid. The selected row is copied into m_current and the edits; typing changes
 * m_current and sets m_dirty, and postCurrent() writes it. Changing the module or row, or adding a
 * row, posts a dirty row first. The search box finds an article whose order number can be copied
 * into the current row.
 */
#include "masterdata/gui/MasterModulesPage.h"

#include "data/TDM.h"
#include "masterdata/MasterImport.h"
#include "masterdata/MasterMaintenance.h"
#include "masterdata/gui/MasterGridModel.h"
#include "masterdata/gui/MasterKeyFilter.h"
#include "masterdata/gui/MasterNavigator.h"
#include "masterdata/gui/Tfrmmasolmod.h"

#include "masterdata/gui/WorkingRecordBox.h"
#include "ui/GridColumns.h"
#include "ui/NamedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace hv {

namespace {

// A maxLength of 0 leaves the default limit of QLineEdit in place.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    return namedButton(caption, name, parent);
}

} // namespace

MasterModulesPage::MasterModulesPage(MasterPageEnv env, QWidget* parent) : MasterPage(std::move(env), parent) {
    setObjectName("ModulPage");
    setStatusTip(QStringLiteral("Modul karbantartás"));
    ModuleBox = new QComboBox(this);
    ModuleBox->setObjectName("ModuleBox");
    ModuleCode = new QLabel(this);
    ModuleCode->setObjectName("ModuleCode");
    NameSearch = edit(this, "NameSearch");
    CodeSearch = edit(this, "CodeSearch", 7);
    Bsnr = edit(this, "Bsnr", 15);
    Min = edit(this, "Min");
    Min->setStatusTip(QStringLiteral("Alkalmazási méret  ( Min )"));
    Max = edit(this, "Max");
    Max->setStatusTip(QStringLiteral("Alakmazási méret ( Max )"));
    Szin = new QComboBox(this);
    Szin->setObjectName("Szin");
    Nyitas = new QComboBox(this);
    Nyitas->setObjectName("Nyitas");
    Db = edit(this, "Db");
    Tsbsnr = edit(this, "Tsbsnr", 15);
    OldNumber = new QLabel(this);
    OldNumber->setObjectName("OldNumber");
    Hozzaad = button(this, "Hozzaad", QStringLiteral("&Hozzáad"));
    Hozzaad->setToolTip(QStringLiteral("Modulalkatrész beszúrása"));
    Torol = button(this, "Torol", QStringLiteral("&Töröl"));
    Torol->setToolTip(QStringLiteral("Modul alkatrész törlése"));
    ModulMasolas = button(this, "ModulMasolas", QStringLiteral("Modul másolás"));
    Import = button(this, "Import", QStringLiteral("Import"));
    Navigator = new MasterNavigator({MasterNavigator::First, MasterNavigator::Prior, MasterNavigator::Next,
                                     MasterNavigator::Last, MasterNavigator::Post, MasterNavigator::Cancel},
                                    this);
    // None of these columns is editable; rows are changed through the edits above the grid, so the
    // model gets no post callback. The description must stay column 1, because
    // setDescriptionField() addresses it by that number.
    m_model = new MasterGridModel(
        m_env.dm, "Tblmodulkarb",
        {{"Modulkod", "Modulkód"}, {"nemet", "Megenevezés"}, {"Min", "Min"}, {"Max", "Max"}, {"Mennyiseg", "Db"}},
        this);
    Grid = new QTableView(this);
    Grid->setObjectName("Grid");
    Grid->setModel(m_model);
    fitColumnsToContent(Grid);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setDefaultSectionSize(20);
    OldNumberSearch = edit(this, "OldNumberSearch", 21);
    FoundDescription = new QLabel(this);
    FoundDescription->setObjectName("FoundDescription");
    BsnrSearch = edit(this, "BsnrSearch", 21);
    BsnrOk = button(this, "BsnrOk", QStringLiteral("BSNR (OK)"));
    TsbsnrOk = button(this, "TsbsnrOk", QStringLiteral("TSBSNR (OK)"));
    Bezar = button(this, "Bezar", QStringLiteral("&Bezár"));

    auto* keys = new MasterKeyFilter(m_env.prompter, MasterKeyFilter::Mode::CodeText, this);
    keys->onEnter = [this] { m_env.refreshStatus(); };
    // The order number and search edits are left out: the filter refuses small letters, while
    // those edits must accept them, four of them turning them into capitals below.
    for (QWidget* w : QList<QWidget*>{ModuleBox, Szin, Nyitas, Min, Max, Db, Grid})
        w->installEventFilter(keys);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Modul neve:"), this), 0, 0);
    top->addWidget(ModuleBox, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Modulkód:"), this), 0, 2);
    top->addWidget(ModuleCode, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Modul keresés:"), this), 1, 0);
    top->addWidget(NameSearch, 1, 1);
    top->addWidget(CodeSearch, 1, 3);
    auto* part = new QGridLayout;
    const QList<std::pair<QString, QWidget*>> fields{
        {"BSNR", Bsnr}, {"Min", Min}, {"Max", Max}, {"Szín", Szin}, {"Nyitás", Nyitas}, {"Db", Db}, {"TSBSNR", Tsbsnr}};
    for (int i = 0; i < fields.size(); ++i) {
        part->addWidget(new QLabel(fields[i].first, this), 0, i);
        part->addWidget(fields[i].second, 1, i);
    }
    part->addWidget(OldNumber, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : QList<QWidget*>{Hozzaad, Torol, ModulMasolas, Import, Navigator})
        buttons->addWidget(w);
    auto* structure = new QGroupBox(QStringLiteral("Modul felépítés"), this);
    (new QVBoxLayout(structure))->addWidget(Grid);
    auto* searchBox = new QGroupBox(QStringLiteral("Keresés"), this);
    auto* sl = new QGridLayout(searchBox);
    sl->addWidget(new QLabel(QStringLiteral("Régi r. szám :"), this), 0, 0);
    sl->addWidget(OldNumberSearch, 0, 1);
    sl->addWidget(FoundDescription, 0, 2);
    sl->addWidget(new QLabel(QStringLiteral("BSNR :"), this), 1, 0);
    sl->addWidget(BsnrSearch, 1, 1);
    auto* okButtons = new QHBoxLayout;
    okButtons->addWidget(BsnrOk);
    okButtons->addWidget(TsbsnrOk);
    okButtons->addStretch();
    sl->addLayout(okButtons, 2, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(part);
    layout->addLayout(buttons);
    layout->addWidget(structure);
    layout->addWidget(searchBox);
    layout->addWidget(Bezar, 0, Qt::AlignRight);

    for (QLineEdit* e : {OldNumberSearch, BsnrSearch, Bsnr, Tsbsnr})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText() does not emit textEdited, so this handler does not call itself. It does
            // move the cursor to the end, hence the saved position: typing "b" into the middle of
            // "AC" leaves the cursor behind the new "B".
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
    // activated comes only from a choice by the user, so reload() can set the box without starting
    // another module change.
    connect(ModuleBox, &QComboBox::activated, this, [this](int i) { moduleChosen(ModuleBox->itemData(i).toString()); });
    // Each keystroke jumps to the nearest module by name; when nothing is found the present module
    // stays.
    connect(NameSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (const auto r = m_env.service.nearestModuleName(t, true))
            moduleChosen(r->value("Modulkod").toString());
    });
    connect(CodeSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (const auto r = m_env.service.nearestModuleName(t, false))
            moduleChosen(r->value("Modulkod").toString());
    });
    // Entering one search edit clears the other.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // clear() does not emit textEdited, so emptying the other edit starts no search.
        if (now == NameSearch)
            CodeSearch->clear();
        else if (now == CodeSearch)
            NameSearch->clear();
    });
    // The signal carries the text as typed, before the capitals were put into the edit, so it has
    // to be converted here as well.
    connect(Bsnr, &QLineEdit::textEdited, this, [this](const QString& t) { fieldEdited("BSNR", t.toUpper()); });
    connect(Tsbsnr, &QLineEdit::textEdited, this, [this](const QString& t) { fieldEdited("TSBSNR", t.toUpper()); });
    connect(Min, &QLineEdit::textEdited, this, [this](const QString& t) { fieldEdited("Min", t); });
    connect(Max, &QLineEdit::textEdited, this, [this](const QString& t) { fieldEdited("Max", t); });
    connect(Db, &QLineEdit::textEdited, this, [this](const QString& t) { fieldEdited("Mennyiseg", t); });
    // The item data, meaning the code, goes into the row, not the name shown in the box.
    connect(Szin, &QComboBox::activated, this, [this](int i) { fieldEdited("Szinkod", Szin->itemData(i)); });
    connect(Nyitas, &QComboBox::activated, this, [this](int i) { fieldEdited("Nyitaskod", Nyitas->itemData(i)); });
    connect(OldNumberSearch, &QLineEdit::textEdited, this, [this](const QString& t) { articleSearch(t, true); });
    connect(BsnrSearch, &QLineEdit::textEdited, this, [this](const QString& t) { articleSearch(t, false); });
    connect(BsnrOk, &QPushButton::clicked, this, [this] { copyFound(false); });
    connect(TsbsnrOk, &QPushButton::clicked, this, [this] { copyFound(true); });
    connect(Hozzaad, &QPushButton::clicked, this, &MasterModulesPage::addRow);
    connect(Torol, &QPushButton::clicked, this, &MasterModulesPage::deleteCurrent);
    connect(Bezar, &QPushButton::clicked, this, [this] { m_env.close(); });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { rowChanged(cur.row()); });
    // moveIn() deals with the movement buttons and returns true for them; what remains is posting,
    // or cancelling by reading the stored rows again.
    Navigator->triggered = [this](MasterNavigator::Action a) {
        if (MasterNavigator::moveIn(Grid, a))
            return;
        if (a == MasterNavigator::Post)
            postCurrent();
        else if (a == MasterNavigator::Cancel)
            reload();
    };
    connect(Import, &QPushButton::clicked, this, [this] {
        runMasterImport(m_env.dm, MasterTable::Modules, defaultImportSource(m_env.dm, MasterTable::Modules),
                        ImportMode::Replace, m_env.prompter);
        reload();
    });
    // exec() returns when the dialog is closed, so the reload afterwards shows what it left
    // behind.
    connect(ModulMasolas, &QPushButton::clicked, this, [this] {
        Tfrmmasolmod dlg(m_env.dm, m_env.prompter, this);
        dlg.exec();
        reload();
    });
}

void MasterModulesPage::loadLists() {
    fillCodeBox(ModuleBox, m_env.service.moduleNames(true), "Modulnev", "Modulkod");
    Szin->clear();
    // The blank entry with code 0 comes first so that showRow() can fall back on index 0 for a row
    // without a code.
    Szin->addItem(QString(), 0);
    for (const Row& r : m_env.dm.store().select("szinnev"))
        Szin->addItem(r.value("Szinnev").toString(), r.value("Szinkod"));
    Nyitas->clear();
    Nyitas->addItem(QString(), 0);
    for (const Row& r : m_env.dm.store().select("nyitasirany"))
        Nyitas->addItem(r.value("Megnevezes").toString(), r.value("Nyitaskod"));
}

void MasterModulesPage::setDescriptionField(const QString& field) {
    m_model->setColumnField(1, field);
}

void MasterModulesPage::reload() {
    // The lists are read on first use and then kept; later reloads skip this while the module box
    // has entries.
    if (ModuleBox->count() == 0)
        loadLists();
    // Must be cleared before the grid gets a current row: that runs rowChanged(), which would
    // otherwise post the edit being discarded.
    m_dirty = false;
    const QString code = m_env.dm.tarolo().value("Modulkod").toString();
    // For a code not in the list findData() gives -1, which leaves the box without a selection.
    ModuleBox->setCurrentIndex(ModuleBox->findData(code));
    ModuleCode->setText(code);
    m_model->setRows(m_env.service.moduleRows(code));
    // Making row 0 current fills the edits by way of rowChanged(). An empty module signals no row,
    // so a new row is shown directly; it is not dirty and is not written until something is
    // entered.
    if (m_model->rowCount() > 0)
        Grid->setCurrentIndex(m_model->index(0, 0));
    else
        showRow(m_env.service.newModuleRow(code));
}

void MasterModulesPage::moduleChosen(const QString& code) {
    // Has to run before the working record changes, since postCurrent() rereads the rows of the
    // module named there. If posting fails, the working record keeps its module and the input
    // stays.
    if (m_dirty && !postCurrent())
        return;
    // The working record follows the choice, so the part grid shows that module.
    m_env.dm.postTarolo({{QStringLiteral("Modulkod"), code}});
    reload();
}

// Makes the row current and fills the edits from it; m_showing keeps fieldEdited() from taking
// this for input. m_dirty is left alone, so callers set it themselves.
void MasterModulesPage::showRow(const Row& r) {
    m_showing = true;
    m_current = r;
    Bsnr->setText(r.value("BSNR").toString());
    Min->setText(r.value("Min").toString());
    Max->setText(r.value("Max").toString());
    // A missing code reads as 0 and finds the blank entry; an unknown code gives -1, which qMax
    // raises to 0, blank as well. The code in m_current is not changed by this.
    Szin->setCurrentIndex(qMax(0, Szin->findData(r.value("Szinkod").toInt())));
    Nyitas->setCurrentIndex(qMax(0, Nyitas->findData(r.value("Nyitaskod").toInt())));
    Db->setText(r.value("Mennyiseg").toString());
    Tsbsnr->setText(r.value("TSBSNR").toString());
    const DatasetDef& ds = *findDataset(QStringLiteral("Tblmodulkarb"));
    // Artikel is resolved by the data module for the dataset, so it is asked there instead of
    // being read from the row.
    OldNumber->setText(m_env.dm.value(ds, r, QStringLiteral("Artikel")).toString());
    m_showing = false;
}

void MasterModulesPage::rowChanged(int row) {
    if (m_dirty && !postCurrent())
        return;
    // Without a current row the number is -1, rowAt() returns nothing and the edits keep their
    // contents.
    if (const auto r = m_model->rowAt(row))
        showRow(*r);
}

void MasterModulesPage::fieldEdited(const char* field, const QVariant& value) {
    if (m_showing)
        return;
    // Blank text becomes a null value. Box codes are not strings and pass unchanged, so choosing
    // the blank entry stores 0. Other text, such as "12", stays a string until postCurrent()
    // normalises it.
    const bool blank = value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
    m_current.set(QLatin1String(field), blank ? QVariant() : value);
    m_dirty = true;
}

// Returns true when there is nothing to write, so callers can take true as leave to go on. On
// false the row is still dirty and m_current still holds the input.
bool MasterModulesPage::postCurrent() {
    if (!m_dirty)
        return true;
    Row r = m_current;
    bool ok = true;
    try {
        const TableDef& t = *findTable("modul");
        // Normalising is done on the copy, so when a value raises StoreError the input remains as
        // typed for correction.
        for (const char* f : {"Min", "Max", "Mennyiseg", "Szinkod", "Nyitaskod"})
            r.set(QLatin1String(f), Store::normalise(t, *t.field(QLatin1String(f)), r.value(QLatin1String(f))));
    } catch (const StoreError&) {
        ok = false;
    }
    if (!ok) {
        m_env.prompter.message(QStringLiteral("Min, Max und Db sind ganze Zahlen."), Prompter::Kind::Warning);
        return false;
    }
    if (!m_env.service.postModuleRow(r))
        return false;
    // Cleared before the grid is refilled, because setCurrentIndex() below runs rowChanged(),
    // which would post the same row again.
    m_dirty = false;
    m_model->setRows(m_env.service.moduleRows(m_env.dm.tarolo().value("Modulkod").toString()));
    // The row is found again by rowid, as its position may differ after rereading; making it
    // current also refills the edits with the stored values.
    const int at = m_model->rowOfRowid(r.rowid);
    if (at >= 0)
        Grid->setCurrentIndex(m_model->index(at, 0));
    return true;
}

void MasterModulesPage::addRow() {
    if (m_dirty && !postCurrent())
        return;
    showRow(m_env.service.newModuleRow(m_env.dm.tarolo().value("Modulkod").toString()));
    // Marks the new row as unposted although nothing has been typed, so the next post or row
    // change tries to write it.
    m_dirty = true;
    Bsnr->setFocus();
}

void MasterModulesPage::deleteCurrent() {
    // A rowid of 0 marks a row that is not in the table yet, so dropping the input and reloading
    // is enough.
    if (m_current.rowid == 0) {
        m_dirty = false;
        reload();
        return;
    }
    if (m_env.service.deleteModuleRow(m_current.rowid))
        reload();
}

void MasterModulesPage::copyFound(bool tsbsnr) {
    if (m_foundBsnr.isEmpty())
        return;
    const auto field = tsbsnr ? MasterMaintenance::OrderNumberField::TSBSNR : MasterMaintenance::OrderNumberField::BSNR;
    if (!m_env.service.copyOrderNumber(m_current, field, m_foundBsnr))
        return;
    // The number is only in m_current so far; it reaches the table with the next post.
    m_dirty = true;
    // showRow() assigns its argument to m_current, so it is given a separate copy.
    const Row r = m_current;
    showRow(r);
}

void MasterModulesPage::articleSearch(const QString& text, bool byArtikel) {
    const auto found = m_env.service.nearestArticle(text, byArtikel);
    // Emptied when nothing is found, which turns both OK buttons into no-ops until the next hit.
    m_foundBsnr = found ? found->value("BSNR").toString() : QString();
    const DatasetDef& ds = *findDataset(QStringLiteral("Tblarlista"));
    // The description follows the language of the data module: 0 takes BEZEICHN, 1 takes Nemet and
    // every other value takes Szerb.
    const QString desc = m_env.dm.language() == 0   ? QStringLiteral("BEZEICHN")
                         : m_env.dm.language() == 1 ? QStringLiteral("Nemet")
                                                    : QStringLiteral("Szerb");
    FoundDescription->setText(found ? m_env.dm.value(ds, *found, desc).toString() : QString());
}

} // namespace hv
