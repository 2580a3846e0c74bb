/*
 * Builds the main window and runs the commands attached to its entries. attach() stores a handler
 * under an action's name, and runCommand() looks it up, shows the work background where the entry
 * opens a window, runs the handler and then calls activate(), which takes the status texts and the
 * price list state from Startup. Closing hangs on m_closing: closeProgram() sets it, and until
 * then closeEvent() refuses. An event filter on the whole application adds F1 help and the double
 * click on the picture.
 */
#include "shell/gui/TFrmdovudivov.h"

#include "platform/Prompter.h"
#include "shell/Startup.h"
#include "shell/gui/HelpFile.h"
#include "shell/gui/TFrmdovudivovEntries.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>

namespace hv {

// Both references must outlive the window; the destructor still writes the window state through
// Startup.
TFrmdovudivov::TFrmdovudivov(AppContext& ctx, Startup& startup, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_startup(startup) {
    setObjectName("TFrmdovudivov");
    setWindowTitle(QStringLiteral("Hv-Viradadoz"));
    // No close button: the window is left through "Beenden" or the commands that end the program.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint);
    // A false result makes openHelpPage() show its message.
    openUrl = [](const QUrl& url) {
        // The desktop starter reports success even when it finds no browser for a page.
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".html")) && !helpViewerAvailable())
            return false;
        return QDesktopServices::openUrl(url);
    };

    auto* client = new QWidget(this);
    client->setObjectName("Client");
    client->setAutoFillBackground(true);
    QPalette p = client->palette();
    p.setColor(QPalette::Window, QColor(106, 53, 53));
    client->setPalette(p);
    setCentralWidget(client);

    m_image = new QLabel(client);
    m_image->setObjectName("Image1");
    m_image->setScaledContents(true);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->installEventFilter(this);
    const QString picture = m_startup.backgroundPicture();
    if (!picture.isEmpty())
        m_image->setPixmap(QPixmap(picture));

    m_pbar = new QProgressBar(client);
    m_pbar->setObjectName("pbar1");
    m_pbar->resize(150, 17);
    m_pbar->hide();

    // On the application object the filter sees events for objects of all kinds, so eventFilter()
    // must check type and receiver before it casts.
    qApp->installEventFilter(this); // F1 in every window
    buildMenu();
    buildToolBar();
    buildStatusBar();

    // attach() drops a handler whose action does not exist yet, so these calls come after the menu
    // and the bars are built.
    attach("actInhalt", [this] { openHelp(); });
    attach("actAbout", [this] { m_aboutBox.execute(this); });
    // beforeQuit is looked up at the time of the click, so it can be set after construction. It
    // runs while the window still refuses to close.
    attach("actBeenden", [this] {
        if (beforeQuit)
            beforeQuit();
        closeProgram();
    });

    // Client area 574 x 365 below the menu bar, centred on the desktop; wider
    // only when the desktop's menu font would push "Beenden" out of sight.
    resize(qMax(574, menuBar()->sizeHint().width()), menuBar()->sizeHint().height() + 365);
    if (const QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    layoutPicture();
}

TFrmdovudivov::~TFrmdovudivov() {
    m_startup.writeWindowState(isMaximized());
}

void TFrmdovudivov::buildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setObjectName("StatusBar1");
    sb->setSizeGripEnabled(false);
    struct Panel {
        const char* text;
        int width;
        Qt::Alignment align;
        bool raised;
    };
    const Panel panels[] = {{"   Viradadoz zustade program", 160, Qt::AlignLeft | Qt::AlignVCenter, false},
                            {"", 110, Qt::AlignCenter, false},
                            {"", 80, Qt::AlignCenter, false},
                            {"", 60, Qt::AlignCenter, true},
                            {"", 50, Qt::AlignCenter, false}};
    // The table order matters: the labels become Panel0 to Panel4, and activate() writes the
    // version to index 1 and the date to index 2.
    for (const Panel& pn : panels) {
        auto* l = new QLabel(QString::fromUtf8(pn.text), sb);
        l->setObjectName(QStringLiteral("Panel%1").arg(m_panels.size()));
        l->setAlignment(pn.align);
        l->setFrameStyle(QFrame::Panel | (pn.raised ? QFrame::Raised : QFrame::Sunken));
        sb->addWidget(l);
        // Applies the style's font first, as the width measured next depends on it.
        l->ensurePolished();
        // The first panel's text stays whole under larger desktop fonts.
        const int textWidth = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->frameWidth() + 8;
        // m_panels is empty on the first turn only, so just that panel may grow: a measured 190
        // gives 190, while 150 keeps the 160 of the table.
        l->setFixedWidth(m_panels.isEmpty() ? qMax(pn.width, textWidth) : pn.width);
        m_panels << l;
    }
}

