/*
 * Turns the words after the program name into checked Args, and builds the help and usage texts
 * from the same option tables. parseLine registers the global and the command's options with
 * QCommandLineParser, marks words the parser would mistake for options, removes the command word,
 * parses, then takes the marks off and checks each option value. A failure comes back as an error
 * text without Args, in a form reportUsage can print.
 */
#include "cli/CliParser.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace hv::cli {

namespace {

// A word such as "-5" or "-0.5" is a value, not an option, and so are the
// words of an option with a value of several words ("--where FIELD OP VALUE");
// the parser would take them for options, so they hide behind a mark.
const QChar kLiteral(0xE000);

bool isNegativeNumber(const QString& w) {
    static const QRegularExpression re(QStringLiteral("^-[0-9.,]"));
    return re.match(w).hasMatch();
}

QString unmark(QString w) {
    if (w.startsWith(kLiteral))
        w.remove(0, 1);
    return w;
}

QStringList unmark(QStringList words) {
    for (QString& w : words)
        w = unmark(w);
    return words;
}

// Checks a value against its name (see Opt).
QString checkValue(const Opt& o, const QString& v) {
    const QString name = o.value;
    if (name == QLatin1String("N")) {
        bool ok = false;
        // toInt also fails on an empty word, on "3.5" and on numbers beyond the int range, so
        // these are refused like "-5", which converts but is below 0.
        const int n = v.toInt(&ok);
        if (!ok || n < 0)
            return QStringLiteral("--%1: \"%2\" is not a whole number").arg(o.name, v);
    } else if (name.contains('|') && !name.split('|').contains(v)) {
        // The arg() call with several strings fills all places in one pass, so a "%1" typed by the
        // user stays as it is.
        return QStringLiteral("--%1: \"%2\" is not one of %3")
            .arg(o.name, v, name.split('|').join(QStringLiteral(", ")));
    }
    return {};
}

// The one-letter forms of the global options.
QString shortName(const Opt& o) {
    static const QHash<QString, QString> letters{{"help", "h"}, {"version", "V"}, {"quiet", "q"}, {"verbose", "v"}};
    return letters.value(o.name);
}

QString optionLine(const Opt& o, bool global) {
    QString head = QStringLiteral("--%1").arg(o.name);
    if (!o.value.isEmpty())
        head += ' ' + o.value;
    // The global flag comes from comparing list addresses in optionsText, so short forms appear
    // just for the very list globalOptions() returns; a copy of it would lose them.
    if (global && !shortName(o).isEmpty())
        head = QStringLiteral("-%1, %2").arg(shortName(o), head);
    if (o.help.isEmpty())
        return QStringLiteral("  %1\n").arg(head);
    // Pads the head to 22 columns to align the help texts: "-q, --quiet" has 11 characters and
    // gets 11 blanks. A longer head is not cut; its help text starts further right.
    return QStringLiteral("  %1  %2\n").arg(head.leftJustified(22), o.help);
}

// "--varos" and "--VAROS" are spellings of "--Varos": listed once.
QString optionsText(const Opts& options) {
    QString s;
    // The first spelling met is the one listed; exchange() returns the old mark, false for a new
    // name, and sets it in the same step.
    QHash<QString, bool> seen;
    for (const Opt& o : options)
        if (!std::exchange(seen[o.name.toLower()], true))
            s += optionLine(o, &options == &globalOptions());
    return s;
}

} // namespace

const Opts& globalOptions() {
    static const Opts g{
        {"config", "DIR", "configuration folder (aliases.cfg, delphi.ini); else $VIRADADOZ_CONFIG"},
        {"json", {}, "one JSON document on standard output"},
        {"quiet", {}, "no progress, and of the messages only errors, on standard error"},
        {"verbose", {}, "a line on standard error for each long step done"},
        {"help", {}, "this text"},
        {"version", {}, "the version"},
    };
    return g;
}

qsizetype commandIndex(const QStringList& words) {
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The value of --config is skipped with it, otherwise "--config DIR order" would yield DIR
        // as the command. In the form "--config=DIR" the value is part of the word, which the dash
        // test below passes over.
        if (words[i] == QLatin1String("--config")) {
            ++i;
            continue;
        }
        // After "--" the next word counts as the command even when it starts with a dash.
        if (words[i] == QLatin1String("--"))
            return i + 1 < words.size() ? i + 1 : -1;
        if (!words[i].startsWith('-'))
            return i;
    }
    return -1;
}

