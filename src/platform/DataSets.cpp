/*
 * Finds out which data folder is in use and switches to another, with the path stored under the
 * alias "diploma" as the link between the two. currentDataSet() cuts that path into a root and a
 * six-character subfolder; useDataSet() puts another subfolder on the same root and writes the
 * alias only after the new folder has passed its checks.
 */
#include "platform/DataSets.h"

#include "platform/Aliases.h"

#include <QDir>
#include <QFileInfo>

namespace hv {

const QList<DataSetChoice>& dataSetChoices() {
    static const QList<DataSetChoice> c{{QStringLiteral("Alap (Default)"), QStringLiteral("adatok")},
                                        {QStringLiteral("Adat10"), QStringLiteral("adat10")},
                                        {QStringLiteral("Adat20"), QStringLiteral("adat20")},
                                        {QStringLiteral("Adat30"), QStringLiteral("adat30")}};
    return c;
}

int findDataSetChoice(const QString& name) {
    const QString n = name.trimmed();
    for (int i = 0; i < dataSetChoices().size(); ++i)
        if (n.compare(dataSetChoices()[i].caption, Qt::CaseInsensitive) == 0 ||
            n.compare(dataSetChoices()[i].subfolder, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<DataSetState> currentDataSet(QString* error) {
    const auto params = Aliases::parameters(QStringLiteral("diploma"));
    if (!params) {
        if (error)
            *error = QStringLiteral("Der Alias \"diploma\" fehlt in %1").arg(Aliases::filePath());
        return std::nullopt;
    }
    const QString line = params->first();
    // Five characters stand before the path, six form the subfolder, and at least one must be left
    // for the root.
    if (line.size() < 5 + 6 + 1) {
        if (error)
            *error = QStringLiteral("Der Pfad des Alias \"diploma\" ist zu kurz: %1").arg(line.mid(5));
        return std::nullopt;
    }
    DataSetState s;
    s.aliasPath = line.mid(5);
    // With the path /r/adat10 the line has 14 characters: 14 - 5 - 6 = 3 gives the root /r/, and
    // the last six give adat10. The root keeps its trailing separator, so useDataSet() can append
    // a subfolder directly.
    s.root = line.mid(5, line.size() - 5 - 6);
    s.subfolder = line.right(6);
    return s;
}

bool dataFolderHoldsData(const QString& folder) {
    // The store stands in for the catalogue file "arlista.db".
    return QFileInfo(QDir(folder).filePath(QStringLiteral("tables.sqlite"))).isFile();
}

UseResult useDataSet(int index, QString* message) {
    QString error;
    const auto cur = currentDataSet(&error);
    // A missing alias is reported before a bad index, with the text currentDataSet() left in
    // error.
    if (!cur || index < 0 || index >= dataSetChoices().size()) {
        if (message)
            *message = cur ? QStringLiteral("Unbekannter Datenbestand.") : error;
        return UseResult::Failed;
    }
    const QString target = cur->root + dataSetChoices()[index].subfolder;
    if (!QFileInfo(target).isDir() || !dataFolderHoldsData(target)) {
        if (message)
            *message = QStringLiteral("Ez a könyvtár nem létezik vagy nem tartalmaz adatokat!");
        return UseResult::NoData;
    }
    if (!Aliases::setPath(QStringLiteral("diploma"), target)) {
        if (message)
            *message = QStringLiteral("Die Alias-Konfiguration kann nicht geschrieben werden: %1").arg(Aliases::filePath());
        return UseResult::Failed;
    }
    return UseResult::Switched;
}

QString dataSetNoteFile(const QString& root) {
    return QDir(root).filePath(QStringLiteral("memor.txt"));
}

} // namespace hv
