#pragma once

// "Típus" page of the maintenance dialog: the fitting types with their size limits.

#include "masterdata/gui/MasterNavigator.h"
#include "masterdata/gui/MasterPage.h"

class QPushButton;
class QTableView;

namespace hv {

class MasterGridModel;

class MasterTypesPage : public MasterPage {
    Q_OBJECT
public:
    MasterTypesPage(MasterPageEnv env, QWidget* parent);
    void reload() override;

    QTableView* Grid = nullptr;
    MasterNavigator* Navigator = nullptr;
    QPushButton* Rendezes = nullptr; // "Sorszám rendezés"
    QPushButton* Import = nullptr;
    QPushButton* Bezar = nullptr;
    MasterGridModel* model() const { return m_model; }

    // Type codes in the order the grid lists them.
    QList<int> listedTypeCodes() const;

private:
    void navigate(MasterNavigator::Action a);
    MasterGridModel* m_model = nullptr;
};

} // namespace hv
