#pragma once

#include <QString>
#include <QStringList>

namespace hv {

// Folders of a program root, created by `createProgramRoot`.
const QStringList& programRootFolders(); // "adatok", "preis", "import", "ment", "icon", "text", "rabat"

// Where the delivered demo data set (one CSV per table) lives:
// $VIRADADOZ_DEMO, else next to the program (../share/viradadoz/demo), else the source tree.
QString demoDataFolder();

struct InitResult {
    bool ok = false;
    QString error;
    QStringList loaded; // "table: rows"
};

// Creates a program root with its folders, the alias configuration pointing at
// it and an empty store; with `demo` loads the demo data set; `extraArticles`
// adds that many generated catalogue articles (for measuring at scale).
InitResult createProgramRoot(const QString& root, bool demo, int extraArticles = 0);

} // namespace hv
