#pragma once

#include <QString>

namespace hv {

// Program name and version for Qt. No display name is set: Qt would append it
// to every window title, and the titles are the windows' own captions.
void setUpApplicationIdentity();

// Qt's own texts (print, file and Yes/No dialogs) in the description
// language: 0 Hungarian, 1 German, 2 Serbian (German where Qt has no Serbian
// catalogue, as the captions are German). Loaded from Qt's translations
// folder; replaces catalogues installed before. False when none was found.
bool installQtTranslations(int language);

// The description language the settings key holds ("nyelv"), German when unset.
int storedDescriptionLanguage();

// Catalogue name for a language ("qtbase_de").
QString qtCatalogueFor(int language);

} // namespace hv