ParsedLine parseLine(const Command* command, const Opts& options, QStringList words) {
    QCommandLineParser p;
    // Lets one-letter options be joined: "-qv" means -q and -v.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // The pointers refer to the entries of globalOptions() and of options, so neither list may
    // change while this function runs.
    QHash<QString, const Opt*> byName;
    QHash<QString, QString> longNames; // "h" -> "help"
    for (const Opts* list : {&globalOptions(), &options}) {
        for (const Opt& o : *list) {
            const QString name = o.name;
            // The first entry of a name wins. Global options come first in the loop, so a command
            // cannot redefine --json or --help, and a name listed twice is registered once.
            if (byName.contains(name))
                continue;
            byName.insert(name, &o);
            QStringList names{name};
            if (list == &globalOptions() && !shortName(o).isEmpty()) {
                names.prepend(shortName(o));
                longNames.insert(shortName(o), name);
            }
            p.addOption(QCommandLineOption(names, QString(), o.value));
        }
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The look-up needs the exact name, so "--where=X" is not found here and the words after
        // it are not marked as its values.
        const Opt* o = words[i].startsWith(QLatin1String("--")) ? byName.value(words[i].mid(2)) : nullptr;
        // The blanks in the value's name tell how many words follow: "FIELD OP VALUE" has two, so
        // three words are marked and skipped. The parser binds the first of them to the option;
        // the other two come out among the positional words.
        const qsizetype taken = o ? o->value.count(' ') + 1 : 0;
        if (taken > 1) {
            for (qsizetype k = i + 1; k <= i + taken && k < words.size(); ++k)
                words[k].prepend(kLiteral);
            i += taken;
        } else if (isNegativeNumber(words[i])) {
            // A leading mark keeps the parser from reading "-5" as a short option.
            words[i].prepend(kLiteral);
        }
    }
    // The command word is not an argument of the command.
    const qsizetype at = command ? commandIndex(words) : -1;
    if (at >= 0)
        words.remove(at);
    // parse() skips its first word as the program name, so one is put in front. This must follow
    // the removal above, since commandIndex expects words without it.
    words.prepend(QStringLiteral("viradadoz-cli"));
    if (!p.parse(words))
        return {std::nullopt, p.errorText()};

    QHash<QString, QStringList> given;
    // optionNames() gives a name for each occurrence as it was typed, so "-q --quiet" yields "q"
    // and "quiet"; longNames folds both into "quiet".
    for (const QString& name : p.optionNames()) {
        const QString longName = longNames.value(name, name);
        if (given.contains(longName)) // given twice: values() has them all already
            continue;
        const Opt* o = byName.value(longName);
        // The marks come off before the check, so messages show the word as typed and "--type -5"
        // is judged as -5.
        QStringList values = o && !o->value.isEmpty() ? unmark(p.values(name)) : QStringList();
        for (const QString& v : values)
            if (const QString bad = checkValue(*o, v); !bad.isEmpty())
                return {std::nullopt, bad};
        // For an option without a value this stores an empty list. The key alone makes Args::has()
        // true, while Args::value() returns its fallback.
        given[longName] << values;
    }
    return {Args(unmark(p.positionalArguments()), given), {}};
}

QString toolHelp() {
    QString s = QStringLiteral("usage: viradadoz-cli [--config DIR] COMMAND [ARGS] [--json]\n"
                               "       viradadoz-cli COMMAND --help\n\n"
                               "The fittings configurator Viradadoz from the command line. Exit code 0 on success,\n"
                               "1 when the operation was refused, 2 on wrong usage.\n\ncommands:\n");
    QList<Command> cmds = Registry::instance().all();
    // Sorts a copy by name, as the registry keeps the order in which the commands happened to
    // register.
    std::sort(cmds.begin(), cmds.end(), [](const Command& a, const Command& b) { return qstrcmp(a.name, b.name) < 0; });
    for (const auto& c : cmds)
        s += QStringLiteral("  %1\n").arg(QString::fromUtf8(c.usage));
    s += QStringLiteral("\noptions of every command:\n") + optionsText(globalOptions());
    return s;
}

QString commandHelp(const Command& command, const Opts& options) {
    QString s = QStringLiteral("usage: viradadoz-cli %1\n").arg(QString::fromUtf8(command.usage));
    if (!options.isEmpty())
        s += QStringLiteral("\noptions:\n") + optionsText(options);
    if (command.moreHelp)
        s += '\n' + command.moreHelp();
    s += QStringLiteral("\noptions of every command:\n") + optionsText(globalOptions());
    return s;
}

int reportUsage(Context& ctx, const Command* command, const QString& why) {
    // The first line of the usage: the explanation is in --help.
    const QString usage =
        command ? QStringLiteral("viradadoz-cli %1").arg(QString::fromUtf8(command->usage).section('\n', 0, 0))
                : QStringLiteral("viradadoz-cli [--config DIR] COMMAND [ARGS] [--json]");
    const QString more = command ? QStringLiteral("viradadoz-cli %1 --help").arg(QLatin1String(command->name))
                                 : QStringLiteral("viradadoz-cli --help");
    std::fprintf(stderr, "viradadoz-cli: %s\nusage: %s\n(more: %s)\n", qPrintable(why), qPrintable(usage),
                 qPrintable(more));
    // A command may have printed its document before it reported wrong usage; stdout must carry
    // just one.
    if (ctx.json && !ctx.printed)
        ctx.printJson({{"ok", false}, {"error", why}, {"usage", usage}});
    return Usage;
}

} // namespace hv::cli
