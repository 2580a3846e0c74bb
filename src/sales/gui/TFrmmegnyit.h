#pragma once

// Open window for stored orders ("Öffnen"): choose, open, delete or export stored orders.
#include "sales/SalesFiles.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolButton;

namespace hv {

class BarPrompter;
class CustomerConditions;
class OrderCollection;
class Prompter;
class SalesRowModel;
class SavedOrders;
class TDM;

class TFrmmegnyit : public QDialog {
    Q_OBJECT
public:
    TFrmmegnyit(TDM& dm, Prompter& prompter, SavedOrders& orders, CustomerConditions& conditions,
                FilePresenter presenter, QWidget* parent = nullptr);
    ~TFrmmegnyit() override;

    // The order window's flags are cleared on opening when it is given.
    OrderCollection* orderCollection = nullptr;
    // Browsing only ("Auftrag.db"): "Öffnen" and "&Löschen" stay disabled until the window closes.
    void setBrowseOnly(bool on);
    bool opened() const { return m_opened; } // an order was opened last time

    QComboBox* CbCustomer = nullptr; // "Vevő kiválasztása"
    QCheckBox* ChkFilter = nullptr;  // "Filter"
    QTableView* DBGrid = nullptr;    // stored orders
    QToolButton *NavFirst = nullptr, *NavPrior = nullptr, *NavNext = nullptr, *NavLast = nullptr;
    QPushButton* BtnOpen = nullptr;   // "Öffnen"
    QPushButton* BtnDelete = nullptr; // "&Löschen"
    QPushButton* BtnExport = nullptr; // "Excel exp"
    QPushButton* BtnCancel = nullptr; // "Abrechen"
    QProgressBar* Progress = nullptr;
    QStatusBar* Status = nullptr;
    SalesRowModel* model() const { return m_model; }

    void reload();
    void openClick();
    void deleteClick();
    void exportClick();
    void customerChosen();

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int currentNumber() const;

    TDM& m_dm;
    std::unique_ptr<BarPrompter> m_prompter;
    SavedOrders& m_orders;
    CustomerConditions& m_conditions;
    FilePresenter m_presenter;
    SalesRowModel* m_model = nullptr;
    bool m_opened = false;
};

} // namespace hv
