/*
 * Finds the manual, maps windows to its pages and judges whether a browser can show them. The
 * manual comes from the first folder that has one, or is unpacked from the Qt resource. The page
 * lookups all rest on the table in helpPages(), and helpPageForWidget() climbs from a widget
 * through its parents until the table knows one of them.
 */
#include "shell/gui/HelpFile.h"

#include "platform/ConfigPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside hv.
static void initHelpResource() {
    Q_INIT_RESOURCE(mainhelp);
}

namespace hv {

// Candidates are tried in order and the first existing index file wins, with the program root in
// front of the folders around the executable. The result is empty when the built-in copy cannot be
// written out.
QString locateHelpFile(const QString& programRoot, const QString& cacheFolder) {
    const QString appDir = QCoreApplication::applicationDirPath();
    QStringList candidates{joinPath(appDir, "help/index.html"), joinPath(appDir, "../share/viradadoz/help/index.html"),
                           joinPath(appDir, "../help/index.html")};
    if (!programRoot.isEmpty())
        candidates.prepend(joinPath(programRoot, "help/index.html"));
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile())
            return QFileInfo(c).absoluteFilePath();

    // The built-in copy: every page, so that links between them work.
    initHelpResource();
    const QString target = joinPath(cacheFolder, "help/index.html");
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Without the Subdirectories flag only pages directly in the resource folder are visited,
    // which is why the bare file name is enough for the target.
    QDirIterator it(QStringLiteral(":/viradadoz/help"), QDir::Files);
    while (it.hasNext()) {
        const QString page = it.next();
        const QString out = joinPath(cacheFolder, "help/" + QFileInfo(page).fileName());
        // QFile::copy does not overwrite, so a page from an earlier run has to go first. This also
        // refreshes the cached manual each time.
        QFile::remove(out);
        if (!QFile::copy(page, out))
            return {};
        // Files copied out of a Qt resource are read-only; write permission for the owner lets the
        // next run replace them.
        QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return QFileInfo(target).isFile() ? target : QString();
}

// Keys must match the class or object name exactly, including case. A value may carry an anchor,
// as in "kunden.html#rabatt", so it is not always a plain file name.
static const QList<QPair<QString, QString>>& helpPages() {
    static const QList<QPair<QString, QString>> pages{
        {"TFrmdovudivov", "index.html"},
        {"Tfrmkival", "fenster.html"},
        {"TFrmkigyujt", "auftrag.html"},
        {"TFrmmegj", "drucken.html#hinweise"},
        {"TFrmbeallit", "einstellungen.html"},
        {"TFrmvevok", "kunden.html"},
        {"Tfrmrvevok", "kunden.html#auswahl"},
        {"TFrmrabat", "kunden.html#rabatt"},
        {"TFrmfix", "kunden.html#fixpreise"},
        {"Tfrmmentes", "auftraege.html#speichern"},
        {"TFrmmegnyit", "auftraege.html"},
        {"TPasswordDlg", "stammdaten.html#kennwort"},
        {"TPDlkarbantart", "stammdaten.html"},
        {"Tfrmgmasol", "stammdaten.html#kopieren"},
        {"Tfrmmasolmod", "stammdaten.html#kopieren"},
        {"TFrmRendezes", "stammdaten.html#reihenfolge"},
        {"Tfrmmodulnyomtat", "stammdaten.html#drucken"},
        {"TFrmgarnitur", "stammdaten.html#drucken"},
        {"Tfrmfrisscont", "preisliste.html"},
        {"TFrmimport", "preisliste.html#fremdartikel"},
        {"TFrmprofil", "profile.html"},
        {"TFrmprofilneve", "profile.html#namen"},
        {"Tfrmkeszlet", "lager.html"},
        {"TFrmraktar", "lager.html#bestand"},
        {"TFrmkeres", "artikel.html"},
        {"TFrmsql", "artikel.html#gruppen"},
        {"TFrmmanual", "artikel.html#warenliste"},
        {"TFrmfensterliste", "fensterliste.html"},
    };
    return pages;
}

QString helpPageFor(const QString& windowName) {
    for (const auto& p : helpPages())
        if (p.first == windowName)
            return p.second;
    return {};
}

QStringList windowsWithHelpPages() {
    QStringList names;
    for (const auto& p : helpPages())
        names << p.first;
    return names;
}

// On Unix desktops the cheap searches of the PATH come first, and a process is started only if
// they find no browser. Without xdg-open the answer is false, whatever browsers are installed.
bool helpViewerAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const auto onPath = [](const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); };
    if (!onPath(QStringLiteral("xdg-open")))
        return false;
    // $BROWSER may list several commands separated by ':'.
    for (const QString& b : qEnvironmentVariable("BROWSER").split(':', Qt::SkipEmptyParts))
        if (onPath(b.section(' ', 0, 0)))
            return true;
    for (const char* b : {"x-www-browser", "sensible-browser", "firefox", "firefox-esr", "chromium", "chromium-browser",
                          "google-chrome", "epiphany", "konqueror", "falkon", "qutebrowser", "midori"})
        if (onPath(QString::fromLatin1(b)))
            return true;
    if (onPath(QStringLiteral("xdg-mime"))) {
        QProcess p;
        p.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
        // Waits at most three seconds. Empty output means that no handler is set for HTML, so it
        // counts as no browser, just like a failed start or an error code.
        if (p.waitForFinished(3000) && p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty())
            return true;
    }
    return false;
#else
    return true;
#endif
}

// An empty name counts as missing, which fits the empty result of locateHelpFile().
QString helpNotShownText(const QString& file, bool fileMissing) {
    const QString where = QDir::toNativeSeparators(file);
    if (fileMissing || file.isEmpty())
        return QStringLiteral("Die Hilfe kann nicht geöffnet werden: die Datei %1 fehlt.").arg(where);
    return QStringLiteral("Die Hilfe kann nicht angezeigt werden: es lässt sich kein Web-Browser starten.\n"
                          "Das Handbuch ist die Datei\n%1\nÖffnen Sie sie mit einem Browser.")
        .arg(where);
}

// "hv::TFrmvevok" becomes "TFrmvevok"; a name without "::" stays whole. `w` must not be null.
QString windowClassName(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()).section("::", -1);
}

// At each level the class is tried before the object name, and a child's match beats its parent's.
// A plain QLineEdit inside TFrmvevok has no entry, so the climb ends at "kunden.html". For null
// the loop does not run and the index is returned.
QString helpPageForWidget(const QWidget* widget) {
    // Windows are known by their class (TFrmvevok) or their object name.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QString page = helpPageFor(windowClassName(w));
        if (page.isEmpty())
            page = helpPageFor(w->objectName());
        if (!page.isEmpty())
            return page;
    }
    return QStringLiteral("index.html");
}

} // namespace hv
