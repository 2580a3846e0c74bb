#pragma once

// Type renumbering dialog "Rendezés": evenly spaced display numbers in the listed order.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace hv {

class TDM;
class Prompter;

class TFrmRendezes : public QDialog {
    Q_OBJECT
public:
    // `typeCodes`: the types as the type list shows them, in its order.
    TFrmRendezes(TDM& dm, Prompter& prompter, QList<int> typeCodes, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr; // start, "1"
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;     // step, "1"
    QPushButton* Button1 = nullptr; // "Ok"
    QPushButton* Button2 = nullptr; // "Mégse"

    void Button1Click();

private:
    TDM& m_dm;
    Prompter& m_prompter;
    QList<int> m_codes;
};

} // namespace hv
