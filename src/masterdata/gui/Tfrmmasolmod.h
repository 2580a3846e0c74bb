#pragma once

// Module-copy dialog "Modul másolás": a new module as a copy of the module shown.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace hv {

class TDM;
class Prompter;

class Tfrmmasolmod : public QDialog {
    Q_OBJECT
public:
    Tfrmmasolmod(TDM& dm, Prompter& prompter, QWidget* parent = nullptr);

    QComboBox* UjModul = nullptr; // "Új modul": stores the code in Nev
    QPushButton* Masol = nullptr;
    QPushButton* Megse = nullptr;

    void MasolClick();

private:
    TDM& m_dm;
    Prompter& m_prompter;
};

} // namespace hv
