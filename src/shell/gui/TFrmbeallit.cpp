/*
 * Builds the settings window and keeps its controls in step with SettingsModel. What the user does
 * goes to the model through the signal handlers; the model's ControlsChanged event comes back to
 * syncFromModel(), which rewrites the controls with their signals held back so that nothing
 * echoes. Each show event refills the profiles, opens the model's side and syncs. "Verwenden"
 * applies and accepts, "Abrechen" and Escape cancel and reject, and both ways end in done(), which
 * tells the model that the window has closed.
 */
#include "shell/gui/TFrmbeallit.h"

#include "session/SettingsModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>

namespace hv {

namespace {

// Group captions are bold navy; the controls inside keep the normal font.
const char* kStyle = "QGroupBox { font-weight: bold; color: #000080; }"
                     "QGroupBox > QWidget { font-weight: normal; color: palette(window-text); }"
                     "QGroupBox > QGroupBox { font-weight: bold; color: #000080; }";

QGroupBox* plainGroup(const QString& caption, QWidget* parent) {
    auto* g = new QGroupBox(caption, parent);
    return g;
}

void setRadio(QRadioButton* b, bool on) {
    // Both handle buttons may be off, which auto-exclusive buttons refuse.
    b->setAutoExclusive(false);
    b->setChecked(on);
    // Exclusivity comes back on so that a later click on one handle button switches the other off.
    b->setAutoExclusive(true);
}

} // namespace

// The model is held by reference and must outlive the window, as the destructor still calls it.
TFrmbeallit::TFrmbeallit(SettingsModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName(QStringLiteral("TFrmbeallit"));
    setWindowTitle(QStringLiteral("Einstellung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(452, 645);
    setStyleSheet(QString::fromLatin1(kStyle));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 0);
    root->setSpacing(4);

    // "Profil" and "Sprahe"
    auto* top = new QHBoxLayout;
    auto* profil = plainGroup(QStringLiteral("Profil"), this);
    auto* profilLayout = new QVBoxLayout(profil);
    DBLookupComboBox2 = new QComboBox(profil);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    cbauot = new QCheckBox(QStringLiteral("Automatisch taushen"), profil);
    cbauot->setObjectName(QStringLiteral("cbauot"));
    profilLayout->addWidget(DBLookupComboBox2);
    profilLayout->addWidget(cbauot);
    top->addWidget(profil, 3);
    // The id passed to the callback is the item's position in the list, so the order of the
    // captions is part of the contract with the model: "Deutsch" stands second and sends 1.
    rgpnyelv = radioGroup(QStringLiteral("Sprahe"),
                          {QStringLiteral("Ungarisch"), QStringLiteral("Deutsch"), QStringLiteral("Serbis")},
                          "rgpnyelv", [this](int i) { m_model.setLanguageIndex(i); });
    top->addWidget(rgpnyelv, 2);
    root->addLayout(top);

    // "Druck format"
    auto* druck = plainGroup(QStringLiteral("Druck format"), this);
    auto* druckLayout = new QHBoxLayout(druck);
    auto* radios = new QVBoxLayout;
    Rgpforma = radioGroup(QStringLiteral("BSNR kode/pris"),
                          {QStringLiteral("Standard"), QStringLiteral("Karton\\Stand preis")}, "Rgpforma",
                          [this](int i) { m_model.setPrintFormat(i); });
    // radioGroup() makes its group a child of the window. Here it moves into the "Druck format"
    // box, where the nested-group rule of kStyle applies to it.
    Rgpforma->setParent(druck);
    Rgpsuly = radioGroup(QString(), {QStringLiteral("E.preis"), QStringLiteral("Gewicht")}, "Rgpsuly",
                         [this](int i) { m_model.setWeightColumn(i); });
    Rgpsuly->setParent(druck);
    radios->addWidget(Rgpforma);
    radios->addWidget(Rgpsuly);
    druckLayout->addLayout(radios);
    auto* boxes = new QVBoxLayout;
    // Creates one check box, stores it in the given member and ties it to a setter of the model.
    // The inner lambda copies the setter pointer because it lives on in the connection, while the
    // outer one uses the constructor's locals and is called only here. clicked comes from the user
    // and not from setChecked(), so a sync does not call the setter.
    auto box = [&](QCheckBox*& cb, const QString& caption, const char* name, void (SettingsModel::*set)(bool)) {
        cb = new QCheckBox(caption, druck);
        cb->setObjectName(QString::fromLatin1(name));
        connect(cb, &QCheckBox::clicked, this, [this, set](bool on) { (m_model.*set)(on); });
        boxes->addWidget(cb);
    };
    box(Cbvevo, QStringLiteral("Zusatlich information"), "Cbvevo", &SettingsModel::setExtraInformation);
    box(cbnaplo, QStringLiteral("Zustande journal"), "cbnaplo", &SettingsModel::setJournal);
    box(Cbexport, QStringLiteral("Table export mit Krt  kode"), "Cbexport", &SettingsModel::setExportWithCartonCode);
    box(Cbupdate, QStringLiteral("Viradadoz Update"), "Cbupdate", &SettingsModel::setUpdateShortcut);
    boxes->addStretch();
    druckLayout->addLayout(boxes);
    root->addWidget(druck);

    // "Fuß text"
    auto* fuss = plainGroup(QStringLiteral("Fuß text"), this);
    auto* fussLayout = new QVBoxLayout(fuss);
    Memolabj = new QPlainTextEdit(fuss);
    Memolabj->setObjectName(QStringLiteral("Memolabj"));
    fussLayout->addWidget(Memolabj);
    root->addWidget(fuss, 1);

    // "Kurz"
    auto* kurz = plainGroup(QStringLiteral("Kurz"), this);
    auto* kurzLayout = new QHBoxLayout(kurz);
    EDM = new QLineEdit(QStringLiteral("1 Euro"), kurz);
    EDM->setObjectName(QStringLiteral("EDM"));
    // A fixed caption in the shape of an edit field: it is the left side of "1 Euro = ...", and
    // only the rate in Dbarf can be typed.
    EDM->setEnabled(false);
    EDM->setFixedWidth(60);
    Dbarf = new QLineEdit(kurz);
    Dbarf->setObjectName(QStringLiteral("Dbarf"));
    Dbarf->setFixedWidth(80);
    cbar = new QCheckBox(QStringLiteral("Preis  zaigen"), kurz);
    cbar->setObjectName(QStringLiteral("cbar"));
    kurzLayout->addWidget(EDM);
    kurzLayout->addWidget(new QLabel(QStringLiteral("="), kurz));
    kurzLayout->addWidget(Dbarf);
    kurzLayout->addWidget(new QLabel(QStringLiteral(".."), kurz));
    kurzLayout->addWidget(cbar);
    kurzLayout->addStretch();
    root->addWidget(kurz);

    // "Zustande  ORV-/FS-quinta"
    auto* hebel = plainGroup(QStringLiteral("Zustande  ORV-/FS-quinta"), this);
    auto* hebelLayout = new QHBoxLayout(hebel);
    Cbhebel = new QCheckBox(QStringLiteral("Hebel"), hebel);
    Cbhebel->setObjectName(QStringLiteral("Cbhebel"));
    // Rb1 and Rb2 belong to no QButtonGroup. They exclude each other as auto-exclusive buttons
    // with the same parent, which is the property setRadio() switches off and on.
    Rb1 = new QRadioButton(QStringLiteral("Hebel Hv-Line"), hebel);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb2 = new QRadioButton(QStringLiteral("Hebel Hoppe Tokyo"), hebel);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    hebelLayout->addWidget(Cbhebel);
    hebelLayout->addWidget(Rb1);
    hebelLayout->addWidget(Rb2);
    root->addWidget(hebel);

    // "Ruvo filter", "Export", "Liste separator"
    auto* bottom = new QHBoxLayout;
    cbvexa = new QCheckBox(QStringLiteral("Ruvo filter"), this);
    cbvexa->setObjectName(QStringLiteral("cbvexa"));
    bottom->addWidget(cbvexa);
    Rgpexp = radioGroup(QStringLiteral("Export"), {QStringLiteral("Excel"), QStringLiteral("Open Office")}, "Rgpexp",
                        [this](int i) { m_model.setExportProgram(i); });
    bottom->addWidget(Rgpexp);
    Rgpsep = radioGroup(QStringLiteral("Liste separator"), {QStringLiteral(";"), QStringLiteral(",")}, "Rgpsep",
                        [this](int i) { m_model.setListSeparatorIndex(i); });
    bottom->addWidget(Rgpsep);
    root->addLayout(bottom);

    auto* buttons = new QDialogButtonBox(this);
    btnconverta = buttons->addButton(QStringLiteral("Verwenden"), QDialogButtonBox::AcceptRole);
    btnconverta->setObjectName(QStringLiteral("btnconverta"));
    // Return presses this button unless the control with the focus takes the key, as the memo does
    // for a new line. In Dbarf the event filter asks the model first.
    btnconverta->setDefault(true);
    BitBtn2 = buttons->addButton(QStringLiteral("Abrechen"), QDialogButtonBox::RejectRole);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    root->addWidget(buttons);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(QStringLiteral("Einstellung"), StatusBar1));
    root->addWidget(StatusBar1);

    // ---- events to the model ----
    connect(DBLookupComboBox2, &QComboBox::activated, this, [this](int i) {
        // The row is only a position in the list; the model is given the sorsz stored as item data
        // by fillProfiles().
        if (i >= 0)
            m_model.chooseProfile(DBLookupComboBox2->itemData(i).toInt());
    });
    connect(cbauot, &QCheckBox::clicked, this, [this](bool on) { m_model.setAutoExchange(on); });
    // Unlike clicked and textEdited, textChanged also fires when the program sets the text. The
    // flag keeps text that came from the model from being sent back to it.
    connect(Memolabj, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_syncing)
            m_model.setFooterText(Memolabj->toPlainText());
    });
    // textEdited reports typing only, so the setText() in syncFromModel() does not come back
    // through here.
    connect(Dbarf, &QLineEdit::textEdited, this, [this](const QString& t) { m_model.setExchangeRateText(t); });
    connect(cbar, &QCheckBox::clicked, this, [this](bool on) { m_model.setShowPriceTotals(on); });
    // The controls are re-read at once, so that Rb1 and Rb2 show the model's handle state and not
    // just what the click did to the buttons. The two handlers below do the same.
    connect(Cbhebel, &QCheckBox::clicked, this, [this](bool on) {
        m_model.setHandle(on);
        syncFromModel();
    });
    connect(Rb1, &QRadioButton::clicked, this, [this] {
        m_model.chooseHvLine();
        syncFromModel();
    });
    connect(Rb2, &QRadioButton::clicked, this, [this] {
        m_model.chooseHoppeTokyo();
        syncFromModel();
    });
    connect(cbvexa, &QCheckBox::clicked, this, [this](bool on) { m_model.setRuvoFilter(on); });
    connect(btnconverta, &QPushButton::clicked, this, [this] { btnconvertaClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    // The filter sees the keys of Dbarf before the field does, and notices when the focus leaves
    // Cbupdate.
    Dbarf->installEventFilter(this);
    Cbupdate->installEventFilter(this);

    // The callback captures this window, so the returned id is kept for the destructor. Events
    // other than ControlsChanged are ignored.
    m_subscription = m_model.subscribe([this](SettingsEvent e) {
        if (e == SettingsEvent::ControlsChanged)
            syncFromModel();
    });
    // The profiles must be in the list before the sync, which looks for the current one among
    // them.
    fillProfiles();
    syncFromModel();
}

TFrmbeallit::~TFrmbeallit() {
    // Without this the model would keep a callback into a destroyed window.
    m_model.unsubscribe(m_subscription);
}

// Builds a titled box of radio buttons with ids counted from 0 and object names such as
// "Rgpexp_0". The callback may be a temporary, because connect() stores its own copy. It runs on
// clicks only, so setItemIndex() can change the choice without informing the model.
QGroupBox* TFrmbeallit::radioGroup(const QString& caption, const QStringList& items, const char* name,
                                   const std::function<void(int)>& chosen) {
    auto* g = new QGroupBox(caption, this);
    g->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(g);
    layout->setContentsMargins(6, 2, 6, 2);
    // As a direct child of the box the button group is deleted with it, and itemIndex() and
    // setItemIndex() can find it there.
    auto* group = new QButtonGroup(g);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], g);
        b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    connect(group, &QButtonGroup::idClicked, this, chosen);
    return g;
}