QAction* TFrmdovudivov::action(const QString& objectName) const {
    return m_actions.value(objectName);
}

QStringList TFrmdovudivov::actionNames() const {
    QStringList names;
    for (const MainMenuEntry& e : mainMenuEntries())
        names << QString::fromLatin1(e.objectName);
    return names;
}

// An unknown name or an empty handler changes nothing and gives nullptr. Attaching to the same
// name again replaces the handler. "actSpacer" keeps its handler but is not enabled, and the price
// list entry also waits for its data.
QAction* TFrmdovudivov::attach(const QString& objectName, std::function<void()> handler) {
    QAction* a = action(objectName);
    if (!a || !handler)
        return nullptr;
    m_handlers.insert(objectName, std::move(handler));
    if (objectName == QLatin1String("actPreislisteGelesen"))
        updatePriceListEntry();
    else if (objectName != QLatin1String("actSpacer"))
        a->setEnabled(true);
    return a;
}

void TFrmdovudivov::updatePriceListEntry() {
    const QString name = QStringLiteral("actPreislisteGelesen");
    // Needs both a handler and a price list reported by the last successful activation. The flag
    // starts as false, so attaching alone does not enable the entry.
    action(name)->setEnabled(m_handlers.contains(name) && m_priceListAvailable);
}

// Does nothing for a name without a handler or once the program is closing. The closing flag is
// tested again after the handler, because the command itself may have ended the program.
void TFrmdovudivov::runCommand(const QString& name) {
    const auto it = m_handlers.constFind(name);
    if (it == m_handlers.constEnd() || m_closing)
        return;
    const MainMenuEntry* e = findMainMenuEntry(name);
    if (e && e->opensWindow)
        showWorkBackground();
    // A copy, because inserting into the hash could invalidate the iterator or replace the
    // function while it runs.
    const std::function<void()> handler = *it; // the command may attach others
    handler();
    // The command's window has closed: the main window is active again.
    if (!m_closing)
        activate();
}

void TFrmdovudivov::showWorkBackground() {
    if (m_workBackgroundShown)
        return;
    const QString picture = m_startup.workBackgroundPicture();
    if (!picture.isEmpty())
        m_image->setPixmap(QPixmap(picture));
    // Set even when there is no picture, so the search is not repeated before activate() clears
    // the flag.
    m_workBackgroundShown = true;
}

void TFrmdovudivov::activate() {
    // Turns away a call that arrives while another activation is still running.
    if (m_activating || m_closing)
        return;
    m_activating = true;
    m_workBackgroundShown = false;
    try {
        // If this throws, the panels and the price list flag keep their earlier values, and the
        // error is shown when there is a prompter.
        const ActivationResult r = m_startup.activate();
        m_panels[1]->setText(r.versionText);
        m_panels[2]->setText(r.dateText);
        m_priceListAvailable = r.priceListAvailable;
        updatePriceListEntry();
        // Without a value the window state stays as it is. Otherwise only the maximised bit
        // changes and the other state bits are kept.
        if (r.maximised)
            setWindowState(*r.maximised ? (windowState() | Qt::WindowMaximized)
                                        : (windowState() & ~Qt::WindowMaximized));
    } catch (const std::exception& e) {
        if (m_ctx.prompter)
            m_ctx.prompter->message(QString::fromUtf8(e.what()), Prompter::Kind::Error);
    }
    m_activating = false;
}

