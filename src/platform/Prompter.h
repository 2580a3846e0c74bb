#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace hv {

// The only way core code talks to the user. Widgets show message boxes and
// progress bars; tests answer from a script; the command-line tool answers
// from its flags and prints to stderr.
class Prompter {
public:
    enum class Kind { Information, Warning, Error };

    virtual ~Prompter() = default;

    virtual void message(const QString& text, Kind kind = Kind::Information) = 0;
    virtual bool askYesNo(const QString& text) = 0;
    virtual bool askOkCancel(const QString& text) = 0;
    // Empty optional: the user cancelled.
    virtual std::optional<QString> askText(const QString& prompt, const QString& initial = {}) = 0;
    virtual std::optional<QString> askPassword(const QString& prompt) = 0;
    virtual std::optional<QString> askFileName(const QString& caption, const QString& filter, bool forSaving) = 0;
    virtual std::optional<QString> askFolder(const QString& caption) = 0;

    // Progress of long work: begin, step any number of times, end.
    virtual void progressBegin(const QString& label, int maximum) = 0;
    virtual void progressStep(int value) = 0;
    virtual void progressEnd() = 0;

    // A short beep for a discarded key.
    virtual void beep() {}
};

// Swallows everything and answers No/Cancel; for code that must not ask.
class SilentPrompter : public Prompter {
public:
    void message(const QString&, Kind) override {}
    bool askYesNo(const QString&) override { return false; }
    bool askOkCancel(const QString&) override { return false; }
    std::optional<QString> askText(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> askPassword(const QString&) override { return std::nullopt; }
    std::optional<QString> askFileName(const QString&, const QString&, bool) override { return std::nullopt; }
    std::optional<QString> askFolder(const QString&) override { return std::nullopt; }
    void progressBegin(const QString&, int) override {}
    void progressStep(int) override {}
    void progressEnd() override {}
};

} // namespace hv
