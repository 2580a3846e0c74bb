#pragma once

#include "platform/Aliases.h"

#include <QChar>
#include <QString>

namespace hv {

class TDM;
class Prompter;
class SettingsModel;   // session/SettingsModel.h: state of the settings window
class SelectionModel;  // configurator/SelectionModel.h: state of the set selection dialog
class OrderCollection; // orders/OrderCollection.h: the order collection services and flags

// Values the main window holds for every other window, and the models that
// other windows read directly (the old program read the controls of other
// forms; here they read these models).
struct AppContext {
    TDM* dm = nullptr;
    Prompter* prompter = nullptr;
    ProgramFolders folders;          // utvonal, DataSubfolder, WorkSubfolder
    int UiEdition = 2;
    QChar DecimalText = QChar('.');
    QString LocalBackupFolder;
    bool StartupDone = false;
    int LastPant = 0;

    SettingsModel* settings = nullptr;
    SelectionModel* selection = nullptr;
    OrderCollection* orders = nullptr;

    // Working folder of the old program (grid layout files, notes): the program root.
    QString workingFolder() const { return folders.utvonal; }
};

} // namespace hv
