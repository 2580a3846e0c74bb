#pragma once

// Module printing dialog "Modul drucken": the module rows of one module or of all, printed or previewed.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace hv {

class TDM;
class Prompter;

class Tfrmmodulnyomtat : public QDialog {
    Q_OBJECT
public:
    Tfrmmodulnyomtat(TDM& dm, Prompter& prompter, QWidget* parent = nullptr);

    QComboBox* ModuleBox = nullptr; // stores the code in Modulkod
    QCheckBox* Filter = nullptr;
    QPushButton* Drucken = nullptr;
    QPushButton* Druckseite = nullptr;
    QPushButton* Abrechen = nullptr;

    // The rows the report runs over: one module with "Filter", else all.
    std::optional<QString> moduleFilter() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void print(bool preview);

    TDM& m_dm;
    Prompter& m_prompter;
};

} // namespace hv