int TFrmbeallit::itemIndex(QGroupBox* group) {
    // Only direct children count: a box that merely holds other radio groups, such as "Druck
    // format", gives -1 and not the choice of one of them.
    auto* bg = group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    return bg ? bg->checkedId() : -1;
}

// Selects the button with this id. An index without a button, such as -1, clears the whole group;
// a box without a button group is left alone.
void TFrmbeallit::setItemIndex(QGroupBox* group, int index) {
    auto* bg = group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bg)
        return;
    if (QAbstractButton* b = bg->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
    // buttons are switched off.
    bg->setExclusive(false);
    for (QAbstractButton* b : bg->buttons())
        b->setChecked(false);
    bg->setExclusive(true);
}

void TFrmbeallit::fillProfiles() {
    // Clearing and refilling change the current row, which must not look like a choice. The first
    // item added becomes current by itself, so a syncFromModel() has to follow to show the real
    // profile.
    const QSignalBlocker block(DBLookupComboBox2);
    DBLookupComboBox2->clear();
    for (const ProfileChoice& p : m_model.profiles())
        DBLookupComboBox2->addItem(p.name, p.sorsz);
}

void TFrmbeallit::syncFromModel() {
    // Serves the memo's textChanged handler as a second guard beside the blockers below.
    m_syncing = true;
    // The radio groups are missing here because their idClicked signal is not sent when a button
    // is checked by code.
    const QList<QObject*> controls{
        DBLookupComboBox2, cbauot, Cbvevo, cbnaplo, Cbexport, Cbupdate, Memolabj, Dbarf, cbar,
        Cbhebel,           Rb1,    Rb2,    cbvexa};
    // QSignalBlocker cannot be copied, so the list holds shared pointers. The signals come back
    // when the list is destroyed at the end of the function, after the last control has been set.
    QList<std::shared_ptr<QSignalBlocker>> blockers;
    for (QObject* o : controls)
        blockers.append(std::make_shared<QSignalBlocker>(o));

    // For a profile that is not in the list findData() gives -1, and the box then shows no
    // selection.
    DBLookupComboBox2->setCurrentIndex(DBLookupComboBox2->findData(m_model.profile()));
    cbauot->setChecked(m_model.autoExchange());
    cbauot->setEnabled(m_model.autoExchangeEnabled());
    setItemIndex(rgpnyelv, m_model.languageIndex());
    setItemIndex(Rgpforma, m_model.printFormat());
    setItemIndex(Rgpsuly, m_model.weightColumn());
    Cbvevo->setChecked(m_model.extraInformation());
    cbnaplo->setChecked(m_model.journal());
    Cbexport->setChecked(m_model.exportWithCartonCode());
    Cbupdate->setChecked(m_model.updateShortcut());
    // Equal text is left alone, because setPlainText() would put the cursor back to the start and
    // drop the undo history while the user is typing.
    if (Memolabj->toPlainText() != m_model.footerText())
        Memolabj->setPlainText(m_model.footerText());
    // The same holds for the rate: setText() would throw the cursor to the end in the middle of an
    // edit.
    if (Dbarf->text() != m_model.exchangeRateText())
        Dbarf->setText(m_model.exchangeRateText());
    cbar->setChecked(m_model.showPriceTotals());
    Cbhebel->setChecked(m_model.handle());
    Rb1->setEnabled(m_model.handleChoiceEnabled());
    Rb2->setEnabled(m_model.handleChoiceEnabled());
    // setRadio() changes one button only, as exclusivity is off while it works. Both are therefore
    // set, which also covers the state with neither chosen.
    setRadio(Rb1, m_model.handleHvLine());
    setRadio(Rb2, m_model.handleHoppeTokyo());
    cbvexa->setChecked(m_model.ruvoFilter());
    setItemIndex(Rgpexp, m_model.exportProgram());
    setItemIndex(Rgpsep, m_model.listSeparatorIndex());
    m_syncing = false;
}

