#pragma once

// Set-copy dialog "Garniture kopiren": a new set as a copy of an existing one.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace hv {

class TDM;
class Prompter;
class MasterMaintenance;

class Tfrmgmasol : public QDialog {
    Q_OBJECT
public:
    Tfrmgmasol(TDM& dm, Prompter& prompter, MasterMaintenance& maintenance, QWidget* parent = nullptr);

    // "Woher"
    QComboBox* SourceType = nullptr; // stores the type code in Kod
    QComboBox* SourceMaterial = nullptr;
    QComboBox* SourceHinge = nullptr;
    // "Neu"
    QComboBox* TargetType = nullptr; // stores the type code in Vezkod
    QComboBox* TargetMaterial = nullptr;
    QComboBox* TargetHinge = nullptr;
    QPushButton* Kopiren = nullptr;
    QPushButton* Abrechen = nullptr;

    void KopirenClick();

private:
    TDM& m_dm;
    Prompter& m_prompter;
    MasterMaintenance& m_maintenance;
};

} // namespace hv
