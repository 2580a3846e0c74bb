#pragma once

// Customer list and editor ("Kunden"): entry, search as you type, export and import.
#include "sales/Customers.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

namespace hv {

class BarPrompter;
class SalesRowModel;
class TDM;

class TFrmvevok : public QDialog {
    Q_OBJECT
public:
    TFrmvevok(TDM& dm, Prompter& prompter, FilePresenter presenter, QWidget* parent = nullptr);
    ~TFrmvevok() override;

    // The edit fields, in entry order: Vevokod, Vevonev, Isz, Varos, Utca, Tel, Fax.
    QList<QLineEdit*> fields;
    QLineEdit* field(const QString& name) const;
    QTableView* DBGrid = nullptr;
    QLineEdit* SearchCode = nullptr; // "Suchen": "Kunde Nr."
    QLineEdit* SearchName = nullptr; // "Suchen": "Name"
    QToolButton *NavFirst = nullptr, *NavPrior = nullptr, *NavNext = nullptr, *NavLast = nullptr, *NavEdit = nullptr,
                *NavPost = nullptr, *NavCancel = nullptr;
    QPushButton* BtnNew = nullptr;    // "&Neu Kund."
    QPushButton* BtnDelete = nullptr; // "&Lösch."
    QPushButton* BtnExport = nullptr; // "Excel exp"
    QPushButton* BtnImport = nullptr; // "Import"
    QPushButton* BtnClose = nullptr;  // "&Schließen"
    QProgressBar* Progress = nullptr;

    SalesRowModel* model() const { return m_model; }
    // The current customer's row (-1: none); while a new customer is being entered, -1.
    int currentRow() const;
    bool inserting() const { return m_inserting; }

    // ---- events ----
    void reload(const QString& selectCode = {});
    bool post(); // stores the pending entry; false (after the message) when refused
    void cancelEntry();
    void newClick();
    void deleteClick();
    void exportClick();
    void importClick();
    void searchCodeChanged(const QString& text);
    void searchNameChanged(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

public:
    void reject() override; // a pending entry is stored first

private:
    void selectRow(int row);
    void showCurrent();
    QVariantHash entered() const;

    TDM& m_dm;
    std::unique_ptr<BarPrompter> m_prompter;
    std::unique_ptr<Customers> m_customers;
    FilePresenter m_presenter;
    SalesRowModel* m_model = nullptr;
    Customers::Order m_order = Customers::Order::Code;
    bool m_dirty = false;
    bool m_inserting = false;
    bool m_syncing = false;
    int m_shownRow = -1;
};

} // namespace hv
