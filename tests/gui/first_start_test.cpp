// First start of an installed program: no data set configured yet.
#include "platform/Aliases.h"
#include "platform/ScriptedPrompter.h"
#include "render/NewDataSet.h"
#include "shell/gui/FirstStart.h"
#include "support/GuiApplication.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace hv;

// Runs the offer once per way of answering it. Declining ends after one question and must leave
// neither a store nor a configuration behind.
TEST(FirstStart, OffersADataSetInTheUserDataFolderAndCreatesWhatWasChosen) {
    hvtest::ensureGuiApplication();
    struct Case {
        const char* name;
        QList<QVariant> answers; // create?, with the demo data?
        bool created;
        bool demo;
    };
    const Case cases[] = {
        {"declined", {false}, false, false},
        {"empty", {true, false}, true, false},
        {"demo", {true, true}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hvtest::TempConfig cfg;
        // The default program root lies in the user data folder, which XDG_DATA_HOME moves into
        // the temporary directory. The old value is kept so that later tests do not inherit the
        // change.
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", cfg.file("data").toUtf8());
        qputenv("VIRADADOZ_DEMO", HV_DEMO_DIR);
        ASSERT_FALSE(dataSetConfigured());

        ScriptedPrompter prompter;
        for (const QVariant& a : c.answers)
            prompter.push(a);
        EXPECT_EQ(offerFirstDataSet(prompter), c.created);
        ASSERT_FALSE(prompter.questions().isEmpty());
        EXPECT_TRUE(prompter.questions().first().contains(defaultProgramRoot()));
        const QString store = defaultProgramRoot() + "/adatok/tables.sqlite";
        EXPECT_EQ(QFileInfo::exists(store), c.created);
        EXPECT_EQ(dataSetConfigured(), c.created);
        // The background picture tells the two created data sets apart: it is there only when the
        // demo data was accepted.
        if (c.created)
            EXPECT_EQ(QFileInfo::exists(defaultProgramRoot() + "/icon/hatter.jpg"), c.demo);
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('\n').toStdString();
        // qgetenv() returns an empty array for an unset variable, so that case is restored by
        // unsetting it.
        if (oldData.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldData);
    }
}
