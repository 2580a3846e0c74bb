// The program's start, from the application object to an active main window,
// on a data set with a 100k-article catalogue: folders, data module, every
// window made and wired, the main window shown and its first activation run.
#include "data/ProgramRoot.h"
#include "platform/ScriptedPrompter.h"
#include "session/AppContext.h"
#include "shell/Startup.h"
#include "shell/gui/TFrmdovudivov.h"
#include "shell/gui/WindowSetup.h"

#include "BenchMain.h"
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

struct Root {
    QTemporaryDir dir;
    bool ok = false;
    explicit Root(int articles) {
        qputenv("VIRADADOZ_CONFIG", dir.filePath("config").toUtf8());
        qputenv("VIRADADOZ_DEMO", HV_DEMO_DIR);
        ok = createProgramRoot(dir.filePath("root"), true, articles).ok;
    }
};

void BM_StartToActiveMainWindow(benchmark::State& state) {
    Root root(int(state.range(0)));
    if (!root.ok) {
        state.SkipWithError("no data set");
        return;
    }
    for (auto _ : state) {
        ScriptedPrompter prompter;
        prompter.setDefaultAnswer(true);
        AppContext ctx;
        ctx.prompter = &prompter;
        Startup startup(ctx, prompter);
        if (!startup.deriveFolders()) {
            state.SkipWithError("folders");
            return;
        }
        TFrmdovudivov main(ctx, startup);
        StartupEnvironment env{ctx, startup, main, prompter};
        if (!createProgramWindows(env)) {
            state.SkipWithError("windows");
            return;
        }
        main.show();
        QApplication::processEvents(); // the queued first activation
        state.PauseTiming();
        main.closeProgram();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToActiveMainWindow)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return hvbench::runBenchmarks(argc, argv);
}
