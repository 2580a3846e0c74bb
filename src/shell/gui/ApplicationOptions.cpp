/*
 * Reads the command line in two passes. The first looks through the raw words for help and version
 * and ignores everything else; the second parses strictly and passes --config on through the
 * environment variable VIRADADOZ_CONFIG. Both return an exit code to end the program, or nothing
 * to let the start go on.
 */
#include "shell/gui/ApplicationOptions.h"

#include <QCommandLineParser>
#include <cstdio>

namespace hv {

QString programHelpText() {
    return QStringLiteral(
        "usage: viradadoz [--config DIR] [QT-OPTIONS]\n\n"
        "The fittings configurator Viradadoz for window and door workshops.\n\n"
        "options:\n"
        "  --config DIR   the configuration folder (aliases.cfg, delphi.ini); else $VIRADADOZ_CONFIG,\n"
        "                 else ~/.config/viradadoz\n"
        "  -h, --help     this text\n"
        "  -V, --version  the version\n\n"
        "Qt's own options (-platform NAME, -style NAME, ...) are taken too. The command-line tool\n"
        "viradadoz-cli runs the same services without windows.\n");
}

std::optional<int> answerInformationOptions(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& w = arguments[i];
        if (w == QLatin1String("--config")) {
            // Skips the option's value, so in "--config -h" the "-h" is a folder name and not a
            // call for help.
            ++i;
        } else if (w == QLatin1String("--help") || w == QLatin1String("-h")) {
            std::fputs(programHelpText().toUtf8().constData(), stdout);
            return 0;
        } else if (w == QLatin1String("--version") || w == QLatin1String("-V")) {
            std::printf("viradadoz %s\n", HV_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> applyProgramOptions(const QStringList& arguments) {
    QCommandLineParser p;
    // The value name "DIR" is what makes the option take a value.
    const QCommandLineOption config(QStringLiteral("config"), QString(), QStringLiteral("DIR"));
    p.addOption(config);
    // parse() only reports errors, whereas process() would end the program itself. Stray words are
    // no parse error, so errorText() is then empty and the text is built here: "foo bar" gives
    // unexpected "foo bar".
    if (!p.parse(arguments) || !p.positionalArguments().isEmpty()) {
        const QString why = p.errorText().isEmpty()
                                ? QStringLiteral("unexpected \"%1\"").arg(p.positionalArguments().join(' '))
                                : p.errorText();
        std::fprintf(stderr, "viradadoz: %s\nusage: viradadoz [--config DIR] [QT-OPTIONS] (more: viradadoz --help)\n",
                     qPrintable(why));
        return 2;
    }
    // Replaces a value inherited from the environment, for this process and those it starts.
    if (p.isSet(config))
        qputenv("VIRADADOZ_CONFIG", p.value(config).toUtf8());
    return std::nullopt;
}

} // namespace hv
