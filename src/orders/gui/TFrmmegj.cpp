/*
 * Builds the notes dialog and passes data both ways between its controls and a NotesModel. What
 * the user enters goes to the model at once, not on closing. In the other direction syncFromModel
 * fills the controls, when the dialog is shown and after a customer is chosen. While it runs,
 * m_syncing stops the kind and remarks handlers from writing the values back.
 */
#include "orders/gui/TFrmmegj.h"

#include "orders/NotesModel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace hv {

TFrmmegj::TFrmmegj(NotesModel& model, TDM* dm, QWidget* parent) : QDialog(parent), m_model(model), m_dm(dm) {
    setObjectName(QStringLiteral("Frmmegj"));
    setWindowTitle(NotesModel::windowCaption());
    auto* root = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    Ebesteller = new QLineEdit(this);
    Ebesteller->setObjectName(QStringLiteral("Ebesteller"));
    form->addRow(QStringLiteral("Besteller"), Ebesteller);
    Cbkunden = new QComboBox(this);
    Cbkunden->setObjectName(QStringLiteral("Cbkunden"));
    form->addRow(QStringLiteral("Kunden list"), Cbkunden);
    Erszam = new QLineEdit(this);
    Erszam->setObjectName(QStringLiteral("Erszam"));
    form->addRow(QStringLiteral("Bestellung nummer:"), Erszam);
    root->addLayout(form);

    Rgzustande = new QGroupBox(QStringLiteral("Zustande"), this);
    Rgzustande->setObjectName(QStringLiteral("Rgzustande"));
    auto* kinds = new QHBoxLayout(Rgzustande);
    RbAngebot = new QRadioButton(NotesModel::kinds().value(0), Rgzustande);
    RbBestellung = new QRadioButton(NotesModel::kinds().value(1), Rgzustande);
    kinds->addWidget(RbAngebot);
    kinds->addWidget(RbBestellung);
    root->addWidget(Rgzustande);

    auto* remarks = new QGroupBox(QStringLiteral("Bemerkung"), this);
    auto* remarksLayout = new QVBoxLayout(remarks);
    Memo = new QPlainTextEdit(remarks);
    Memo->setObjectName(QStringLiteral("Memo"));
    remarksLayout->addWidget(Memo);
    root->addWidget(remarks, 1);

    auto* buttons = new QHBoxLayout;
    BtnJa = new QPushButton(QStringLiteral("Ja"), this);
    BtnAbrechen = new QPushButton(QStringLiteral("Abrechen"), this);
    BtnSpeichern = new QPushButton(QStringLiteral("Speichern"), this);
    BtnJa->setDefault(true);
    buttons->addWidget(BtnJa);
    buttons->addWidget(BtnAbrechen);
    buttons->addStretch(1);
    buttons->addWidget(BtnSpeichern);
    root->addLayout(buttons);

    // textEdited is emitted for typing but not for setText, so these two handlers need no
    // m_syncing check.
    connect(Ebesteller, &QLineEdit::textEdited, this, [this](const QString& t) { m_model.setAddressee(t); });
    connect(Erszam, &QLineEdit::textEdited, this, [this](const QString& t) { m_model.setOrderNumber(t); });
    // Choosing a customer can change other values in the model, so all controls are filled again.
    connect(Cbkunden, &QComboBox::activated, this, [this](int index) {
        m_model.chooseCustomer(index);
        syncFromModel();
    });
    // toggled fires for the button going off as well as the one going on, and for setChecked from
    // code. Testing both conditions leaves one model call per choice of the user.
    connect(RbAngebot, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_syncing)
            m_model.setKindIndex(0);
    });
    connect(RbBestellung, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_syncing)
            m_model.setKindIndex(1);
    });
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_syncing)
            m_model.setRemarks(Memo->toPlainText());
    });
    // accept() does not pass through reject(), so the confirmed model is not cancelled afterwards.
    connect(BtnJa, &QPushButton::clicked, this, [this] {
        m_model.confirm();
        accept();
    });
    connect(BtnAbrechen, &QPushButton::clicked, this, &TFrmmegj::reject);
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { m_model.save(); });
    resize(420, 380);
}

void TFrmmegj::syncFromModel() {
    m_syncing = true;
    Ebesteller->setText(m_model.addressee());
    Erszam->setText(m_model.orderNumber());
    const QStringList names = m_model.customerNames();
    // The list is refilled only when its names differ, because refilling loses the chosen entry.
    // After a customer is picked from an unchanged list, the pick therefore stays visible.
    if (Cbkunden->count() != names.size() || [&] {
            for (int i = 0; i < names.size(); ++i)
                if (Cbkunden->itemText(i) != names[i])
                    return true;
            return false;
        }()) {
        Cbkunden->clear();
        Cbkunden->addItems(names);
        // Filling an empty combo box selects its first entry; -1 shows that no customer has been
        // chosen.
        Cbkunden->setCurrentIndex(-1);
    }
    (m_model.kindIndex() == 0 ? RbAngebot : RbBestellung)->setChecked(true);
    // Setting equal text again would throw away the cursor position and the undo history.
    if (Memo->toPlainText() != m_model.remarks())
        Memo->setPlainText(m_model.remarks());
    m_syncing = false;
}

// Spontaneous events come from the window system, for example on restoring a minimized window.
// They must not start the model's show sequence again in the middle of editing.
void TFrmmegj::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) {
        m_model.shown();
        if (m_dm)
            m_model.loadCustomers(*m_dm);
        syncFromModel();
    }
    QDialog::showEvent(e);
}

// The model is cancelled before the dialog finishes, so whoever waits for the result finds it
// already cancelled.
void TFrmmegj::reject() {
    m_model.cancel();
    QDialog::reject();
}

} // namespace hv
