/*
 * Declares a dialog page that pairs a grid and its model with a set of single-record edit
 * controls. The controls are public pointers that start as null, while the record being worked on
 * is a private Row held by value and read through currentRow(). reload() implements the pure
 * virtual of MasterPage, so the page can be reread through the base class.
 */
#pragma once

// "&Modul" page of the maintenance dialog: the articles of a module per size range, colour and opening.

#include "data/Store.h"
#include "masterdata/gui/MasterPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace hv {

// Pointers are the only use of these two classes here, so forward declarations do; Row is held by
// value and needs the full definition from data/Store.h.
class MasterGridModel;
class MasterNavigator;

class MasterModulesPage : public MasterPage {
    Q_OBJECT
public:
    MasterModulesPage(MasterPageEnv env, QWidget* parent);
    void reload() override;
    // Column 1 of the part grid follows the description language.
    void setDescriptionField(const QString& field);

    QComboBox* ModuleBox = nullptr; // "Modul neve:"
    QLabel* ModuleCode = nullptr;   // "Modulkód:"
    QLineEdit* NameSearch = nullptr;
    QLineEdit* CodeSearch = nullptr;
    QLineEdit* Bsnr = nullptr;
    QLineEdit* Min = nullptr;
    QLineEdit* Max = nullptr;
    QComboBox* Szin = nullptr;
    QComboBox* Nyitas = nullptr;
    QLineEdit* Db = nullptr;
    QLineEdit* Tsbsnr = nullptr;
    QLabel* OldNumber = nullptr;
    QPushButton* Hozzaad = nullptr;
    QPushButton* Torol = nullptr;
    QPushButton* ModulMasolas = nullptr;
    QPushButton* Import = nullptr;
    MasterNavigator* Navigator = nullptr;
    QTableView* Grid = nullptr;
    QLineEdit* OldNumberSearch = nullptr; // "Régi r. szám :"
    QLabel* FoundDescription = nullptr;
    QLineEdit* BsnrSearch = nullptr; // "BSNR :"
    QPushButton* BsnrOk = nullptr;
    QPushButton* TsbsnrOk = nullptr;
    QPushButton* Bezar = nullptr;

    MasterGridModel* model() const { return m_model; }
    // Returns a reference to the member, so a caller that keeps it sees later changes of the row;
    // foundArticle() hands out a copy.
    const Row& currentRow() const { return m_current; }
    QString foundArticle() const { return m_foundBsnr; }

    void moduleChosen(const QString& code);
    bool postCurrent();
    void addRow();
    void deleteCurrent();
    void copyFound(bool tsbsnr);
    void articleSearch(const QString& text, bool byArtikel);

private:
    void loadLists();
    void showRow(const Row& r);
    void rowChanged(int row);
    void fieldEdited(const char* field, const QVariant& value);

    MasterGridModel* m_model = nullptr;
    Row m_current;
    bool m_dirty = false;
    bool m_showing = false;
    QString m_foundBsnr;
};

} // namespace hv
