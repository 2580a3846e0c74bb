#pragma once

#include "platform/ScriptedPrompter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace hv::cli {

// Parsed command line of one run: positional words after the command name and
// --flags (with or without a value).
class Args {
public:
    Args(const QStringList& words, const QStringList& flagsWithValue);
    const QStringList& positional() const { return m_pos; }
    bool has(const QString& flag) const { return m_flags.contains(flag); }
    QString value(const QString& flag, const QString& fallback = {}) const { return m_flags.value(flag, fallback); }
    QString error() const { return m_error; }

private:
    QStringList m_pos;
    QHash<QString, QString> m_flags;
    QString m_error;
};

// Shared by every command: configuration folder, output mode, messages.
struct Context {
    QString configDir;
    bool json = false;
    ScriptedPrompter prompter; // echoes messages to stderr, answers Yes
    QJsonArray messagesJson() const;
    // Prints one JSON document (with the messages added) or plain text.
    void printJson(QJsonObject doc) const;
    void print(const QString& text) const;
};

enum Exit { Ok = 0, Refused = 1, Usage = 2 };

struct Command {
    const char* name;
    const char* usage;
    // Flags that take a value (so "--type 5" is not read as a flag and a word).
    QStringList valueFlags;
    std::function<int(Context&, const Args&)> run;
    // Paints pages (PDF output): the tool then starts with the GUI library,
    // offscreen unless QT_QPA_PLATFORM says otherwise.
    bool needsGui = false;
    // More value flags, asked for when the command runs (sub-kinds registered from other files).
    std::function<QStringList()> moreValueFlags = {};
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

struct Registrar {
    explicit Registrar(Command c) { Registry::instance().add(std::move(c)); }
};

} // namespace hv::cli
