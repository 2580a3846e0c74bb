#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace hv {

class NotesModel;
class TDM;

// The notes dialog "Zusätzlich information": addressee, order number,
// document kind and remarks for the printed order. It mirrors NotesModel and
// forwards its events; closing it any other way than "Ja" cancels.
class TFrmmegj : public QDialog {
    Q_OBJECT
public:
    // With a data module the "Kunden list" offers the customers' names.
    TFrmmegj(NotesModel& model, TDM* dm, QWidget* parent = nullptr);

    QLineEdit* Ebesteller = nullptr;      // "Besteller"
    QComboBox* Cbkunden = nullptr;        // "Kunden list"
    QLineEdit* Erszam = nullptr;          // "Bestellung nummer:"
    QGroupBox* Rgzustande = nullptr;      // "Zustande"
    QRadioButton* RbAngebot = nullptr;    // "Angebot"
    QRadioButton* RbBestellung = nullptr; // "Bestellung"
    QPlainTextEdit* Memo = nullptr;       // "Bemerkung"
    QPushButton* BtnJa = nullptr;         // "Ja"
    QPushButton* BtnAbrechen = nullptr;   // "Abrechen"
    QPushButton* BtnSpeichern = nullptr;  // "Speichern"

    // Re-reads every control from the model.
    void syncFromModel();

public:
    void reject() override; // "Abrechen", Escape and the close button

protected:
    void showEvent(QShowEvent* e) override;

private:
    NotesModel& m_model;
    TDM* m_dm;
    bool m_syncing = false;
};

} // namespace hv
