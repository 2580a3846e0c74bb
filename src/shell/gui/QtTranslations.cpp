/*
 * Sets the application's name and version and loads Qt's own translations for the stored language
 * number, where 0 selects "hu", 2 selects "sr" and other values "de".
 */
#include "shell/gui/QtTranslations.h"

#include "platform/SettingsKey.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <vector>

namespace hv {

namespace {

// Qt does not take ownership of an installed translator, so this list keeps it alive until the
// language changes.
std::vector<std::unique_ptr<QTranslator>>& installed() {
    static std::vector<std::unique_ptr<QTranslator>> list;
    return list;
}

QString localeName(int language) {
    switch (language) {
    case 0:
        return QStringLiteral("hu");
    case 2:
        return QStringLiteral("sr");
    default:
        return QStringLiteral("de");
    }
}

} // namespace

void setUpApplicationIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("viradadoz"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HV_VERSION));
}

QString qtCatalogueFor(int language) {
    return QStringLiteral("qtbase_") + localeName(language);
}

bool installQtTranslations(int language) {
    // Taking out the previous translator first keeps repeated calls from stacking catalogues.
    for (auto& t : installed())
        QCoreApplication::removeTranslator(t.get());
    installed().clear();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QStringList names{qtCatalogueFor(language)};
    // For language 2 the German catalogue is the second choice, used if the first does not load.
    if (language == 2)
        names << qtCatalogueFor(1);
    for (const QString& name : names) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator.get());
            installed().push_back(std::move(translator));
            return true;
        }
    }
    return false;
}

// A missing key, a missing value and a number outside 0 to 2 all give 1; a stored 5, for example,
// is read as 1.
int storedDescriptionLanguage() {
    const auto key = SettingsKey::open(false);
    const int language = key ? key->readInteger(QStringLiteral("nyelv")).value_or(1) : 1;
    return language >= 0 && language <= 2 ? language : 1;
}

} // namespace hv
