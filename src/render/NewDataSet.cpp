/*
 * Sets up a new data set under a root and reports the outcome in one result. createDataSet turns
 * down a root with a store before anything is written, has the root created, and presets the
 * language setting if it has no value yet. Only a demo set goes on to open the data and draw
 * pictures.
 */
#include "render/NewDataSet.h"

#include "configurator/TdmSelectionEnvironment.h"
#include "data/ProgramRoot.h"
#include "data/Store.h"
#include "data/TDM.h"
#include "platform/Aliases.h"
#include "platform/ConfigPaths.h"
#include "platform/SettingsKey.h"
#include "render/DeliveredPictures.h"
#include "render/TypePictures.h"

#include <QDir>
#include <QFileInfo>

namespace hv {

bool dataSetConfigured() {
    return Aliases::path(QStringLiteral("diploma")).has_value();
}

NewDataSetResult createDataSet(const QString& root, bool demo, int extraArticles, Prompter& prompter) {
    NewDataSetResult r;
    const QString store = QDir(root).filePath(QStringLiteral("adatok/") + Store::fileName());
    if (QFileInfo::exists(store)) {
        r.error = QStringLiteral("Hier ist schon ein Datenbestand: %1\nEr bleibt unverändert; wählen Sie einen anderen "
                                 "Ordner.")
                      .arg(QDir::toNativeSeparators(store));
        return r;
    }
    const InitResult init = createProgramRoot(root, demo, extraArticles);
    if (!init.ok) {
        r.error = init.error;
        return r;
    }
    // Filled before the demo steps, so a result with ok false can still list loaded tables.
    r.loaded = init.loaded;
    // The program's first start shows German descriptions.
    if (auto key = SettingsKey::open(true); !key->valueExists("nyelv"))
        key->writeInteger("nyelv", 1);
    if (demo) {
        QString error;
        const auto folders = deriveProgramFolders(&error);
        if (!folders) {
            r.error = error;
            return r;
        }
        // Picture problems are gathered, not returned at once: a StoreError ends the type
        // pictures, but the delivered pictures are still attempted, and the caller gets all
        // messages, one to a line.
        QStringList errors;
        try {
            TDM dm(*folders, prompter);
            // The demo types get their pictures, drawn from their kind.
            ensureTypePictures(folders->utvonal + "icon", typeRowsOf(dm), false, &errors);
        } catch (const StoreError& e) {
            errors << e.message();
        }
        ensureDeliveredPictures(folders->utvonal, &errors);
        if (!errors.isEmpty()) {
            r.error = errors.join('\n');
            return r;
        }
    }
    r.ok = true;
    return r;
}

} // namespace hv
