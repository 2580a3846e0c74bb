#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace hv {

// Stand-in for the database engine's alias configuration: "aliases.cfg" in
// the configuration folder, one INI section per alias with a PATH= line.
// Alias names are compared without regard to case.
class Aliases {
public:
    static QString filePath();

    // The parameter lines of an alias ("PATH=..." first), as the engine lists them.
    static std::optional<QStringList> parameters(const QString& alias);
    static std::optional<QString> path(const QString& alias);
    static bool setPath(const QString& alias, const QString& path);
    // The SERVER= line: a libpq address (postgresql://...) whose database holds the
    // tables instead of the data folder. Empty when the alias has none.
    static QString server(const QString& alias);
    // Writes SERVER=, or removes it for an empty address.
    static bool setServer(const QString& alias, const QString& uri);
    static QStringList names();
};

// Folders derived from the alias paths by position, as the old program did:
// the program root is the "diploma" path line without "PATH=" and without its
// last six characters; the data subfolder is those six characters.
struct ProgramFolders {
    QString utvonal;       // program root, ends with a separator
    QString DataSubfolder; // six characters, e.g. "adatok"
    QString WorkSubfolder; // last six characters of the "data" alias path
    QString server;        // SERVER= of "diploma": the tables live on that database server

    QString dataFolder() const { return utvonal + DataSubfolder; }
    QString workFolder() const { return utvonal + WorkSubfolder; }
};

// Fails with a message naming the configuration file when an alias is missing
// or its path is too short to be cut.
std::optional<ProgramFolders> deriveProgramFolders(QString* error = nullptr);

// Writes aliases "diploma", "data" and "preis" for a program root.
bool writeStandardAliases(const QString& root, const QString& dataSubfolder = QStringLiteral("adatok"));

} // namespace hv
