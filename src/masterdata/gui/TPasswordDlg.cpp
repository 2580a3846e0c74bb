/*
 * Asks for the administrator password in a modal dialog. askAdministrator() runs it and returns
 * true only if OKBtnClick() accepted the entry; a wrong password gives a message and leaves the
 * dialog open for another try, while cancelling returns false.
 */
#include "masterdata/gui/TPasswordDlg.h"

#include "platform/Prompter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hv {

TPasswordDlg::TPasswordDlg(Prompter& prompter, QWidget* parent) : QDialog(parent), m_prompter(prompter) {
    setObjectName("TPasswordDlg");
    setWindowTitle(QStringLiteral("Kennwort"));
    // No system buttons: the dialog is left through its own buttons (or Escape).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* label = new QLabel(QStringLiteral("Kennwort:"), this);
    Password = new QLineEdit(this);
    Password->setObjectName("Password");
    // Input beyond 10 characters is cut off before the check sees it.
    Password->setMaxLength(10);
    Password->setEchoMode(QLineEdit::Password);
    label->setBuddy(Password);
    Password->installEventFilter(this);

    OKBtn = new QPushButton(QStringLiteral("&Ok"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Abrechen"), this);
    CancelBtn->setObjectName("CancelBtn");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Password);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &TPasswordDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool TPasswordDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the edit moves the focus to "&Ok" instead of checking at once.
    if (watched == Password && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OKBtn->setFocus();
            // Returning true keeps the key from the dialog, where Enter would click the default
            // button. A second Enter then presses the focused button. Key_Enter is the one on the
            // number pad.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPasswordDlg::OKBtnClick() {
    if (!StoredPassword::check(StoredPassword::Kind::Administrator, Password->text())) {
        m_prompter.message(QStringLiteral("Kennwort fehler!"), Prompter::Kind::Error);
        Password->setFocus();
        // With the text selected, the next typing replaces the wrong entry.
        Password->selectAll();
        return;
    }
    accept();
}

bool TPasswordDlg::askAdministrator() {
    Password->clear();
    Password->setFocus();
    const bool ok = exec() == QDialog::Accepted;
    // Cleared after either outcome, so the typed text does not stay in the edit while the dialog
    // object lives on.
    Password->clear();
    return ok;
}

} // namespace hv
