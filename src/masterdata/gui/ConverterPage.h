#pragma once

// The "Profil" page of the maintenance dialog: the reference profile's converter positions.

#include "masterdata/ProfileSheets.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

namespace hv {

class ListTableModel;

class ConverterPage : public QWidget {
    Q_OBJECT
public:
    ConverterPage(ProfileSheets& sheets, QWidget* parent = nullptr);

    QTableView* Grid = nullptr;        // position, "BSNR", "Megnevezés", "Cikk-szám"
    QLineEdit* Nemet = nullptr;        // "Német"
    QLineEdit* Szerb = nullptr;        // "Szerb"
    QPushButton* BtnUj = nullptr;      // "&Új alkatrész"
    QPushButton* BtnTorles = nullptr;  // "&Alkatrész törése"
    QPushButton* BtnAdatlap = nullptr; // "&Profil adatlap"
    QPushButton* BtnBezar = nullptr;   // "&Bezár"
    ListTableModel* model() const { return m_model; }
    const QList<ConverterPosition>& positions() const { return m_positions; }

    void reread();
    void newPositionClick();
    void deletePositionClick();

Q_SIGNALS:
    void dataSheetRequested(); // "&Profil adatlap": the data sheet window, editable
    void closeRequested();     // "&Bezár": the maintenance dialog closes

private:
    void showLanguages();
    void storeLanguages();

    ProfileSheets& m_sheets;
    ListTableModel* m_model = nullptr;
    QList<ConverterPosition> m_positions;
};

} // namespace hv
