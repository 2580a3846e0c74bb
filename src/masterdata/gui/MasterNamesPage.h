#pragma once

// "Modul&név" page of the maintenance dialog: module codes with their Hungarian and German names.

#include "masterdata/gui/MasterNavigator.h"
#include "masterdata/gui/MasterPage.h"

class QPushButton;
class QRadioButton;
class QTableView;

namespace hv {

class MasterGridModel;

class MasterNamesPage : public MasterPage {
    Q_OBJECT
public:
    MasterNamesPage(MasterPageEnv env, QWidget* parent);
    void reload() override;

    QTableView* Grid = nullptr;
    MasterNavigator* Navigator = nullptr;
    QRadioButton* ByCode = nullptr; // "Modulkód"
    QRadioButton* ByName = nullptr; // "Modul név" (initially)
    QPushButton* Import = nullptr;
    QPushButton* Bezar = nullptr;
    MasterGridModel* model() const { return m_model; }

private:
    void navigate(MasterNavigator::Action a);
    MasterGridModel* m_model = nullptr;
};

} // namespace hv
