#pragma once

#include <QString>
#include <QStringList>
#include "platform/ConfigPaths.h" // defaultProgramRoot(): where a new data set goes by default

namespace hv {

class Prompter;

// A new program root for a first start or `init`: folders, aliases, store,
// the demo data set when asked for, and the pictures it ships with.
struct NewDataSetResult {
    bool ok = false;
    QString error;
    QStringList loaded; // "table: rows"
};

// True when the alias configuration names a data folder ("diploma"); whether
// that folder holds a store is the start-up's own check.
bool dataSetConfigured();

// Refuses a root that already holds a data set: nothing there is overwritten.
NewDataSetResult createDataSet(const QString& root, bool demo, int extraArticles, Prompter& prompter);

} // namespace hv
