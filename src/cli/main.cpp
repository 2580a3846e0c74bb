/*
 * Runs one command line from start to exit code. The command word is looked up twice: from the raw
 * arguments to choose the application object and a possible hand-over, then from Qt's argument
 * list for the real run. After parsing, version, help and an unknown command are dealt with in
 * that order, and only then does the command run. A command that returns Usage has its call
 * explained by reportUsage().
 */
#include "cli/Cli.h"
#include "cli/CliApplication.h"
#include "cli/CliParser.h"
#include "cli/LargePages.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

using namespace hv::cli;

namespace {

// The command word, read before the application object exists.
const Command* commandOf(int argc, char** argv) {
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    const qsizetype at = commandIndex(words);
    return at < 0 ? nullptr : Registry::instance().find(words[at]);
}

// Writes UTF-8 bytes directly, whatever the locale's encoding is.
void printOut(const QString& text) {
    const QByteArray out = text.toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
}

} // namespace

int main(int argc, char** argv) {
    // Loads, imports and exports write tens of MB of fresh memory.
    hv::useLargePagesForHeap(30 << 20);
    const Command* early = commandOf(argc, argv);
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv, early);
    // A value here is the final exit code; without one this program carries on with the command
    // itself.
    if (const std::optional<int> code = handOver(argv, early))
        return *code;
    QCoreApplication::setApplicationName("viradadoz");
    QCoreApplication::setApplicationVersion(QStringLiteral(HV_VERSION));

    // The words are taken again from Qt, which removes options of its own, so the index found
    // earlier may no longer fit.
    const QStringList words = app->arguments().mid(1);
    Context ctx;
    ctx.prompter.setDefaultAnswer(true);
    const qsizetype at = commandIndex(words);
    const QString word = at >= 0 ? words[at] : QString();
    const Command* cmd = Registry::instance().find(word);
    // "help COMMAND" is "COMMAND --help".
    const Command* helpFor =
        word == QLatin1String("help") && at + 1 < words.size() ? Registry::instance().find(words[at + 1]) : nullptr;
    Opts options;
    if (cmd) {
        options = cmd->options;
        if (cmd->moreOptions)
            options += cmd->moreOptions();
    }
    // Without a known command only the global options before the word count.
    const ParsedLine line = parseLine(cmd, options, cmd || at < 0 ? words : words.mid(0, at));
    // Read from the raw words because line.args is empty after a parse error, and that error must
    // already come out in the wanted form.
    ctx.json = words.contains(QStringLiteral("--json"));
    if (!line.args)
        return reportUsage(ctx, cmd, line.error);
    const Args& a = *line.args;
    ctx.quiet = a.has("quiet");
    ctx.verbose = a.has("verbose");
    ctx.prompter.setQuiet(ctx.quiet);
    ctx.prompter.setVerbose(ctx.verbose);
    if (a.has("version")) {
        printOut(QStringLiteral("viradadoz-cli %1\n").arg(QStringLiteral(HV_VERSION)));
        return Ok;
    }
    if (helpFor) {
        Opts more = helpFor->options;
        if (helpFor->moreOptions)
            more += helpFor->moreOptions();
        printOut(commandHelp(*helpFor, more));
        return Ok;
    }
    if (a.has("help") || word == QLatin1String("help")) {
        printOut(cmd ? commandHelp(*cmd, options) : toolHelp());
        return Ok;
    }
    if (!cmd)
        return reportUsage(ctx, nullptr,
                           word.isEmpty() ? QStringLiteral("no command given")
                                          : QStringLiteral("unknown command \"%1\"").arg(word));
    if (a.has("config")) {
        ctx.configDir = a.value("config");
        qputenv("VIRADADOZ_CONFIG", ctx.configDir.toUtf8());
    }
    const int code = cmd->run(ctx, a);
    if (code != Usage)
        return code;
    // A command may leave its own text in usageError; otherwise one is made from its arguments.
    // "settings get" gives: settings: the arguments "get" do not fit.
    if (ctx.usageError.isEmpty()) {
        const QStringList given = a.positional();
        ctx.usageError = given.isEmpty()
                             ? QStringLiteral("%1: the arguments are missing").arg(word)
                             : QStringLiteral("%1: the arguments \"%2\" do not fit").arg(word, given.join(' '));
    }
    return reportUsage(ctx, cmd, ctx.usageError);
}
