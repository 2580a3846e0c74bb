#include "cli/Cli.h"
#include "cli/CliApplication.h"
#include "platform/LargePages.h"

#include <QCoreApplication>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>

using namespace hv::cli;

static void usage() {
    std::fprintf(stderr, "usage: viradadoz-cli [--config DIR] COMMAND [ARGS] [--json]\n\ncommands:\n");
    QList<Command> cmds = Registry::instance().all();
    std::sort(cmds.begin(), cmds.end(), [](const Command& a, const Command& b) { return qstrcmp(a.name, b.name) < 0; });
    for (const auto& c : cmds)
        std::fprintf(stderr, "  %s\n", c.usage);
}

// The command word: the first argument that is not "--config DIR".
static const Command* commandOf(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--config") == 0) {
            ++i;
            continue;
        }
        return Registry::instance().find(QString::fromLocal8Bit(argv[i]));
    }
    return nullptr;
}

int main(int argc, char** argv) {
    // Loads, imports and exports write tens of MB of fresh memory.
    hv::useLargePagesForHeap(30 << 20);
    const Command* early = commandOf(argc, argv);
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv, early);
    if (const std::optional<int> code = handOver(argv, early))
        return *code;
    QCoreApplication::setApplicationName("viradadoz");
    std::setlocale(LC_NUMERIC, "C");

    QStringList words = app->arguments().mid(1);
    Context ctx;
    ctx.prompter.setEcho(true);
    ctx.prompter.setDefaultAnswer(true);
    const int cfg = words.indexOf("--config");
    if (cfg >= 0) {
        if (cfg + 1 >= words.size()) {
            usage();
            return Usage;
        }
        ctx.configDir = words[cfg + 1];
        qputenv("VIRADADOZ_CONFIG", ctx.configDir.toUtf8());
        words.remove(cfg, 2);
    }
    if (words.isEmpty() || words.first() == "--help" || words.first() == "help") {
        usage();
        return words.isEmpty() ? Usage : Ok;
    }
    const Command* cmd = Registry::instance().find(words.first());
    if (!cmd) {
        std::fprintf(stderr, "unknown command: %s\n", qPrintable(words.first()));
        usage();
        return Usage;
    }
    QStringList valueFlags = cmd->valueFlags;
    if (cmd->moreValueFlags)
        valueFlags << cmd->moreValueFlags();
    Args args(words.mid(1), valueFlags);
    if (!args.error().isEmpty()) {
        std::fprintf(stderr, "%s\nusage: viradadoz-cli %s\n", qPrintable(args.error()), cmd->usage);
        return Usage;
    }
    ctx.json = args.has("json");
    return cmd->run(ctx, args);
}
