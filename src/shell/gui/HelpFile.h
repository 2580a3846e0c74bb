#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace hv {

// The manual: "help/index.html" of the program root, else the one installed
// beside the program (or in the build tree), else the copy built into the
// program (written out to `cacheFolder` so the browser can open it).
QString locateHelpFile(const QString& programRoot, const QString& cacheFolder);

// The manual's page for a window, by the window's object name ("Tfrmkival" →
// "fenster.html"); empty for a window without a page of its own.
QString helpPageFor(const QString& windowName);

// Every window the manual has a page (and a picture) for.
QStringList windowsWithHelpPages();

// Whether a web browser can be started for the manual's pages: always where
// the desktop opens pages itself; on other Unix desktops `xdg-open` and a
// browser it can hand the page to ($BROWSER, the desktop's handler for HTML or
// a known browser on the PATH).
bool helpViewerAvailable();

// The message shown when the manual cannot be shown, naming its file.
QString helpNotShownText(const QString& file, bool fileMissing);

// A widget's class without its namespace ("TFrmvevok").
QString windowClassName(const QWidget* w);

// The page for the widget that has the keyboard: the first of it and its
// parents that has a page, else the index.
QString helpPageForWidget(const QWidget* widget);

} // namespace hv
