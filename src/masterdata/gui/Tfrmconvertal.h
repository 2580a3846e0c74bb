#pragma once

// Profile exchange dialog "Profil einstellung": choose the window profile and exchange its articles in an order list.

#include "orders/ProfileExchangeChoice.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace hv {

class Tfrmconvertal : public QDialog {
    Q_OBJECT
public:
    Tfrmconvertal(OrderCollection& orders, QWidget* parent = nullptr);

    // Shows the dialog for a manual exchange; the profile exchanged for, or
    // nothing when it was left without exchanging (or no profile was chosen).
    std::optional<QString> run(int target, const DialogChoice& choice);

    QComboBox* Profil = nullptr;
    QPushButton* BtnTauschen = nullptr; // "&Tauschen"
    QPushButton* BtnAbrechen = nullptr; // "&Abrechen"
    ProfileExchangeChoice& choice() { return m_choice; }

    void fillList();
    void tauschenClick();
    void abrechenClick();

private:
    ProfileExchangeChoice m_choice;
    std::optional<ProfileExchangeOutcome> m_done;
};

} // namespace hv
