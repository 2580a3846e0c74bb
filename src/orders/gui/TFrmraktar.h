#pragma once

// Warehouse window "Lager bestand": the whole stock, searched, filtered, printed and emptied.

#include "orders/Warehouse.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTableView;

namespace hv {

class ListTableModel;

class TFrmraktar : public QDialog {
    Q_OBJECT
public:
    TFrmraktar(TDM& dm, Prompter& prompter, QWidget* parent = nullptr);

    QTableView* Grid = nullptr;
    QLineEdit* Suchen = nullptr;       // "Suchen"
    QButtonGroup* Rgartikel = nullptr; // "Artikel": "Alles", "Mehr als", "Weniger als"
    QLineEdit* Enagyobb = nullptr;     // "more than"
    QLineEdit* Ekissebb = nullptr;     // "less than"
    QPushButton* BtnSchlissen = nullptr;
    QMenuBar* MenuBar = nullptr;
    QLabel* Status = nullptr;
    ListTableModel* model() const { return m_model; }
    const QList<WarehouseLine>& lines() const { return m_lines; }

    WarehouseFilter filter() const;
    void FormActivate();
    void reread();
    void searchChanged(const QString& text);
    void nullWertClick();
    void gesamtBestandClick();
    // The password entry; replaceable for tests. Nothing when cancelled.
    std::function<std::optional<QString>()> askPassword;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Prompter& m_prompter;
    Warehouse m_warehouse;
    ListTableModel* m_model = nullptr;
    QList<WarehouseLine> m_lines;
};

} // namespace hv
