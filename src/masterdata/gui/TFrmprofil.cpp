/*
 * Shows the data sheet of one profile in an editable grid and offers an article lookup by old
 * number, new and copied profiles, an article search and printing. m_profile is the shown profile
 * and m_rows its sheet rows; the handlers index m_rows by grid row to get the rowid for
 * ProfileSheets. reread() renews m_rows, grid and side fields together and is called after changes
 * to the sheet. showPanel() opens at most one of the two extra panels, and applyEnabled() derives
 * the usable controls from that and from m_readOnly.
 */
#include "masterdata/gui/TFrmprofil.h"

#include "masterdata/gui/TQrprofil.h"
#include "platform/Prompter.h"
#include "ui/GridColumns.h"
#include "ui/GridNavigator.h"
#include "ui/ListTableModel.h"
#include "ui/NamedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace hv {

namespace {

// No button here is pressed by Enter in an edit: Enter in "Suchen:" searches,
// and only a click on "Einfügen" writes into the data sheet.
QPushButton* button(QWidget* parent, const QString& text, const char* name) {
    QPushButton* b = namedButton(text, name, parent);
    b->setAutoDefault(false);
    return b;
}

// Upper-case entry, as the edits' masks had it.
void upperCase(QLineEdit* e, int maxLength) {
    e->setMaxLength(maxLength);
    // textEdited comes from typing, not from setText(), so the correction inside does not start
    // the handler again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            // setText() puts the cursor at the end; restoring it lets the user type in the middle
            // of a number.
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
}

// The marks are 14 pixels square, so a radius of 7 makes them round.
void markColour(QLabel* l, bool on) {
    l->setStyleSheet(on ? QStringLiteral("background:red; border-radius:7px;")
                        : QStringLiteral("background:lime; border-radius:7px;"));
}

} // namespace

