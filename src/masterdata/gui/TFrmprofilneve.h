#pragma once

// Profile name window "Profil name": renames and deletes window profiles.

#include <QDialog>

class QPushButton;
class QTableView;

namespace hv {

class ListTableModel;
class ProfileSheets;

class TFrmprofilneve : public QDialog {
    Q_OBJECT
public:
    TFrmprofilneve(ProfileSheets& sheets, QWidget* parent = nullptr);

    QTableView* Grid = nullptr;           // "Nr.", "Bezeichnung"
    QPushButton* BtnLoeschen = nullptr;   // "&Löschen"
    QPushButton* BtnSchliessen = nullptr; // "&Schlißen"
    ListTableModel* model() const { return m_model; }

    void reread();
    void deleteClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    ProfileSheets& m_sheets;
    ListTableModel* m_model = nullptr;
};

} // namespace hv
