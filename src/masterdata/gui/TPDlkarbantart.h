#pragma once

// Master-data maintenance dialog "Karbantartás": fitting types, sets, modules and module names.

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QTabWidget;

namespace hv {

class TDM;
class Prompter;
class MasterMaintenance;
class MasterTypesPage;
class MasterSetsPage;
class MasterModulesPage;
class MasterNamesPage;

class TPDlkarbantart : public QDialog {
    Q_OBJECT
public:
    TPDlkarbantart(TDM& dm, Prompter& prompter, QWidget* parent = nullptr);
    ~TPDlkarbantart() override;

    // The pages in this order: "Típus", "&Garnitur", "&Modul", "&Törzsadat"
    // (catalogue page), "Modul&név", "Profil" (profile converter page). The
    // catalogue page goes in at index 3 and the profile page at the end.
    QTabWidget* Pages = nullptr;
    void insertPage(int index, QWidget* page, const QString& caption);

    MasterTypesPage* TypesPage = nullptr;
    MasterSetsPage* SetsPage = nullptr;
    MasterModulesPage* ModulesPage = nullptr;
    MasterNamesPage* NamesPage = nullptr;
    QList<QLabel*> StatusPanels; // widths 300, 200, 50

    MasterMaintenance& service() { return *m_service; }
    // The dialog's values: the current set code and the deletion flag.
    int SetCode() const;
    int RowDeleted() const;

    // Column 1 of the module part grid in the description language.
    void setDescriptionField(const QString& field);

    // Status panel 1: the catalogue's record count.
    void refreshStatus();
    // Run when the dialog closes (the program re-applies its settings).
    std::function<void()> onClosed;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void pageShown(int index);
    void focusMoved(QWidget* now);

    TDM& m_dm;
    Prompter& m_prompter;
    std::unique_ptr<MasterMaintenance> m_service;
};

} // namespace hv
