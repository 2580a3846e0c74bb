#pragma once

// Profile data sheet window "Profil datenblatt": per window profile the article of every profile-dependent position.

#include "masterdata/ProfileSheets.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace hv {

class GridNavigator;
class ListTableModel;

class TFrmprofil : public QDialog {
    Q_OBJECT
public:
    TFrmprofil(ProfileSheets& sheets, Prompter& prompter, QWidget* parent = nullptr);

    // Read-only from "Auftrag" → "Profil datenblatt lesen"; editable behind the password.
    void setReadOnly(bool on) { m_readOnly = on; }
    bool readOnly() const { return m_readOnly; }
    // "Löschen/Name änderung": the profile name window.
    std::function<void()> onProfileNames;

    QComboBox* Profil = nullptr;      // "Profil"
    QTableView* Grid = nullptr;       // "Nr.", Bsnr, "Bezeichnung (Aktual)", "Bezeichnung (Referenc)"
    QLineEdit* RefArtikel = nullptr;  // reference old order number
    QLineEdit* ProfArtikel = nullptr; // profile old order number
    QLineEdit* Suchen = nullptr;      // "Suchen:"
    QLabel* FoundBsnr = nullptr;
    QLabel* FoundText = nullptr;
    QPushButton* BtnEinfuegen = nullptr;     // "Einfügen"
    QLineEdit* ProfilName = nullptr;         // "Profil name:"
    QPushButton* BtnZustande = nullptr;      // "&Zustande"
    QPushButton* BtnNamen = nullptr;         // "Löschen/Name änderung"
    QPushButton* BtnKopiren = nullptr;       // "Kopiren"
    QPushButton* BtnProfilbezogen = nullptr; // "Profilbezogen artikel"
    QPushButton* BtnDrucken = nullptr;       // "Drucken"
    QPushButton* BtnSchliessen = nullptr;    // "Schliessen"
    // copy panel "Másolás"
    QFrame* CopyPanel = nullptr;
    QComboBox* Forras = nullptr;
    QComboBox* Cel = nullptr;
    QPushButton* BtnMasol = nullptr;
    QPushButton* BtnMegse = nullptr;
    // search panel
    QFrame* SearchPanel = nullptr;
    QLineEdit* SearchBsnr = nullptr;  // "BSNR :"
    QPushButton* BtnSearch = nullptr; // "Suchen"
    QListWidget* SearchList = nullptr;
    QPushButton* BtnSpeichern = nullptr; // "Speichern"
    QPushButton* BtnAbrechen = nullptr;  // "Abrechen"
    QLabel* Mark1 = nullptr;
    QLabel* Mark2 = nullptr;
    // first, prior, next, last; edit, post and cancel in the editable mode
    GridNavigator* Navigator = nullptr;
    ListTableModel* model() const { return m_model; }

    void FormShow();
    void profileChosen(int profile);
    void reread();
    void einfuegenClick();
    void zustandeClick();
    void masolClick();
    void searchClick();
    void speichernClick();
    void showPanel(QFrame* panel); // nullptr closes the panels
    int shownProfile() const { return m_profile; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void searchOldNumber();
    void fillProfiles();
    void updateSideFields();
    void applyEnabled();

    ProfileSheets& m_sheets;
    Prompter& m_prompter;
    ListTableModel* m_model = nullptr;
    QList<SheetRow> m_rows;
    int m_profile = 0;
    bool m_readOnly = true;
    bool m_blink = false;
};

} // namespace hv
