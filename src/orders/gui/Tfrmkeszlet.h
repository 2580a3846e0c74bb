#pragma once

// Stock booking window "Lager bestand": the order list against the stock, deducted from or added to it.

#include "orders/StockBooking.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;
class QTableView;

namespace hv {

class ListTableModel;
class Prompter;

class Tfrmkeszlet : public QDialog {
    Q_OBJECT
public:
    Tfrmkeszlet(TDM& dm, Prompter& prompter, QWidget* parent = nullptr);

    // The "Lager" menu's mode: 0 "Kommission", 1 "Vereinnahmen".
    void setMode(StockMode mode) { m_mode = mode; }
    StockBooking& booking() { return m_booking; }

    QTableView* Grid = nullptr;
    QPushButton* BtnAbrechn = nullptr;    // "&Abrechn."
    QPushButton* BtnVermehr = nullptr;    // "&Vermehr."
    QPushButton* BtnDrucken = nullptr;    // "Druc&ken"
    QPushButton* BtnDruckseite = nullptr; // "&Druckseite"
    QPushButton* BtnSchliessen = nullptr; // "Schließen"
    QButtonGroup* Rgartikel = nullptr;    // "Artikel -list"
    QLabel* Status = nullptr;
    ListTableModel* model() const { return m_model; }

    void FormActivate();
    void reread();
    Availability availability() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void printClick(bool preview);

    TDM& m_dm;
    Prompter& m_prompter;
    StockBooking m_booking;
    StockMode m_mode = StockMode::Commission;
    ListTableModel* m_model = nullptr;
};

} // namespace hv