TFrmprofil::TFrmprofil(ProfileSheets& sheets, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_sheets(sheets), m_prompter(prompter) {
    setObjectName(QStringLiteral("TFrmprofil"));
    setWindowTitle(QStringLiteral("Profil datenblatt"));
    resize(980, 620);

    Profil = new QComboBox(this);
    Profil->setObjectName(QStringLiteral("DBLookupComboBox1"));
    Profil->setMinimumWidth(220);
    // `activated` is emitted for a choice by the user only, so fillProfiles() and FormShow() can
    // set the index without selecting a profile again.
    connect(Profil, &QComboBox::activated, this, [this](int i) { profileChosen(Profil->itemData(i).toInt()); });

    m_model = new ListTableModel({{QStringLiteral("Nr."), true},
                                  {QStringLiteral("Bsnr"), false, true},
                                  {QStringLiteral("Bezeichnung (Aktual)")},
                                  {QStringLiteral("Bezeichnung (Referenc)")}},
                                 this);
    // The row is checked against m_rows because the rowid comes from there and not from the model.
    // reread() follows a refused article too, so the grid shows what is stored and not what was
    // typed.
    m_model->onEdit = [this](int row, int, const QString& text) {
        const bool ok = row < m_rows.size() && m_sheets.setArticle(m_rows[row].rowid, text);
        reread();
        return ok;
    };
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    fitColumnsToContent(Grid);
    Grid->verticalHeader()->hide();
    // This selection model was created by setModel() above, so the connection has to come after
    // it.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateSideFields(); });

    RefArtikel = new QLineEdit(this);
    RefArtikel->setReadOnly(true);
    ProfArtikel = new QLineEdit(this);
    ProfArtikel->setReadOnly(true);

    Suchen = new QLineEdit(this);
    Suchen->setObjectName(QStringLiteral("Suchen"));
    upperCase(Suchen, 20);
    FoundBsnr = new QLabel(this);
    FoundText = new QLabel(this);
    BtnEinfuegen = button(this, QStringLiteral("Einfügen"), "BtnEinfuegen");
    // The lookup runs at each change of the text, so the labels belong to what is in the edit now;
    // Enter merely repeats it.
    connect(Suchen, &QLineEdit::textChanged, this, [this] { searchOldNumber(); });
    Suchen->installEventFilter(this);
    connect(BtnEinfuegen, &QPushButton::clicked, this, &TFrmprofil::einfuegenClick);

    auto* profileGroup = new QGroupBox(QStringLiteral("Profil"), this);
    ProfilName = new QLineEdit(profileGroup);
    ProfilName->setMaxLength(25);
    BtnZustande = button(profileGroup, QStringLiteral("&Zustande"), "BtnZustande");
    BtnNamen = button(profileGroup, QStringLiteral("Löschen/Name änderung"), "BtnNamen");
    auto* pl = new QFormLayout(profileGroup);
    pl->addRow(QStringLiteral("Profil name:"), ProfilName);
    pl->addRow(BtnZustande);
    pl->addRow(BtnNamen);
    // "Zustande" depends on a name being entered, so the controls are checked again at each
    // change.
    connect(ProfilName, &QLineEdit::textChanged, this, [this] { applyEnabled(); });
    connect(BtnZustande, &QPushButton::clicked, this, &TFrmprofil::zustandeClick);
    // The names window is supplied from outside through onProfileNames. It can change what the
    // lists show, so the combo boxes and the sheet are read again after it.
    connect(BtnNamen, &QPushButton::clicked, this, [this] {
        if (onProfileNames)
            onProfileNames();
        fillProfiles();
        reread();
    });

    BtnKopiren = button(this, QStringLiteral("Kopiren"), "BtnKopiren");
    BtnProfilbezogen = button(this, QStringLiteral("Profilbezogen artikel"), "BtnProfilbezogen");
    BtnDrucken = button(this, QStringLiteral("Drucken"), "BtnDrucken");
    BtnSchliessen = button(this, QStringLiteral("Schliessen"), "BtnSchliessen");
    connect(BtnKopiren, &QPushButton::clicked, this, [this] { showPanel(CopyPanel); });
    connect(BtnProfilbezogen, &QPushButton::clicked, this, [this] { showPanel(SearchPanel); });
    connect(BtnDrucken, &QPushButton::clicked, this, [this] {
        // The rows are printed as last read into m_rows. If the profile is not found, the print
        // gets an empty name.
        const auto p = m_sheets.profile(m_profile);
        TQrprofil::print(this, p ? p->nev : QString(), m_rows, m_prompter);
    });
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);

    // Copy panel "Másolás".
    CopyPanel = new QFrame(this);
    CopyPanel->setObjectName(QStringLiteral("Masolas"));
    CopyPanel->setFrameShape(QFrame::StyledPanel);
    Forras = new QComboBox(CopyPanel);
    Cel = new QComboBox(CopyPanel);
    BtnMasol = button(CopyPanel, QStringLiteral("Másol"), "BtnMasol");
    BtnMegse = button(CopyPanel, QStringLiteral("Mégse"), "BtnMegse");
    auto* cl = new QFormLayout(CopyPanel);
    cl->addRow(new QLabel(QStringLiteral("Másolás"), CopyPanel));
    cl->addRow(QStringLiteral("Forrás:"), Forras);
    cl->addRow(QStringLiteral("Cél:"), Cel);
    auto* cb = new QHBoxLayout;
    cb->addWidget(BtnMasol);
    cb->addWidget(BtnMegse);
    cl->addRow(cb);
    connect(BtnMasol, &QPushButton::clicked, this, &TFrmprofil::masolClick);
    connect(BtnMegse, &QPushButton::clicked, this, [this] { showPanel(nullptr); });

    // Search panel.
    SearchPanel = new QFrame(this);
    SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
    SearchPanel->setFrameShape(QFrame::StyledPanel);
    SearchBsnr = new QLineEdit(SearchPanel);
    upperCase(SearchBsnr, 20);
    BtnSearch = button(SearchPanel, QStringLiteral("Suchen"), "BtnSearch");
    SearchList = new QListWidget(SearchPanel);
    BtnSpeichern = button(SearchPanel, QStringLiteral("Speichern"), "BtnSpeichern");
    BtnAbrechen = button(SearchPanel, QStringLiteral("Abrechen"), "BtnAbrechen");
    Mark1 = new QLabel(SearchPanel);
    Mark2 = new QLabel(SearchPanel);
    for (QLabel* m : {Mark1, Mark2})
        m->setFixedSize(14, 14);
    // The marks start in opposite colours, and searchClick() swaps them as its progress display.
    markColour(Mark1, false);
    markColour(Mark2, true);
    auto* sl = new QVBoxLayout(SearchPanel);
    auto* sr = new QHBoxLayout;
    sr->addWidget(new QLabel(QStringLiteral("BSNR :"), SearchPanel));
    sr->addWidget(SearchBsnr);
    sr->addWidget(BtnSearch);
    sr->addWidget(Mark1);
    sr->addWidget(Mark2);
    sl->addLayout(sr);
    sl->addWidget(SearchList);
    auto* sb = new QHBoxLayout;
    sb->addWidget(BtnSpeichern);
    sb->addWidget(BtnAbrechen);
    sl->addLayout(sb);
    connect(BtnSearch, &QPushButton::clicked, this, &TFrmprofil::searchClick);
    connect(SearchBsnr, &QLineEdit::returnPressed, this, &TFrmprofil::searchClick);
    connect(BtnSpeichern, &QPushButton::clicked, this, &TFrmprofil::speichernClick);
    connect(BtnAbrechen, &QPushButton::clicked, this, [this] { showPanel(nullptr); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Profil"), this));
    top->addWidget(Profil);
    top->addStretch();
    auto* side = new QVBoxLayout;
    auto* numbers = new QFormLayout;
    numbers->addRow(QStringLiteral("Artikel (Referenc)"), RefArtikel);
    numbers->addRow(QStringLiteral("Artikel (Aktual)"), ProfArtikel);
    side->addLayout(numbers);
    auto* search = new QFormLayout;
    search->addRow(QStringLiteral("Suchen:"), Suchen);
    search->addRow(FoundBsnr);
    search->addRow(FoundText);
    search->addRow(BtnEinfuegen);
    side->addLayout(search);
    side->addWidget(profileGroup);
    side->addWidget(BtnKopiren);
    side->addWidget(BtnProfilbezogen);
    side->addWidget(CopyPanel);
    side->addWidget(SearchPanel);
    side->addStretch();
    side->addWidget(BtnDrucken);
    side->addWidget(BtnSchliessen);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(Grid);
    // applyEnabled() uses this navigator's buttons and so cannot run earlier. The constructor
    // leaves the first call to FormShow(), by way of showPanel().
    Navigator = new GridNavigator(Grid, this, true);
    left->addWidget(Navigator);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);
}

// Without a hit both labels are emptied, and einfuegenClick() takes an empty FoundBsnr as nothing
// to insert.
void TFrmprofil::searchOldNumber() {
    const auto found = m_sheets.findByOldNumber(Suchen->text());
    FoundBsnr->setText(found ? found->bsnr : QString());
    FoundText->setText(found ? found->description : QString());
}

bool TFrmprofil::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Suchen && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            searchOldNumber();
            return true; // never reaches a default button
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TFrmprofil::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

// Brings the window to its starting state at each showing: panels closed, lists filled, first row
// current. openWindow() has to come before currentProfile(), whose answer becomes m_profile.
void TFrmprofil::FormShow() {
    showPanel(nullptr);
    m_sheets.openWindow(); // profile 1 with its check
    fillProfiles();
    m_profile = m_sheets.currentProfile();
    // fillProfiles() ran with the earlier m_profile, so the box is set once more for the new one.
    Profil->setCurrentIndex(Profil->findData(m_profile));
    reread();
    GridNavigator::moveTo(Grid, 0);
}

// Refills the three profile boxes and keeps the choice in each. The choice is held by profile
// number, because positions shift when a profile is added or removed. If the number is gone,
// findData() gives -1 and the box shows no choice.
void TFrmprofil::fillProfiles() {
    const QList<ProfileName> list = m_sheets.profiles();
    for (QComboBox* c : {Profil, Forras, Cel}) {
        // Read before clear(), which drops the current item together with its number.
        const QVariant keep = c->currentData();
        c->clear();
        for (const ProfileName& p : list)
            c->addItem(p.nev, p.sorsz);
        if (keep.isValid())
            c->setCurrentIndex(c->findData(keep));
    }
    // The main box follows m_profile and not its own earlier choice; after zustandeClick() that is
    // the new profile.
    Profil->setCurrentIndex(Profil->findData(m_profile));
}

void TFrmprofil::profileChosen(int profile) {
    if (!m_sheets.selectProfile(profile))
        return;
    // Set only once selectProfile() has agreed, so that m_profile keeps naming the profile whose
    // sheet is in the grid.
    m_profile = profile;
    reread();
    GridNavigator::moveTo(Grid, 0);
}

void TFrmprofil::reread() {
    // The row is noted before the model is refilled, which can lose the current index. Without a
    // current row, -1 becomes 0.
    const int row = std::max(0, Grid->currentIndex().row());
    // Renewed before the model: a row change in the grid calls updateSideFields(), which must find
    // the new rows here.
    m_rows = m_sheets.sheet(m_profile);
    // The four values must follow the column order given to the model in the constructor.
    QList<QVariantList> rows;
    for (const SheetRow& r : m_rows)
        rows.append({r.sorsz, r.bsnr, r.megn, r.neve});
    m_model->setRows(rows);
    GridNavigator::moveTo(Grid, row);
    // Called directly as well, because an unchanged row number need not raise the grid's signal
    // although the data behind it are new.
    updateSideFields();
}

// An empty sheet gives row -1, and the grid and m_rows may differ in length for a moment during a
// refill; both cases clear the fields.
void TFrmprofil::updateSideFields() {
    const int row = Grid->currentIndex().row();
    RefArtikel->setText(row >= 0 && row < m_rows.size() ? m_rows[row].artikel : QString());
    ProfArtikel->setText(row >= 0 && row < m_rows.size() ? m_rows[row].artikel2 : QString());
}

void TFrmprofil::applyEnabled() {
    // isVisibleTo() tells whether a panel is switched on within this dialog, even while the dialog
    // itself is hidden; isVisible() would then be false. An open panel locks the profile box, so
    // the shown profile cannot be changed there meanwhile.
    const bool panel = CopyPanel->isVisibleTo(this) || SearchPanel->isVisibleTo(this);
    m_model->setReadOnly(m_readOnly);
    Profil->setEnabled(!panel);
    BtnProfilbezogen->setEnabled(!panel);
    BtnDrucken->setEnabled(!panel);
    BtnEinfuegen->setEnabled(!panel && !m_readOnly);
    // A read-only window hides these buttons, while the controls around them are merely disabled.
    for (QToolButton* b : {Navigator->edit, Navigator->post, Navigator->cancel})
        b->setVisible(!m_readOnly);
    BtnZustande->setEnabled(!panel && !m_readOnly && !ProfilName->text().trimmed().isEmpty());
    // The callback counts as false while none is set, so the button stays disabled without one.
    BtnNamen->setEnabled(!panel && !m_readOnly && bool(onProfileNames));
    BtnKopiren->setEnabled(!panel && !m_readOnly);
}

// Null matches neither panel and so closes both.
void TFrmprofil::showPanel(QFrame* panel) {
    CopyPanel->setVisible(panel == CopyPanel);
    SearchPanel->setVisible(panel == SearchPanel);
    if (panel == CopyPanel) {
        // Source and target both start at the shown profile, so the user has to change only the
        // one that differs.
        Forras->setCurrentIndex(Forras->findData(m_profile));
        Cel->setCurrentIndex(Cel->findData(m_profile));
    }
    if (panel == SearchPanel) {
        SearchList->clear();
        SearchBsnr->setFocus();
    }
    // Comes last because it reads the visibility set above.
    applyEnabled();
}

void TFrmprofil::einfuegenClick() {
    const int row = Grid->currentIndex().row();
    // Covers an empty sheet and a lookup without a hit as well as the read-only state, so nothing
    // is written without both a row and a number.
    if (m_readOnly || row < 0 || row >= m_rows.size() || FoundBsnr->text().isEmpty())
        return;
    // The found number goes into the current row as its article; no row is added.
    m_sheets.setArticle(m_rows[row].rowid, FoundBsnr->text());
    reread();
}

void TFrmprofil::zustandeClick() {
    if (m_readOnly)
        return;
    BtnZustande->setEnabled(false);
    if (const auto n = m_sheets.createProfile(ProfilName->text())) {
        // m_profile is set first because fillProfiles() and reread() both work from it.
        m_profile = *n;
        ProfilName->clear();
        fillProfiles();
        reread();
        GridNavigator::moveTo(Grid, 0);
    }
    // Decides the button's final state: after success the name is empty and it stays disabled;
    // after a failure the name is still there and it can be pressed again.
    applyEnabled();
}

void TFrmprofil::masolClick() {
    const int source = Forras->currentData().toInt();
    const int target = Cel->currentData().toInt();
    m_sheets.copyProfile(source, target);
    // The view moves on to the target unless that is shown already. If selectProfile() refuses,
    // m_profile stays and the box is set to it below.
    if (m_profile != target && m_sheets.selectProfile(target))
        m_profile = target;
    Profil->setCurrentIndex(Profil->findData(m_profile));
    showPanel(nullptr);
    // Needed even if the target was the shown profile, since its rows may be new after the copy.
    reread();
    GridNavigator::moveTo(Grid, 0);
}

void TFrmprofil::searchClick() {
    SearchList->clear();
    m_blink = false;
    // The search calls this function while it works. m_blink starts as false, so the first call
    // turns Mark1 red and Mark2 lime, and the next one swaps them back.
    const auto lines = m_sheets.searchArticle(SearchBsnr->text(), [this] {
        m_blink = !m_blink;
        markColour(Mark1, m_blink);
        markColour(Mark2, !m_blink);
        // Lets the marks repaint during the search but holds back keys and clicks, so no other
        // action can start in the middle of it.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Without a result the list stays empty, as it was cleared at the start.
    if (lines)
        SearchList->addItems(*lines);
}

void TFrmprofil::speichernClick() {
    QStringList lines;
    for (int i = 0; i < SearchList->count(); ++i)
        lines << SearchList->item(i)->text();
    // The list is saved as it stands in the panel; cancelling the file question writes nothing.
    const auto file = m_prompter.askFileName(QStringLiteral("Speichern"), QStringLiteral("Text (*.txt)"), true);
    if (!file)
        return;
    QString path = *file;
    // A name without a dot gets the extension: "liste" becomes "liste.txt", while "liste.csv" is
    // kept as entered.
    if (!path.contains('.'))
        path += QStringLiteral(".txt");
    m_sheets.saveLines(lines, path);
}

} // namespace hv
