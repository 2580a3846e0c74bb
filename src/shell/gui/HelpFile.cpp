#include "shell/gui/HelpFile.h"

#include "platform/ConfigPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QWidget>

static void initHelpResource() {
    Q_INIT_RESOURCE(mainhelp);
}

namespace hv {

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
    QDirIterator it(QStringLiteral(":/viradadoz/help"), QDir::Files);
    while (it.hasNext()) {
        const QString page = it.next();
        const QString out = joinPath(cacheFolder, "help/" + QFileInfo(page).fileName());
        QFile::remove(out);
        if (!QFile::copy(page, out))
            return {};
        QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return QFileInfo(target).isFile() ? target : QString();
}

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

QString windowClassName(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()).section("::", -1);
}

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
