// Qt's own dialogs speak the description language; titles stay the captions.
#include "shell/gui/QtTranslations.h"

#include "platform/SettingsKey.h"
#include "support/GuiApplication.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace hv;

namespace {

TEST(QtTranslations, StandardDialogTextsFollowTheDescriptionLanguage) {
    hvtest::ensureGuiApplication();
    struct Case {
        int language;
        const char* yes; // the Yes button of a question
    };
    // Serbian has no Qt catalogue here; the German captions' language stands in.
    const Case cases[] = {{1, "&Ja"}, {0, "&Igen"}, {2, "&Ja"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(installQtTranslations(c.language))
            << qtCatalogueFor(c.language).toStdString() << " missing: install qt6-translations-l10n";
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8(c.yes));
    }
    installQtTranslations(1);
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Drucken"));
}

TEST(QtTranslations, TheLanguageComesFromTheSettingsKey) {
    hvtest::TempConfig config;
    EXPECT_EQ(storedDescriptionLanguage(), 1) << "German when nothing is stored";
    for (int language : {0, 2, 1}) {
        SettingsKey::open(true)->writeInteger(QStringLiteral("nyelv"), language);
        EXPECT_EQ(storedDescriptionLanguage(), language);
    }
    SettingsKey::open(true)->writeInteger(QStringLiteral("nyelv"), 7);
    EXPECT_EQ(storedDescriptionLanguage(), 1);
}

// Qt appends an explicitly set display name to every window title ("Daten — ...").
TEST(QtTranslations, NoDisplayNameIsAppendedToWindowTitles) {
    hvtest::ensureGuiApplication();
    setUpApplicationIdentity();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("viradadoz"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

} // namespace
