#pragma once

// Discount window ("Rabatt"): discount groups, the loaded customer's conditions, surcharge and extra discount.
#include "sales/CustomerConditions.h"
#include "sales/DiscountGroups.h"
#include "sales/gui/Tfrmrvevok.h"

#include <QDialog>
#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTableView;

namespace hv {

class SalesRowModel;
class TDM;

class TFrmrabat : public QDialog {
    Q_OBJECT
public:
    TFrmrabat(TDM& dm, Prompter& prompter, CustomerConditions& conditions, FilePresenter presenter,
              QWidget* parent = nullptr);

    // ---- hooks ----
    std::function<void()> onFixedPrices; // "Bearbeiten": the fixed-price window; disabled while unset
    std::function<void()> afterClose;    // the order window recomputes its prices
    // The customer pick dialog; replaced by tests.
    std::function<std::optional<Tfrmrvevok::Pick>()> pickCustomer;

    // ---- controls ----
    QLabel* LName = nullptr;        // the loaded customer's name
    QPushButton* BtnSort = nullptr; // "Sortierung"
    QTableView* DBGrid = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnFixed = nullptr;    // "Bearbeiten"
    QPushButton* BtnStandard = nullptr; // "Standardwert"
    QCheckBox* ChkFilter = nullptr;     // "Filter"
    QPushButton* BtnLoad = nullptr;     // "Einlesen"
    QLineEdit* ESurcharge = nullptr;    // "Zuschlag  (MTZ)"
    QLineEdit* EExtra = nullptr;        // "Extra Rabatt:"
    QTableView* FixedGrid = nullptr;    // K005.db
    QGroupBox* BoxNewGroup = nullptr;   // "Neue Gruppe"
    QLineEdit* ECode = nullptr;
    QLineEdit* EName = nullptr;
    QLineEdit* EAlias = nullptr;
    QPushButton *BtnNewOK = nullptr, *BtnNewCancel = nullptr, *BtnNewDelete = nullptr;
    QMenuBar* MenuBar = nullptr;
    QAction *ActSave = nullptr, *ActImport = nullptr, *ActExport = nullptr, *ActNewGroup = nullptr;

    SalesRowModel* model() const { return m_model; }
    SalesRowModel* fixedModel() const { return m_fixed; }
    bool codeOrder() const { return m_order == DiscountGroups::Order::Code; }

    // ---- events ----
    void reload();
    void sortClick();
    void filterClick(bool on);
    void standardClick();
    void loadClick();
    void saveForCustomerClick();
    void exportClick();
    void importClick();
    void newGroupClick();
    void newGroupOK();
    void newGroupCancel();
    void newGroupDelete();
    void percentDoubleClick(QLineEdit* field);
    void percentLeft(QLineEdit* field);

    void done(int r) override; // closing copies the discounts into the mirror groups

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setMainButtons(bool on);
    void showPercents();

    TDM& m_dm;
    Prompter& m_prompter;
    DiscountGroups m_groups;
    CustomerConditions& m_conditions;
    FilePresenter m_presenter;
    SalesRowModel* m_model = nullptr;
    SalesRowModel* m_fixed = nullptr;
    DiscountGroups::Order m_order = DiscountGroups::Order::Code;
};

} // namespace hv
