// Addresses of the hand-over commands and the update list download.
#include "platform/ScriptedPrompter.h"
#include "platform/SettingsKey.h"
#include "shell/HandOver.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

using namespace hv;

namespace {

// Qt needs an application object for its event handling, and a process may have just one, so an
// existing one is kept. QCoreApplication refers to argc and argv for as long as it lives, hence
// the static storage; the object is never deleted.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

} // namespace

TEST(HandOver, ProfilePagesByLanguageAndConfiguredAddresses) {
    hvtest::TempConfig config;
    struct Case {
        int language;
        std::optional<int> pageSet;
    };
    // Languages 0, 1 and 3 lead to page 1 and language 4 to page 2. 5 and -1 have no page, and the
    // result must then be empty.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{5, std::nullopt}, Case{-1, std::nullopt}}) {
        SCOPED_TRACE(c.language);
        const auto page = profilePage(WebAddress::ProfileHolz, c.language);
        EXPECT_EQ(page.has_value(), c.pageSet.has_value());
        if (page && c.pageSet)
            EXPECT_EQ(*page, webAddress(WebAddress::ProfileHolz, *c.pageSet));
    }
    EXPECT_NE(webAddress(WebAddress::ProfilePvc, 1), webAddress(WebAddress::ProfilePvc, 2));

    auto key = SettingsKey::open(true);
    key->writeString(webAddressValueName(WebAddress::ProfilePvc), "https://profiles.example/pvc");
    // Written out before profilePage() looks the setting up; the configured address then replaces
    // the built-in one.
    key->sync();
    EXPECT_EQ(profilePage(WebAddress::ProfilePvc, 1), QUrl("https://profiles.example/pvc"));
}

TEST(HandOver, UpdateListDownloadWritesTheFileOrSaysWhatFailed) {
    ensureApplication();
    hvtest::TempConfig config;
    {
        // The inner scope closes the file, so its content is on the disk before the download reads
        // it.
        QFile src(config.file("published.txt"));
        ASSERT_TRUE(src.open(QIODevice::WriteOnly));
        src.write("26.12.2 available\n");
    }
    const QString target = config.file("root/text/updata.txt");
    ScriptedPrompter p;
    QString opened;
    // A file URL runs the download without a network. The callback records which file would be
    // opened.
    EXPECT_TRUE(downloadUpdateList(QUrl::fromLocalFile(config.file("published.txt")), target, p,
                                   [&](const QString& f) { opened = f; }));
    EXPECT_EQ(p.messages(), QStringList{"Download succesful!"});
    EXPECT_EQ(opened, target);
    QFile got(target);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), "26.12.2 available\n");

    p.clear();
    opened.clear();
    const QUrl missing = QUrl::fromLocalFile(config.file("nothing-here.txt"));
    // Same target as before: a failed download must neither call the callback nor touch the list
    // already there.
    EXPECT_FALSE(downloadUpdateList(missing, target, p, [&](const QString& f) { opened = f; }));
    ASSERT_EQ(p.messages().size(), 1);
    EXPECT_TRUE(p.messages().first().startsWith("Error while downloading " + missing.toString()));
    EXPECT_TRUE(opened.isEmpty());
    got.seek(0);
    EXPECT_EQ(got.readAll(), "26.12.2 available\n"); // the previous list stays
}
