/*
 * Builds the main menu and the tool bar from one static table, so an entry's caption, place, hint
 * and icon are changed in a single row. buildMenu() turns each row into a QAction, files it in
 * m_actions under its object name and hangs it in the menu tree. buildToolBar() then picks the
 * same actions out of m_actions, so it has to run after buildMenu(). Every action starts disabled
 * and hands its object name to runCommand() when triggered.
 */
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/TFrmdovudivovEntries.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <functional>

namespace hv {

// Menu path, caption, shortcut, tool bar hint and icon of every entry, in menu
// order. The tool bar shows the entries with a hint, in this order.
const QList<MainMenuEntry>& mainMenuEntries() {
    using SP = QStyle::StandardPixmap;
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid. Rows that stop early take the struct's defaults: no theme icon and no separator.
    // Text fields without content must be "" and not null, because buildMenu() and buildToolBar()
    // read their first character without a check.
    static const QList<MainMenuEntry> e{
        {"actGarnitur", "Auftrag/Zustande", "Garnitur", "Ctrl+G", "Garnitur zustande", true, 0, "window-new",
         SP::SP_FileDialogNewFolder},
        {"actArtikel", "Auftrag/Zustande", "Artikel", "Ctrl+A", "Artikel hinzufügen", true, 0, "list-add",
         SP::SP_FileDialogListView},
        {"actFensterliste", "Auftrag", "Fensterliste einlesen...", "", "", true, 0},
        {"actDrucken", "Auftrag", "Drucken", "", "Artikellist drucken", false, 1, "document-print",
         SP::SP_DialogSaveButton},
        {"actDruckSeite", "Auftrag", "Druck-seite", "", "Druck seit", false, 2, "document-print-preview",
         SP::SP_FileDialogContentsView},
        {"actEinzelPreis", "Auftrag/Preisliste", "Einzel Preis", "", "Preis liste", true, 0, "edit-find",
         SP::SP_FileDialogInfoView},
        {"actArtikelGrupp", "Auftrag/Preisliste", "Artikel-Grupp auswahlen", "", "Artikel grupp auswählen", true, 0,
         "view-filter", SP::SP_FileDialogDetailedView, true},
        {"actProfilLesen", "Auftrag", "Profil datenblatt lesen", "", "", false, 0},
        {"actBeschlag", "Stammdaten", "Beschlag...", "", "Artikel stammdaten", true, 1, "document-properties",
         SP::SP_DriveHDIcon},
        {"actKunden", "Stammdaten", "Kunden", "", "Kunden stamdaten", true, 0, "user-identity", SP::SP_DirHomeIcon},
        {"actModulDrucken", "Stammdaten/Drucken", "Modul ", "", "", true, 0},
        {"actGarniturDrucken", "Stammdaten/Drucken", "Garnitur ", "", "", true, 0},
        {"actAuftragExport", "Stammdaten/Export excel", "Auftrag.db", "", "Auftrag list export (excel  table)", true, 0,
         "x-office-spreadsheet", SP::SP_DialogOpenButton, true},
        {"actStandart", "Einstellung", "Standart...", "", "Standard einstellung", true, 0, "preferences-system",
         SP::SP_FileDialogDetailedView},
        {"actRabatt", "Einstellung", "Rabatt...", "", "Rabatt angeben", true, 0, "accessories-calculator",
         SP::SP_ArrowDown},
        {"actProfilDatenblatt", "Einstellung", "Profil datenblatt...", "", "Profil datenblatt", true, 2,
         "x-office-document", SP::SP_FileIcon, true},
        {"actDrucker", "Einstellung", "Drucker..", "", "", false, 0},
        {"actSpeichern", "System", "Speichern", "", "", false, 0},
        {"actKundeAuftrage", "System/Reparieren", "Kunde/Auftrage", "", "", false, 0},
        {"actZustandeTable", "System/Reparieren", "Zustande table", "", "", false, 0},
        {"actTableStandard", "System/Reparieren", "Table standard", "", "", false, 0},
        {"actTablesExport", "System", "Tales export Excel", "", "", false, 0},
        {"actUpdateInternet", "System", "Update(Internet)", "", "Updet (Internet)", false, 0, "system-software-update",
         SP::SP_BrowserReload, true},
        {"actPreislisteGelesen", "System", "Preisliste gelesen", "", "", false, 0},
        {"actDatenAlias", "System", "Daten alias", "", "", false, 0},
        {"actInterneAktualisierung", "System", "Interne Aktualisierung", "", "", false, 0},
        {"actAlteDaten", "System", "Alte Daten importieren...", "", "", false, 0},
        {"actPvc", "Profildatenblätter", "PVC", "", "", false, 0},
        {"actHolz", "Profildatenblätter", "Holz", "", "", false, 0},
        {"actEingangstueren", "Profildatenblätter", "Eingangstüren", "", "", false, 0},
        {"actSpacer", "", "              ", "", "", false, 0},
        {"actInhalt", "Hilfe", "Inhaltsverzeichnis", "", "", false, 0},
        {"actAbout", "Hilfe", "About", "", "", false, 0},
        {"actInternetVerbindung", "Hilfe", "Internet Verbindung", "", "", false, 0},
        {"actBeenden", "", "Beenden", "Ctrl+F4", "", false, 0},
    };
    return e;
}

// Linear, case-sensitive search by object name; an unknown name gives nullptr. The result points
// into the static table, so the caller must not delete it.
const MainMenuEntry* findMainMenuEntry(const QString& objectName) {
    for (const MainMenuEntry& e : mainMenuEntries())
        if (objectName == QLatin1String(e.objectName))
            return &e;
    return nullptr;
}

// Takes the last part of the path, drops its spaces and writes "ä" as "ae": "Stammdaten/Export
// excel" gives "mnuExportexcel", "Profildatenblätter" gives "mnuProfildatenblaetter". The parent
// menus don't enter the name, so two menus with the same last part would get the same object name.
static QString menuObjectName(const QString& path) {
    QString n = path.section('/', -1);
    n.remove(' ').replace(QStringLiteral("ä"), QStringLiteral("ae"));
    return QStringLiteral("mnu") + n;
}

void TFrmdovudivov::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("Menuduzudid");
    QHash<QString, QMenu*> menus;
    // Finds the menu of a path or creates it together with its missing parents. For
    // "Auftrag/Zustande" on an empty bar it first calls itself for "Auftrag", which has no parent
    // and goes on the bar, then adds "Zustande" below it. Menus therefore appear in the order in
    // which the table first mentions them.
    std::function<QMenu*(const QString&)> menuFor = [&](const QString& path) -> QMenu* {
        if (QMenu* m = menus.value(path))
            return m;
        const QString parent = path.section('/', 0, -2);
        const QString title = path.section('/', -1);
        QMenu* m = parent.isEmpty() ? bar->addMenu(title) : menuFor(parent)->addMenu(title);
        m->setObjectName(menuObjectName(path));
        menus.insert(path, m);
        return m;
    };
    for (const MainMenuEntry& e : mainMenuEntries()) {
        QAction* a = new QAction(QString::fromUtf8(e.caption), this);
        a->setObjectName(e.objectName);
        if (*e.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        if (*e.hint)
            a->setToolTip(QString::fromUtf8(e.hint));
        a->setData(e.tag);
        // The style's standard icon steps in when the icon theme lacks the name. Rows without a
        // theme name get no icon at all, so their iconFallback is not looked at.
        if (*e.iconTheme)
            a->setIcon(QIcon::fromTheme(e.iconTheme, style()->standardIcon(e.iconFallback)));
        a->setEnabled(false); // until its command is attached
        // The lambda keeps its own copy of the name, since it runs long after this loop has ended.
        const QString name = a->objectName();
        connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
        m_actions.insert(name, a);
        // An empty path puts the action straight on the menu bar, as for "actSpacer" and
        // "actBeenden".
        if (*e.menuPath)
            menuFor(QString::fromUtf8(e.menuPath))->addAction(a);
        else
            bar->addAction(a);
    }
}

void TFrmdovudivov::buildToolBar() {
    // A plain child of the central widget, placed by hand instead of through addToolBar(), so the
    // main window's dock layout does not manage it. The width set below is the window's width at
    // this moment.
    m_toolBar = new QToolBar(centralWidget());
    m_toolBar->setObjectName("ToolBar1");
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setIconSize(QSize(20, 20));
    m_toolBar->setAutoFillBackground(true);
    QPalette p = m_toolBar->palette();
    p.setColor(QPalette::Window, QColor(187, 204, 217));
    p.setColor(QPalette::Button, QColor(187, 204, 217));
    m_toolBar->setPalette(p);
    m_toolBar->setGeometry(0, 0, width(), 29);
    for (const MainMenuEntry& e : mainMenuEntries()) {
        if (!*e.hint)
            continue;
        // The very action of the menu, so enabling it or changing its icon shows in both places.
        m_toolBar->addAction(m_actions.value(e.objectName));
        // With the present table this gives six buttons, a separator, three buttons, a separator,
        // three more, a separator, then "actUpdateInternet" with a separator behind it.
        if (e.separatorAfter)
            m_toolBar->addSeparator();
    }
}

} // namespace hv
