#pragma once

#include "shell/gui/TFrmabout.h"

#include <QHash>
#include <QMainWindow>
#include <QUrl>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;

namespace hv {

struct AppContext;
class Startup;

// The main window: picture, tool bar, status bar and the main menu from which
// every other window is opened. Menu entries are QActions with stable object
// names ("actGarnitur", "actArtikel", ...); an entry whose command is not
// attached stays disabled.
class TFrmdovudivov : public QMainWindow {
    Q_OBJECT
public:
    TFrmdovudivov(AppContext& ctx, Startup& startup, QWidget* parent = nullptr);
    ~TFrmdovudivov() override;

    // The entry with this object name (nullptr when there is none).
    QAction* action(const QString& objectName) const;
    QStringList actionNames() const;
    // Attaches the command of an entry and enables it. The window's work
    // background is shown first for entries that open a window, and the
    // activation runs after the command returns (a modal window closed).
    QAction* attach(const QString& objectName, std::function<void()> handler);

    // Loads the work background "icon/hatterDS.jpg" once per activation.
    void showWorkBackground();
    // Ends the program the way "Beenden" and the hand-over commands do.
    void closeProgram();

    // Run by "Beenden" before the window closes (the backup of the customer tables).
    std::function<void()> beforeQuit;
    // Opens help pages and web addresses; replaceable for tests.
    std::function<bool(const QUrl&)> openUrl;
    void setHelpFile(const QString& path) { m_helpFile = path; }
    QString helpFile() const { return m_helpFile; }

    AboutBox& aboutBox() { return m_aboutBox; }
    QLabel* image() const { return m_image; }
    QProgressBar* progressBar() const { return m_pbar; }
    QToolBar* toolBar() const { return m_toolBar; }
    QLabel* statusPanel(int i) const { return m_panels.value(i); }
    bool workBackgroundShown() const { return m_workBackgroundShown; }

    // Picture and progress bar placement for a window size.
    static QRect imageRect(const QSize& windowSize);
    static QRect progressRect(const QRect& image);

public Q_SLOTS:
    // The main window's activation: at start and after every command.
    void activate();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    // A page of the manual ("kunden.html#rabatt"); F1 in any window opens that window's page.
    void openHelpPage(const QString& page);

private:
    struct Entry;
    void buildMenu();
    void buildToolBar();
    void buildStatusBar();
    void runCommand(const QString& name);
    void updatePriceListEntry();
    void layoutPicture();
    void openHelp();

    AppContext& m_ctx;
    Startup& m_startup;
    QHash<QString, QAction*> m_actions;
    QHash<QString, std::function<void()>> m_handlers;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_image = nullptr;
    QProgressBar* m_pbar = nullptr;
    QList<QLabel*> m_panels;
    AboutBox m_aboutBox;
    QString m_helpFile;
    bool m_workBackgroundShown = false;
    bool m_closing = false;
    bool m_activating = false;
    bool m_firstShow = true;
    bool m_priceListAvailable = false;
};

} // namespace hv
