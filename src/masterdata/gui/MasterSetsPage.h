#pragma once

// "&Garnitur" page of the maintenance dialog: the modules that make up the set of a type, hinge kind and material.

#include "data/Store.h"
#include "masterdata/gui/MasterNavigator.h"
#include "masterdata/gui/MasterPage.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace hv {

class MasterGridModel;

class MasterSetsPage : public MasterPage {
    Q_OBJECT
public:
    MasterSetsPage(MasterPageEnv env, QWidget* parent);
    void reload() override;
    // The type box takes the focus when the page is shown.
    void enterPage();

    QComboBox* TypeBox = nullptr;     // type names, storing the code in Kod
    QComboBox* MaterialBox = nullptr; // "Műanyag" ...
    QComboBox* HingeBox = nullptr;    // "Normál" ...
    QPushButton* Masol = nullptr;
    QPushButton* Import = nullptr;
    QLineEdit* NameSearch = nullptr;
    QLineEdit* CodeSearch = nullptr;
    QComboBox* GearBox = nullptr;
    QPushButton* Hozzaad = nullptr;
    QComboBox* ModuleBox = nullptr;
    QComboBox* SizeBox = nullptr; // "Méretfüggőség"
    QLineEdit* Darabszam = nullptr;
    MasterNavigator* Navigator = nullptr;
    QTableView* Grid = nullptr;
    QPushButton* Bezar = nullptr;

    MasterGridModel* model() const { return m_model; }
    const Row& currentRow() const { return m_current; }
    bool editing() const { return m_dirty; }

    // Events, as the controls forward them.
    void setChoiceChanged();
    void sizeChosen(int index);
    void gearChosen(const QString& text);
    void moduleChosen(int index);
    void quantityEdited(const QString& text);
    void searchEdited(const QString& text, bool byName);
    bool postCurrent();
    void cancelCurrent();
    void addRow();
    void deleteCurrent();

private:
    void loadTypes();
    void loadModules();
    void showRow(const Row& r);
    void rowChanged(int row);
    void navigate(MasterNavigator::Action a);

    MasterGridModel* m_model = nullptr;
    Row m_current;
    bool m_dirty = false;
    bool m_showing = false;
};

} // namespace hv
