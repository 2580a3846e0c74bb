#pragma once
// Manual article list: typed or read from a workbook, copied into the partial summary.

#include "sales/ManualList.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace hv {

class ManualGridModel;
class PanelPrompter;

// "Aru  bevétel": the manual list manual.db in a grid, the check and import
// of the workbook text\manual, the error list, and the copy into the partial
// summary converted between pieces, packs and cartons.
class TFrmmanual : public QDialog {
    Q_OBJECT
public:
    TFrmmanual(TDM& dm, Prompter& prompter, QWidget* parent = nullptr);
    ~TFrmmanual() override;

    ManualList& list() { return m_list; }

    // ---- controls ----
    QTableView* Grid = nullptr;
    QRadioButton *RbDarab = nullptr, *RbKarton = nullptr, *RbKod = nullptr; // "Mennyiség"
    QRadioButton *RbPlus = nullptr, *RbMinus = nullptr;                     // "Módosítás"
    QRadioButton *RbPG = nullptr, *RbWG = nullptr;                          // "Szűrés"
    QComboBox *CbPG = nullptr, *CbWG = nullptr;
    QCheckBox* CbRuvo = nullptr;
    QPushButton *BtnMasolas = nullptr, *BtnTorol = nullptr, *BtnImport = nullptr, *BtnCheck = nullptr,
                *BtnSaveErrors = nullptr, *BtnClose = nullptr;
    QListWidget* ErrorList = nullptr;
    QLabel* panel(int i) const { return m_panels.value(i); }
    QProgressBar* Progress = nullptr;

    // ---- events, public for tests ----
    void FormShow();            // opening the window
    void copyClick();           // "Másolás"
    void clearClick();          // "&Töröl"
    void importClick();         // "Importálás"
    void checkClick();          // "Ellenörzés"
    void saveErrorsClick();     // "Hibajegyzék mentés"
    void filterChoice(bool wg); // "Szűrés"
    ManualCopyOptions copyOptions() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void showCount();
    void showErrors();

    ManualList m_list;
    std::unique_ptr<PanelPrompter> m_prompter;
    ManualGridModel* m_model = nullptr;
    QFrame* m_progressPanel = nullptr;
    QLabel* m_progressCaption = nullptr;
    QList<QLabel*> m_panels;
};

} // namespace hv
