#pragma once
// Article group selection by up to three conditions, printed as a priced list.

#include "sales/GroupSelection.h"

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace hv {

struct AppContext;
class PanelPrompter;
class SelectionResultModel;

// "Artikel-Grupp auswahlen": catalogue articles of the product groups selected
// by up to three conditions (field, comparison, value, and the logic word
// between them), shown in a grid, and printed or previewed with the order
// report's layout through the partial summary.
class TFrmsql : public QDialog {
    Q_OBJECT
public:
    TFrmsql(AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmsql() override;

    // ---- controls ----
    struct ConditionRow {
        QComboBox* field = nullptr;
        QComboBox* op = nullptr;
        QLineEdit* value = nullptr;
        QLineEdit* current = nullptr; // the chosen field of the current article
    };
    std::array<ConditionRow, 3> rows;
    std::array<QComboBox*, 2> logic{}; // before rows 2 and 3
    QTableView* Grid = nullptr;
    QPushButton *BtnSelect = nullptr, *BtnDrucken = nullptr, *BtnDruckseite = nullptr, *BtnAbrechen = nullptr;
    QLabel* panel(int i) const { return m_panels.value(i); }
    SelectionResultModel* result() const { return m_model; }

    // Replaces print and preview (tests); by default the report engine's.
    std::function<bool(const PreparedReport&, bool preview)> output;

    // ---- events, public for tests ----
    void FormShow();
    void selectClick();            // "Select"
    void printClick(bool preview); // "Drucken" / "Druckseite"
    SelectionConditions conditions() const;
    SelectionLogics logics() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void showCurrentFields();

    AppContext& m_ctx;
    std::unique_ptr<PanelPrompter> m_prompter;
    std::unique_ptr<GroupSelection> m_selection;
    SelectionResultModel* m_model = nullptr;
    QFrame* m_progressPanel = nullptr;
    QLabel* m_progressCaption = nullptr;
    QProgressBar* m_progress = nullptr;
    QList<QLabel*> m_panels;
};

} // namespace hv
