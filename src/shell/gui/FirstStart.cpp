/*
 * Asks for consent, then for the kind of content, and creates the data set in the default program
 * root, showing the error if that fails.
 */
#include "shell/gui/FirstStart.h"

#include "platform/Aliases.h"
#include "platform/Prompter.h"
#include "render/NewDataSet.h"

#include <QDir>

namespace hv {

bool offerFirstDataSet(Prompter& prompter) {
    const QString root = defaultProgramRoot();
    if (!prompter.askYesNo(QStringLiteral("Es ist noch kein Datenbestand eingerichtet (Alias \"diploma\" in %1).\n\n"
                                          "Soll jetzt ein neuer Datenbestand in\n%2\nangelegt werden?")
                               .arg(QDir::toNativeSeparators(Aliases::filePath()), QDir::toNativeSeparators(root))))
        return false;
    // No does not cancel here: it goes on and creates an empty data set. Only the first question
    // can stop the process before anything is created.
    const bool demo = prompter.askYesNo(QStringLiteral("Mit den Beispieldaten füllen?\n\n"
                                                       "Ja: Beispieldaten zum Ausprobieren\nNein: leerer Datenbestand"));
    const NewDataSetResult r = createDataSet(root, demo, 0, prompter);
    if (!r.ok) {
        prompter.message(r.error, Prompter::Kind::Error);
        return false;
    }
    return true;
}

} // namespace hv
