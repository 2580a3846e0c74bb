#pragma once

// Password dialog "Kennwort" in front of master-data maintenance and the editable profile data sheet.

#include "platform/StoredPassword.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace hv {

class Prompter;

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* Password = nullptr;    // "Kennwort:"
    QPushButton* OKBtn = nullptr;     // "&Ok"
    QPushButton* CancelBtn = nullptr; // "&Abrechen"

    // Shows the dialog modally; true once the administrator password was given.
    // The edit is cleared afterwards, as the menu commands do.
    bool askAdministrator();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OKBtnClick();

    Prompter& m_prompter;
};

} // namespace hv
