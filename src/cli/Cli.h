#pragma once

#include "cli/CliPrompter.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace hv::cli {

// One option of a command: "--name" alone, or "--name VALUE" when value is
// given. The value's name is also its check: "N" takes a whole number (0 or
// more), "a|b|c" one of the words; any other name takes any text.
struct Opt {
    QString name;
    QString value = {};
    QString help = {};
};
using Opts = QList<Opt>;

// Parsed command line of one run: positional words after the command name and
// the options given (the last value of an option given twice).
class Args {
public:
    Args() = default;
    Args(QStringList positional, QHash<QString, QStringList> options)
        : m_pos(std::move(positional)), m_flags(std::move(options)) {}
    const QStringList& positional() const { return m_pos; }
    bool has(const QString& flag) const { return m_flags.contains(flag); }
    QString value(const QString& flag, const QString& fallback = {}) const {
        const auto it = m_flags.constFind(flag);
        return it == m_flags.cend() || it->isEmpty() ? fallback : it->last();
    }
    QStringList values(const QString& flag) const { return m_flags.value(flag); }

private:
    QStringList m_pos;
    QHash<QString, QStringList> m_flags;
};

// Shared by every command: configuration folder, output mode, messages.
struct Context {
    QString configDir;
    bool json = false;
    bool quiet = false;   // no progress, no messages on stderr (they stay in the JSON document)
    bool verbose = false; // messages of every kind, and what is being done
    CliPrompter prompter; // echoes messages and progress to stderr, answers Yes
    QJsonArray messagesJson() const;
    // Prints one JSON document (with the messages added) or plain text.
    void printJson(QJsonObject doc) const;
    void print(const QString& text) const;
    // Wrong usage found by the command itself: the text names the wrong word.
    // Returns Usage (2); the message and the usage line are printed on return.
    int usage(const QString& why);
    QString usageError;
    mutable bool printed = false; // a JSON document went out already
};

enum Exit { Ok = 0, Refused = 1, Usage = 2 };

struct Command {
    const char* name;
    const char* usage;
    // Every option the command takes; anything else is refused as wrong usage.
    Opts options;
    std::function<int(Context&, const Args&)> run;
    // Paints pages (PDF output): the tool then starts with the GUI library,
    // offscreen unless QT_QPA_PLATFORM says otherwise.
    bool needsGui = false;
    // More options, asked for when the command runs (sub-kinds registered from other files).
    std::function<Opts()> moreOptions = {};
    // Text after the option list of "COMMAND --help".
    std::function<QString()> moreHelp = {};
};

// Commands register themselves from their own file.
class Registry {
public:
    static Registry& instance();
    void add(Command c);
    const Command* find(const QString& name) const;
    const QList<Command>& all() const { return m_commands; }

private:
    QList<Command> m_commands;
};

// Options several commands share.
inline Opt passwordOption() {
    return {"password", "P",
            "the password; every user of the machine sees it in the process list: prefer --password-stdin "
            "(else asked on the terminal)"};
}
inline Opt passwordStdinOption() {
    return {"password-stdin", {}, "read the password from the first line of standard input (preferred)"};
}
inline Opt yesOption() {
    return {"yes", {}, "answer Yes to the question"};
}

struct Registrar {
    explicit Registrar(Command c) { Registry::instance().add(std::move(c)); }
};

} // namespace hv::cli
