/*
 * Reads and writes alias sections in an INI file and cuts the program's folders out of the stored
 * paths. Each call opens the file anew, so nothing is cached between calls. Access by alias goes
 * through findGroup, and deriveProgramFolders relies on parameters() putting the PATH line first.
 */
#include "platform/Aliases.h"

#include "platform/ConfigPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace hv {

QString Aliases::filePath() { return QDir(configFolder()).filePath("aliases.cfg"); }

// Returns the section name as it is spelled in the file, because that spelling is needed to open
// the group. An empty result means no match.
static QString findGroup(QSettings& s, const QString& alias) {
    for (const QString& g : s.childGroups())
        if (g.compare(alias, Qt::CaseInsensitive) == 0)
            return g;
    return {};
}

std::optional<QStringList> Aliases::parameters(const QString& alias) {
    if (!QFileInfo::exists(filePath()))
        return std::nullopt;
    QSettings s(filePath(), QSettings::IniFormat);
    const QString g = findGroup(s, alias);
    if (g.isEmpty())
        return std::nullopt;
    s.beginGroup(g);
    QStringList lines;
    // The key is remembered in its own spelling. If several spellings of PATH exist, the last one
    // listed wins and the others follow as ordinary lines.
    QString pathKey;
    for (const QString& key : s.childKeys())
        if (key.compare("PATH", Qt::CaseInsensitive) == 0)
            pathKey = key;
    if (pathKey.isEmpty())
        return std::nullopt;
    lines << QStringLiteral("PATH=") + s.value(pathKey).toString();
    for (const QString& key : s.childKeys())
        if (key != pathKey)
            lines << key + '=' + s.value(key).toString();
    return lines;
}

std::optional<QString> Aliases::path(const QString& alias) {
    const auto p = parameters(alias);
    if (!p)
        return std::nullopt;
    return p->first().mid(5);
}

bool Aliases::setPath(const QString& alias, const QString& path) {
    QSettings s(filePath(), QSettings::IniFormat);
    QString g = findGroup(s, alias);
    if (g.isEmpty())
        g = alias;
    s.setValue(g + "/PATH", path);
    // Writes at once, so that status() can already report a failed write.
    s.sync();
    return s.status() == QSettings::NoError;
}

QString Aliases::server(const QString& alias) {
    if (!QFileInfo::exists(filePath()))
        return {};
    QSettings s(filePath(), QSettings::IniFormat);
    const QString g = findGroup(s, alias);
    if (g.isEmpty())
        return {};
    s.beginGroup(g);
    for (const QString& key : s.childKeys())
        if (key.compare("SERVER", Qt::CaseInsensitive) == 0)
            return s.value(key).toString().trimmed();
    return {};
}

bool Aliases::setServer(const QString& alias, const QString& uri) {
    QSettings s(filePath(), QSettings::IniFormat);
    QString g = findGroup(s, alias);
    if (g.isEmpty())
        g = alias;
    s.beginGroup(g);
    // Removes every spelling of the key first, so that an old "server" cannot remain beside the
    // new "SERVER".
    for (const QString& key : s.childKeys())
        if (key.compare("SERVER", Qt::CaseInsensitive) == 0)
            s.remove(key);
    if (!uri.isEmpty())
        s.setValue("SERVER", uri);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

QStringList Aliases::names() {
    QSettings s(filePath(), QSettings::IniFormat);
    return s.childGroups();
}

std::optional<ProgramFolders> deriveProgramFolders(QString* error) {
    auto fail = [&](const QString& msg) -> std::optional<ProgramFolders> {
        if (error)
            *error = msg;
        return std::nullopt;
    };
    if (!QFileInfo::exists(Aliases::filePath()))
        return fail(QStringLiteral("Die Alias-Konfiguration fehlt: %1").arg(Aliases::filePath()));
    const auto diploma = Aliases::parameters("diploma");
    if (!diploma)
        return fail(QStringLiteral("Der Alias \"diploma\" fehlt in %1").arg(Aliases::filePath()));
    const QString line = diploma->first();
    // Five characters for "PATH=", six for the subfolder and at least one for the root.
    if (line.size() < 5 + 6 + 1)
        return fail(QStringLiteral("Der Pfad des Alias \"diploma\" ist zu kurz: %1").arg(line.mid(5)));
    ProgramFolders f;
    // "PATH=/srv/hv/adatok" has 19 characters: the last six give "adatok", and the 8 from position
    // 5 give "/srv/hv/". The path must therefore end in a six-character folder name without a
    // trailing separator.
    f.DataSubfolder = line.right(6);
    f.utvonal = line.mid(5, line.size() - 5 - 6);
    const auto data = Aliases::parameters("data");
    // A missing "data" alias is no error; the work folder is then the data folder.
    f.WorkSubfolder = data ? data->first().right(6) : f.DataSubfolder;
    f.server = Aliases::server("diploma");
    return f;
}

bool writeStandardAliases(const QString& root, const QString& dataSubfolder) {
    QString r = QDir(root).absolutePath();
    // absolutePath() drops a trailing slash except for the root folder "/", which must not get a
    // second one.
    if (!r.endsWith('/'))
        r += '/';
    // Stops at the first failure, and aliases written before it stay. The subfolder needs six
    // characters for deriveProgramFolders to cut it out again.
    return Aliases::setPath("diploma", r + dataSubfolder) && Aliases::setPath("data", r + dataSubfolder) &&
           Aliases::setPath("preis", r + "preis");
}

} // namespace hv
