/*
 * Runs the window in which a list of articles is typed in or imported, then checked and copied on.
 * ManualList does the work; the window turns its controls into calls and afterwards redraws the
 * grid, the error list or the status text from that list, as the action needs. build() makes the
 * controls once, and FormShow() resets grid, errors and progress whenever the window is shown.
 * Questions and progress go through a PanelPrompter that draws into widgets made by build(), so
 * the constructor can create it only after that call.
 */
#include "sales/gui/TFrmmanual.h"

#include "data/TDM.h"
#include "orders/gui/PanelPrompter.h"
#include "sales/gui/ManualGridModel.h"
#include "sales/gui/SalesWidgets.h"
#include "ui/GridColumns.h"
#include "ui/GridNavigator.h"
#include "ui/NavigatorButtons.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace hv {

namespace {

// Escape in the row being added drops that row (what was typed into it) and
// leaves the window open; only an Escape with nothing pending closes it.
class ManualGrid : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // A key event that the grid leaves unaccepted travels on to the dialog, and QDialog closes on
    // Escape. Accepting the event here, once a row was dropped, is what keeps the window open.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Cancel) && dropNewRow()) {
            e->accept();
            return;
        }
        QTableView::keyPressEvent(e);
    }
    // With a cell editor open, Escape goes to the editor and arrives here as the hint
    // RevertModelCache, not in keyPressEvent. The base class closes the editor first, so that it
    // is gone before its row disappears.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        QTableView::closeEditor(editor, hint);
        if (hint == QAbstractItemDelegate::RevertModelCache)
            dropNewRow();
    }

private:
    // True only if the current row is the one being added and the model did drop it. The tests
    // short-circuit, so another kind of model, or none, gives false.
    bool dropNewRow() {
        auto* m = qobject_cast<ManualGridModel*>(model());
        return m && m->isNewRow(currentIndex().row()) && m->dropNewRow();
    }
};

// "-" stands for no restriction. copyOptions() reads the first two characters of an entry as a
// number, so "01" gives 1; a new entry must keep that form.
const char* kGroups[] = {"-",  "01", "02", "04", "05", "06", "07", "08", "14", "15", "16",
                         "17", "18", "19", "20", "23", "24", "38", "40", "56", "60", "61",
                         "62", "63", "80", "81", "90", "91", "92", "93", "94", "99"};
// Read the same way as kGroups: "02 PSK-160" gives 2, and the words after the number are only for
// the user.
const char* kLines[] = {"-",        "01 Orv",  "02 PSK-160", "03 LM",   "40 PSK Z",
                        "43 Sabl.", "44 Ruvo", "51 Kilincs", "55 FS,HS"};

} // namespace

// The list starts with the caller's prompter and is switched to the panel's one at the end,
// because the panel, its caption and the bar exist only after build().
TFrmmanual::TFrmmanual(TDM& dm, Prompter& prompter, QWidget* parent) : QDialog(parent), m_list(dm, prompter) {
    setObjectName(QStringLiteral("TFrmmanual"));
    setWindowTitle(QStringLiteral("Aru  bevétel"));
    build();
    m_prompter = std::make_unique<PanelPrompter>(prompter, m_progressPanel, m_progressCaption, Progress);
    m_list.setPrompter(*m_prompter);
}

// Defined here because PanelPrompter is only forward declared in the header, and unique_ptr needs
// the complete type to delete it.
TFrmmanual::~TFrmmanual() = default;

