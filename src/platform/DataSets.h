#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace hv {

// The data sets a program root can hold side by side: six-character data
// subfolders of the root. The alias "diploma" names the one in use.
struct DataSetChoice {
    QString caption;   // shown to the user
    QString subfolder; // six characters
};

const QList<DataSetChoice>& dataSetChoices(); // "Alap (Default)"/adatok, "Adat10"/adat10, ...

// By caption or subfolder, without regard to case; -1 when unknown.
int findDataSetChoice(const QString& name);

struct DataSetState {
    QString aliasPath;   // the path of "diploma" as stored
    QString root;        // cut by position as the main program cuts it
    QString subfolder;   // the data set in use
};
// Empty when the alias configuration lacks "diploma" or its path is too short.
std::optional<DataSetState> currentDataSet(QString* error = nullptr);

// Whether a data folder holds a catalogue (our store with its tables).
bool dataFolderHoldsData(const QString& folder);

// Points "diploma" at root + subfolder of choice `index`. The configuration
// changes only when that folder holds data; otherwise *message gets the
// refusal text and the previous data set stays.
enum class UseResult { Switched, NoData, Failed };
UseResult useDataSet(int index, QString* message = nullptr);

// The user's note kept beside the selector ("memor.txt" in the root).
QString dataSetNoteFile(const QString& root);

} // namespace hv
