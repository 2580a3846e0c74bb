#pragma once

// Set printing dialog "Garnitur drucken": the rows of one set code, printed or previewed.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace hv {

class TDM;
class Prompter;

class TFrmgarnitur : public QDialog {
    Q_OBJECT
public:
    TFrmgarnitur(TDM& dm, Prompter& prompter, QWidget* parent = nullptr);

    QComboBox* Tip = nullptr;       // German type names, storing the code in Kod
    QComboBox* Material = nullptr;  // "KF", "Holz", "LM"
    QComboBox* Bandseite = nullptr; // "Alte", "Hv-Line", "Verdeck"
    QPushButton* Drucken = nullptr;
    QPushButton* Druckseite = nullptr;
    QPushButton* Abrechen = nullptr;
    QLabel* Status = nullptr;

    // Vezkod := Kod + 100 × Bandseite + 1000 × Material, stored in the working record.
    int chooseSet();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void print(bool preview);

    TDM& m_dm;
    Prompter& m_prompter;
};

} // namespace hv
