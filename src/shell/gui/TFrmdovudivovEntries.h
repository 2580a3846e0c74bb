#pragma once

#include <QList>
#include <QString>
#include <QStyle>

namespace hv {

// One entry of the main menu. Entries with a hint also stand on the tool bar.
struct MainMenuEntry {
    const char* objectName;
    const char* menuPath; // "Auftrag/Zustande"; empty: an entry of the menu bar itself
    const char* caption;
    const char* shortcut;
    const char* hint;
    bool opensWindow; // shows the work background before its command
    int tag;          // 1 or 2 where the command tells two uses apart
    const char* iconTheme = "";
    QStyle::StandardPixmap iconFallback = QStyle::SP_CustomBase;
    bool separatorAfter = false; // on the tool bar
};

const QList<MainMenuEntry>& mainMenuEntries();
const MainMenuEntry* findMainMenuEntry(const QString& objectName);

} // namespace hv
