#pragma once

// Save dialog for the order list ("Speichern"): new order for a customer, or over the reopened order.
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolButton;
class QWidget;

namespace hv {

class BarPrompter;
class Prompter;
class SalesRowModel;
class SavedOrders;
class TDM;

class Tfrmmentes : public QDialog {
    Q_OBJECT
public:
    Tfrmmentes(TDM& dm, Prompter& prompter, SavedOrders& orders, QWidget* parent = nullptr);
    ~Tfrmmentes() override;

    QLineEdit* SearchCode = nullptr; // "Keresés vevőkód szereint"
    QLineEdit* SearchName = nullptr; // "Keresés név szerint"
    QTableView* DBGrid = nullptr;    // "Kunde Nr.", "Kunde Name"
    QToolButton *NavFirst = nullptr, *NavPrior = nullptr, *NavNext = nullptr, *NavLast = nullptr;
    QPushButton* BtnSave = nullptr;   // "&Speichern"
    QPushButton* BtnSaveAs = nullptr; // "Speichern As.."
    QPushButton* BtnCancel = nullptr; // "Abrechen"
    QWidget* Notice = nullptr;        // the overwrite notice
    QLabel* lszam = nullptr;          // order number of the reopened order
    QLabel* Lvevo = nullptr;          // its customer
    QProgressBar* Progress = nullptr;
    QStatusBar* Status = nullptr;
    SalesRowModel* model() const { return m_model; }

    void saveClick();
    void saveAsClick();
    // The opened order's number and customer for the notice labels.
    void setOpenedLabels(const QString& number, const QString& customer);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void reload(bool byName);
    void search(bool byName, const QString& text);
    void applyMode();

    TDM& m_dm;
    std::unique_ptr<BarPrompter> m_prompter;
    SavedOrders& m_orders;
    SalesRowModel* m_model = nullptr;
};

} // namespace hv