void TFrmdovudivov::closeProgram() {
    // Must be set before close(), because closeEvent() ignores the request without it.
    m_closing = true;
    close();
}

void TFrmdovudivov::closeEvent(QCloseEvent* e) {
    // A close request from the desktop, such as Alt+F4, ends here without effect.
    if (!m_closing) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

QRect TFrmdovudivov::imageRect(const QSize& windowSize) {
    // Fixed margins around the picture: an outer size of 600 x 500 gives 586 x 392 at 4,33.
    return QRect(4, 33, windowSize.width() - 14, windowSize.height() - 108);
}

QRect TFrmdovudivov::progressRect(const QRect& image) {
    // Uses only the size of the picture, not its position: 586 x 392 puts the bar at 193,196.
    return QRect(image.width() / 2 - 100, image.height() / 2, 150, 17);
}

void TFrmdovudivov::layoutPicture() {
    // Sizes as the outer window measures them, frame included.
    const QRect img = imageRect(frameGeometry().size());
    m_image->setGeometry(img);
    m_pbar->setGeometry(progressRect(img));
    if (m_toolBar)
        m_toolBar->setGeometry(0, 0, centralWidget()->width(), 29);
}

void TFrmdovudivov::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    layoutPicture();
}

void TFrmdovudivov::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Placed again because the frame, which layoutPicture() measures, may be known only once the
    // window is shown.
    layoutPicture();
    if (m_firstShow) {
        m_firstShow = false;
        // Queued, so the first activation runs from the event loop after the show event has been
        // handled. Later shows do not repeat it.
        QMetaObject::invokeMethod(this, &TFrmdovudivov::activate, Qt::QueuedConnection);
    }
}

bool TFrmdovudivov::eventFilter(QObject* watched, QEvent* e) {
    // A double click on the picture acts as the "actGarnitur" entry. It is swallowed even while
    // that entry is disabled.
    if (watched == m_image && e->type() == QEvent::MouseButtonDblClick) {
        QAction* a = action("actGarnitur");
        if (a && a->isEnabled())
            a->trigger();
        return true;
    }
    // F1 anywhere opens the manual's page of the window at hand.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
            // The focused control tells best which page is meant; the receiver of the key serves
            // only when nothing has the focus.
            const QWidget* at = QApplication::focusWidget();
            if (!at)
                at = static_cast<QWidget*>(watched);
            openHelpPage(helpPageForWidget(at));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TFrmdovudivov::openHelp() {
    openHelpPage(QStringLiteral("index.html"));
}

void TFrmdovudivov::openHelpPage(const QString& page) {
    // The place is looked up once and kept. An empty result is tried again on the next call, and a
    // path given through setHelpFile() skips the search.
    if (m_helpFile.isEmpty())
        m_helpFile =
            locateHelpFile(m_ctx.folders.utvonal, QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    // The help file is the index; the other pages lie beside it.
    const QString name = page.section('#', 0, 0);
    // For "kunden.html#rabatt" the name is "kunden.html", taken from the folder of the help file,
    // and "rabatt" becomes the fragment below. "index.html" stands for the help file itself,
    // whatever that file is called.
    const QString file = m_helpFile.isEmpty() || name == QLatin1String("index.html")
                             ? m_helpFile
                             : QFileInfo(m_helpFile).dir().filePath(name);
    QUrl url = QUrl::fromLocalFile(file);
    if (page.contains('#'))
        url.setFragment(page.section('#', 1));
    const bool missing = file.isEmpty() || !QFileInfo(file).isFile();
    // A missing file is not passed to openUrl() at all. Without a prompter the page is still
    // opened, but a failure stays silent.
    if ((missing || !openUrl(url)) && m_ctx.prompter)
        m_ctx.prompter->message(helpNotShownText(file, missing), Prompter::Kind::Warning);
}

} // namespace hv