void TFrmmanual::build() {
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    auto* grid = new ManualGrid(this);
    Grid = grid;
    m_model = new ManualGridModel(m_list, this);
    Grid->setModel(m_model);
    fitColumnsToContent(Grid);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    left->addWidget(Grid, 1);
    connect(m_model, &ManualGridModel::linesChanged, this, [this] { showCount(); });
    // A click into a cell enables "Másolás".
    connect(Grid, &QTableView::clicked, this, [this] { BtnMasolas->setEnabled(true); });

    auto* nav = new QHBoxLayout;
    // The button keeps its own copy of the action, since these local lambdas end with build()
    // while the clicks come later.
    const auto navButton = [&](NavAction a, std::function<void()> run) {
        auto* b = new QToolButton(this);
        dressNavigatorButton(b, a);
        connect(b, &QToolButton::clicked, this, run);
        nav->addWidget(b);
    };
    // Clamps the target so that stepping past an end stays there: Prior on row 0 asks for -1 and
    // gets 0. Without a current cell the column is -1, which becomes 0.
    const auto moveTo = [this](int row) {
        row = std::clamp(row, 0, m_model->rowCount() - 1);
        Grid->setCurrentIndex(m_model->index(row, std::max(0, Grid->currentIndex().column())));
        Grid->setFocus();
    };
    navButton(NavAction::First, [moveTo] { moveTo(0); });
    navButton(NavAction::Prior, [this, moveTo] { moveTo(Grid->currentIndex().row() - 1); });
    navButton(NavAction::Next, [this, moveTo] { moveTo(Grid->currentIndex().row() + 1); });
    navButton(NavAction::Last, [this, moveTo] { moveTo(m_model->rowCount() - 1); });
    navButton(NavAction::Delete, [this] {
        // A row id of 0 means there is no stored line to delete, so the question is not even
        // asked.
        const qint64 rowid = m_model->rowidAt(Grid->currentIndex().row());
        if (!rowid || !m_prompter->askYesNo(QStringLiteral("Datensatz löschen?")))
            return;
        if (m_list.deleteLine(rowid)) {
            m_model->reload();
            showCount();
        }
    });
    navButton(NavAction::Edit, [this] { GridNavigator::editCurrent(Grid); });
    navButton(NavAction::Post, [this] { GridNavigator::postEdit(Grid); });
    navButton(NavAction::Cancel, [this] { GridNavigator::cancelEdit(Grid); });
    nav->addStretch();
    left->addLayout(nav);
    body->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    // Fills the box row by row: with two columns, button 1 lands in row 0, column 1. The result
    // has the order of the items, and the assignments below rely on that order.
    const auto radioGroup = [&](const QString& title, QStringList items, int columns) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QGridLayout(box);
        auto* g = new QButtonGroup(box);
        QList<QRadioButton*> out;
        for (int i = 0; i < items.size(); ++i) {
            auto* rb = new QRadioButton(items[i], box);
            g->addButton(rb, i);
            l->addWidget(rb, i / columns, i % columns);
            out << rb;
        }
        right->addWidget(box);
        return out;
    };
    const auto qty = radioGroup(QStringLiteral("Mennyiség"), {"Darab", "Karton", "Kód szerint"}, 1);
    RbDarab = qty[0], RbKarton = qty[1], RbKod = qty[2];
    const auto mod = radioGroup(QStringLiteral("Módosítás"), {"Plus", "Minus"}, 1);
    RbPlus = mod[0], RbMinus = mod[1];
    const auto filter = radioGroup(QStringLiteral("Szűrés"), {"PG", "WG"}, 2);
    RbPG = filter[0], RbWG = filter[1];
    CbPG = new QComboBox(this);
    for (const char* g : kGroups)
        CbPG->addItem(QString::fromLatin1(g));
    CbWG = new QComboBox(this);
    for (const char* l : kLines)
        CbWG->addItem(QString::fromLatin1(l));
    right->addWidget(CbPG);
    right->addWidget(CbWG);
    // toggled comes from the button going off as well as from the one going on. Acting only on
    // "on" makes one change of choice run filterChoice() once.
    connect(RbPG, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            filterChoice(false);
    });
    connect(RbWG, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            filterChoice(true);
    });
    // Starting choices, set only here; FormShow() leaves them alone, so the user's last choice
    // survives closing and reopening this window.
    RbKod->setChecked(true);
    RbPlus->setChecked(true);
    RbPG->setChecked(true);
    filterChoice(false);
    CbRuvo = new QCheckBox(QStringLiteral("Ruvo TS átalak."), this);
    right->addWidget(CbRuvo);

    BtnMasolas = new QPushButton(QStringLiteral("Másolás"), this);
    BtnTorol = new QPushButton(QStringLiteral("&Töröl"), this);
    BtnTorol->setToolTip(QStringLiteral("Összesítő teljes törlése"));
    BtnImport = new QPushButton(QStringLiteral("Importálás"), this);
    BtnImport->setToolTip(QStringLiteral("C:\\manual.xls(import) to  alias\\manuali.db"));
    BtnCheck = new QPushButton(QStringLiteral("Ellenörzés"), this);
    BtnSaveErrors = new QPushButton(QStringLiteral("Hibajegyzék mentés"), this);
    BtnClose = new QPushButton(QStringLiteral("Bezár"), this);
    for (QPushButton* b : {BtnMasolas, BtnTorol, BtnImport, BtnCheck, BtnSaveErrors, BtnClose}) {
        // Push buttons in a QDialog are auto-default, and Enter pressed in the grid could
        // otherwise click one of them.
        b->setAutoDefault(false);
        right->addWidget(b);
    }
    connect(BtnMasolas, &QPushButton::clicked, this, [this] { copyClick(); });
    connect(BtnTorol, &QPushButton::clicked, this, [this] { clearClick(); });
    connect(BtnImport, &QPushButton::clicked, this, [this] { importClick(); });
    connect(BtnCheck, &QPushButton::clicked, this, [this] { checkClick(); });
    connect(BtnSaveErrors, &QPushButton::clicked, this, [this] { saveErrorsClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    right->addWidget(new QLabel(QStringLiteral("Importalási  hibaüzenet"), this));
    ErrorList = new QListWidget(this);
    right->addWidget(ErrorList, 1);
    body->addLayout(right, 1);

    const ProgressPanel progress = makeProgressPanel(this, true);
    m_progressPanel = progress.frame;
    m_progressCaption = progress.caption;
    Progress = progress.bar;
    body->addWidget(m_progressPanel);
    m_panels = addStatusPanels(root, this, {QStringLiteral("Aru bevétel"), QString()});
    resize(820, 560);
}

void TFrmmanual::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

// The model is reloaded before the count is shown and the first cell chosen, so both refer to
// current rows. The error list is emptied before it is drawn, which removes messages from the last
// time.
void TFrmmanual::FormShow() {
    m_model->reload();
    BtnImport->setEnabled(true);
    BtnMasolas->setEnabled(true);
    m_progressPanel->hide();
    m_list.clearErrorList();
    showErrors();
    showCount();
    Grid->setFocus();
    Grid->setCurrentIndex(m_model->index(0, 0));
}

// Only one of the two boxes can hold a code at a time, so a choice left in the disabled box cannot
// be mistaken for an active one.
void TFrmmanual::filterChoice(bool wg) {
    CbPG->setEnabled(!wg);
    CbWG->setEnabled(wg);
    (wg ? CbPG : CbWG)->setCurrentIndex(0); // the other one back to "-"
}

void TFrmmanual::showCount() {
    m_panels[1]->setText(ManualList::statusText(m_list.count()));
}

void TFrmmanual::showErrors() {
    ErrorList->clear();
    ErrorList->addItems(m_list.errorList());
}

// If neither Darab nor Karton is checked, the unit is AsCoded. The code comes from the box that
// belongs to the checked filter: "40 PSK Z" gives 40, while "-" leaves o.code at its default.
ManualCopyOptions TFrmmanual::copyOptions() const {
    ManualCopyOptions o;
    o.unit = RbDarab->isChecked()    ? ManualUnit::Pieces
             : RbKarton->isChecked() ? ManualUnit::Cartons
                                     : ManualUnit::AsCoded;
    o.subtract = RbMinus->isChecked();
    o.filter = RbWG->isChecked() ? ManualCopyOptions::Filter::Line : ManualCopyOptions::Filter::Group;
    const QComboBox* box = RbWG->isChecked() ? CbWG : CbPG;
    if (box->currentText() != QLatin1String("-"))
        o.code = box->currentText().left(2).toInt();
    o.ruvo = CbRuvo->isChecked();
    return o;
}

// The button is off while the copy runs, so that a second click on it does not start another one.
void TFrmmanual::copyClick() {
    BtnMasolas->setEnabled(false);
    m_list.copyToPartial(copyOptions());
    BtnMasolas->setEnabled(true);
}

// Grid and count change only if the list reports that it was cleared.
void TFrmmanual::clearClick() {
    if (m_list.clearAll()) {
        m_model->reload();
        showCount();
    }
}

void TFrmmanual::checkClick() {
    BtnCheck->setEnabled(false);
    m_list.check();
    BtnCheck->setEnabled(true);
    showErrors();
    showCount();
}

// A successful import locks the button until FormShow() runs again. The views are refreshed after
// a failure too, since the error list may then have something to tell.
void TFrmmanual::importClick() {
    if (m_list.importWorkbook())
        BtnImport->setEnabled(false); // until the window is opened again
    m_model->reload();
    showErrors();
    showCount();
}

void TFrmmanual::saveErrorsClick() {
    auto file = m_prompter->askFileName(QStringLiteral("Hiba"), QStringLiteral("Text (*.txt)"), true);
    if (!file)
        return;
    // Adds the ending only where there is none: "hiba" becomes "hiba.txt", "hiba.log" stays.
    if (QFileInfo(*file).suffix().isEmpty())
        *file += QStringLiteral(".txt");
    m_list.saveErrorList(*file);
}

} // namespace hv
