#pragma once

#include "data/ProgramRoot.h"
#include "platform/ScriptedPrompter.h"
#include "session/AppContext.h"
#include "shell/Startup.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"
#include "support/GuiApplication.h"
#include "support/TempDir.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace hvtest {

// The whole program on a fresh demo data set: every window made and wired, as
// the program starts (questions answered Yes unless the test queues answers).
struct WholeProgram {
    TempConfig cfg;
    QTemporaryDir root;
    hv::ScriptedPrompter prompter;
    hv::AppContext ctx;
    std::unique_ptr<hv::Startup> startup;
    std::unique_ptr<hv::TFrmdovudivov> main;

    // `beforeStart` runs once the data set exists (settings the start should find).
    // Call through ASSERT_NO_FATAL_FAILURE.
    void start(const std::function<void()>& beforeStart = {}) {
        ensureGuiApplication();
        qputenv("VIRADADOZ_DEMO", HV_DEMO_DIR);
        ASSERT_TRUE(hv::createProgramRoot(root.path(), true).ok);
        if (beforeStart)
            beforeStart();
        prompter.setDefaultAnswer(true);
        ctx.prompter = &prompter;
        startup = std::make_unique<hv::Startup>(ctx, prompter);
        ASSERT_TRUE(startup->deriveFolders());
        main = std::make_unique<hv::TFrmdovudivov>(ctx, *startup);
        hv::StartupEnvironment env{ctx, *startup, *main, prompter};
        ASSERT_TRUE(hv::createProgramWindows(env));
    }
};

} // namespace hvtest