// openWindow() comes before the sync so that the controls show the state it leaves in the model.
// The profiles are read again each time, so changes to the list since the constructor appear.
void TFrmbeallit::showEvent(QShowEvent* e) {
    fillProfiles();
    m_model.openWindow();
    syncFromModel();
    // A window without a parent is centred on its screen. In an available area of 1920 x 1040 at
    // 0,0 the centres are 959,519 and 225,322, which puts the corner at 734,197. The move precedes
    // the base handler, which leaves a window that was already moved where it is.
    if (!parentWidget())
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void TFrmbeallit::btnconvertaClick() {
    // The memo may still hold text the model has not seen (an input method).
    m_model.setFooterText(Memolabj->toPlainText());
    // apply() has to come before accept(), which runs through done() and reports the window as
    // closed to the model.
    m_model.apply();
    accept();
}

// The window's close button arrives here as well, through QDialog. The model is cancelled first,
// since the base call goes on to done() and windowClosed().
void TFrmbeallit::reject() {
    m_model.cancel();
    QDialog::reject();
}

// Both accept() and reject() pass through here, so the model hears of the closing once for either
// way out. The base call hides the window first.
void TFrmbeallit::done(int result) {
    QDialog::done(result);
    m_model.windowClosed();
}

// Returning true swallows the event, returning false hands it to the control. For a key in Dbarf
// the model decides which of the two happens.
bool TFrmbeallit::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Dbarf && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        QChar ch;
        // These keys can carry a character as text, so they are sorted out before the general case
        // below would offer it to the model.
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            return false; // the dialog's own keys
        if (k->key() == Qt::Key_Delete)
            return false; // an editing key like the arrows, though some platforms give it a character
        // Return and Backspace get fixed characters, so the model sees the same ones whatever text
        // the key event carries.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            ch = QChar('\r');
        else if (k->key() == Qt::Key_Backspace)
            ch = QChar('\b');
        else if (!k->text().isEmpty())
            ch = k->text().at(0);
        else
            return false; // cursor and editing keys are not typed characters
        // An accepted key goes on into the field, whose textEdited then sends the new text to the
        // model. For NextControl the focus moves on and the key itself is swallowed.
        switch (m_model.exchangeRateKey(ch)) {
        case RateKey::Accept:
            return false;
        case RateKey::NextControl:
            focusNextChild();
            return true;
        case RateKey::Discard:
            return true;
        }
    }
    // The model is only told that the focus has left; the event still goes on to the check box.
    if (watched == Cbupdate && e->type() == QEvent::FocusOut)
        m_model.cbUpdateExit();
    return QDialog::eventFilter(watched, e);
}

} // namespace hv
